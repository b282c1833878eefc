// VideoDriver: what the host needs from a window (or offscreen surface) and its GL context.
//
// The renderer's part provides the SDL implementation; the host only drives it: Open once,
// then each frame PumpEvents (input into the engine's Input, window close → RequestQuit),
// Engine::Frame (the renderer draws inside it), Present. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;

struct VideoOptions {
  bool offscreen = false;   // SDL's offscreen video driver (EGL, no X server)
  int width = 1280;
  int height = 720;
  int x = 0, y = 0;         // where the window goes, when `positioned` (else centred)
  bool positioned = false;
  std::string title;  // the program's (Host::SetTitle)
  bool vsync = true;
  bool fullscreen = false;
  bool preferGles = false;  // try an OpenGL ES 3 context before the desktop one (what phones and browsers run)
  // Copy each finished frame aside before the swap, so SaveScreenshot can write the last one
  // afterwards. Costs a frame-sized texture and a copy per frame: the host asks for it only
  // when a screenshot is wanted.
  bool keepFrames = true;
};

/// A window as it is kept between runs (WindowMemory).
struct WindowState {
  int width = 0, height = 0;  // the windowed size, also while fullscreen
  int x = 0, y = 0;           // the windowed position, when `positioned`
  bool positioned = false;
  bool fullscreen = false;
  int frameCap = 0;  // 60 or 30; 0 for none stored
};

class VideoDriver {
 public:
  virtual ~VideoDriver() = default;
  /// Opens the window and its GL context; false (logged) on failure.
  virtual bool Open(Engine& engine, const VideoOptions& options) = 0;
  /// Moves pending window and input events into the engine.
  virtual void PumpEvents(Engine& engine) = 0;
  /// Shows the frame just drawn.
  virtual void Present() = 0;
  /// Writes the last presented frame as a PNG; false (logged) on failure, or when the driver
  /// was opened without `keepFrames`.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  /// The window's size and position as the player left them (the windowed ones while
  /// fullscreen); false when there is no window to remember (offscreen).
  virtual bool CurrentWindowState(WindowState& out) const {
    (void)out;
    return false;
  }
  virtual void Close() = 0;
};

using VideoDriverFactory = std::unique_ptr<VideoDriver> (*)();

}  // namespace engine
