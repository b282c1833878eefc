/*
 * Keeps one process-wide pair of window handlers and routes fullscreen queries and requests
 * through it; while the pair is absent, queries answer false and requests do nothing.
 */
#include "engine/render/WindowMode.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
WindowMode::Handlers& H() {
  static WindowMode::Handlers h;
  // A static initializer runs once, so the reset hook is registered on first use only.
  static bool registered = [] {
    ResetRegistry::Register("engine.WindowMode", [] { WindowMode::Uninstall(); });
    return true;
  }();
  (void)registered;
  return h;
}
}  // namespace

void WindowMode::Install(Handlers handlers) {
  if (!handlers.isFullscreen || !handlers.setFullscreen) handlers = {};
  H() = std::move(handlers);
}

void WindowMode::Uninstall() { H() = {}; }

bool WindowMode::available() { return H().isFullscreen && H().setFullscreen; }

bool WindowMode::fullscreen() { return available() && H().isFullscreen(); }

void WindowMode::fullscreen(bool on) {
  if (available()) H().setFullscreen(on);
}

}  // namespace engine
