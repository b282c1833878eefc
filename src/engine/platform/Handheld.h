// Handheld: device vibration.
//
// Desktops have no vibration motor: without a handler Vibrate() logs one Info line the first
// time and does nothing else. The window driver may install a handler (an SDL haptic rumble).
// Main thread only.
#pragma once

#include <functional>

namespace engine {

class Handheld {
 public:
  /// Vibrates the device briefly, when it can.
  static void Vibrate();
  /// Routes Vibrate() to `handler`; an empty handler restores the desktop behaviour.
  static void SetVibrateHandler(std::function<void()> handler);
};

}  // namespace engine
