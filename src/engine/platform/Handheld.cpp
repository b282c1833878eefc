/*
 * Passes vibration requests to an installed handler, or logs once that there is none. Both methods
 * work on the single object behind State(), and the registered reset replaces it, which clears the
 * handler and lets the message appear again.
 */
#include "engine/platform/Handheld.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct HandheldState {
  std::function<void()> handler;
  bool reported = false;
};
HandheldState& State() {
  static HandheldState state;
  static bool registered = false;
  if (!registered) {
    // Set before registering, so the State() call inside the reset callback does not register a
    // second time.
    registered = true;
    ResetRegistry::Register("Handheld", [] { State() = HandheldState{}; });
  }
  return state;
}
}  // namespace

void Handheld::Vibrate() {
  HandheldState& s = State();
  if (s.handler) {
    s.handler();
    return;
  }
  if (!s.reported) {
    s.reported = true;
    Debug::Log("Handheld", "Vibration is not available on this device");
  }
}

void Handheld::SetVibrateHandler(std::function<void()> handler) { State().handler = std::move(handler); }

}  // namespace engine
