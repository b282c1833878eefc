#pragma once
#include "screens/UIPMain.h"
#include "screens/UIPGameFinish.h"
#include "screens/SmallPages.h"
#include "screens/UICountry.h"
#include "screens/Overlays.h"
