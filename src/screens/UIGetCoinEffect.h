#pragma once
#include "screens/Overlays.h"
