// The match and the pages reach the game service client through this header: the switch
// reader (data/KXGame.h) and the gates built on it (app/KXGameGates.h).
#pragma once

#include "app/KXGameGates.h"
#include "data/KXGame.h"
