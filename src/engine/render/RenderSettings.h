// RenderSettings: the look that is not tied to one object — ambient light, the sky gradient
// behind the stage, the colour shown when no camera draws, and the frame cap.
//
// Class-wide values (game code sets them from scene set-up, headless runs too); reset to the
// defaults by ResetRegistry so every test starts from the same look.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class RenderSettings {
 public:
  /// Light added to every lit surface regardless of direction (linear 0..1 colour).
  static Color ambientLight();
  static void ambientLight(const Color& c);
  /// The backdrop gradient drawn by cameras that clear to the sky: top of the screen, horizon.
  static Color skyTop();
  static void skyTop(const Color& c);
  static Color skyHorizon();
  static void skyHorizon(const Color& c);
  /// What the screen shows when no camera is enabled.
  static Color clearColor();
  static void clearColor(const Color& c);
  /// Frames per second the window aims for: 60, or 30 to save battery. Other values are
  /// logged and ignored.
  static int frameCap();
  static void frameCap(int fps);
  /// Back to the defaults.
  static void Reset();
};

}  // namespace engine
