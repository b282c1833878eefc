// WebPlatform: what the host does differently in the browser build (emscripten).
//
// - Stored settings live in /sumoroll-data, a folder the page mounts on IndexedDB (IDBFS) and
//   fills before the program starts (web/pre.js); each save copies it back.
// - Frames run from the page's animation frames (emscripten_set_main_loop), never a loop that
//   blocks the page; the frame cap becomes a swap interval.
// - A hidden page pauses the game (which saves), a shown one resumes it.
// - The window starts at the page's size (the canvas fills the page).
// Everything here compiles to nothing outside the browser build.
#pragma once

namespace engine {

class Host;
struct HostOptions;

/// The folder the page mounts for stored settings.
inline constexpr const char* kWebDataDir = "/sumoroll-data";

#ifdef __EMSCRIPTEN__
void WebPrepareOptions(HostOptions& options);
void WebAttach(Host& host);
/// Runs the frames from the page's animation frames; returns at once to let the page run.
void WebRunFrames(Host& host);
#endif

}  // namespace engine
