// SdlVideoDriver: the window (or offscreen surface) and its GL context, on SDL2.
//
// Opens an OpenGL 3.3 core context (OpenGL ES 3.0 when that is all the platform gives, or
// first with VideoOptions::preferGles), with vsync in a window. With VideoOptions::offscreen SDL's "offscreen" video driver is used (Mesa
// EGL, no X server needed). Each frame PumpEvents turns SDL events into the engine's Input
// (a held left mouse button is one touch, fingers are touches, arrows/WASD/space/enter/escape/
// F11 are keys, a gamepad's left stick is the "Horizontal"/"Vertical" axes), window close into
// Engine::RequestQuit, focus and minimise into the application notifications; F11 and Alt+Enter
// toggle fullscreen. Present copies the frame aside (for SaveScreenshot) and swaps.
//
// Open adds the engine's Renderer system if there is none and hands it the GL context; Close
// takes it back. Call Close (the host does) before the engine is destroyed. Main thread only.
#pragma once

#include <memory>

#include "engine/host/VideoDriver.h"

namespace engine {

/// The SDL window driver (the host's VideoDriverFactory).
std::unique_ptr<VideoDriver> CreateSdlVideoDriver();

}  // namespace engine
