// WindowMode: how the game asks the window to go fullscreen and back. The window driver installs
// its handlers when it opens a real window and takes them away when it closes; without them (no
// window: headless, offscreen, a phone's full screen) the switch is unavailable and asking does
// nothing. The window remembers its state for the next run itself (window.dat). Main thread only.
#pragma once

#include <functional>

namespace engine {

class WindowMode {
 public:
  struct Handlers {
    std::function<bool()> isFullscreen;
    std::function<void(bool)> setFullscreen;
  };
  /// Called by the window driver; handlers without both functions uninstall.
  static void Install(Handlers handlers);
  static void Uninstall();
  /// Whether a window can switch now.
  static bool available();
  static bool fullscreen();
  /// Asks the window to go fullscreen (true) or back to its window (false).
  static void fullscreen(bool on);
};

}  // namespace engine
