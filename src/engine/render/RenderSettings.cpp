/*
 * Keeps the scene-wide look in one State shared by the whole process, which every getter and
 * setter reaches through S(). Setters store what they get unchecked, except for the frame cap.
 */
#include "engine/render/RenderSettings.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
  Color ambient{0.45f, 0.47f, 0.52f, 1.f};
  Color skyTop{0.36f, 0.62f, 0.95f, 1.f};
  Color skyHorizon{0.80f, 0.91f, 1.00f, 1.f};
  Color clear{0.36f, 0.62f, 0.95f, 1.f};
  int frameCap = 60;
};
State& S() {
  static State s;
  // Runs once, on the first access; before that there is nothing to reset.
  static bool registered = [] {
    ResetRegistry::Register("engine.RenderSettings", [] { RenderSettings::Reset(); });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

Color RenderSettings::ambientLight() { return S().ambient; }
void RenderSettings::ambientLight(const Color& c) { S().ambient = c; }
Color RenderSettings::skyTop() { return S().skyTop; }
void RenderSettings::skyTop(const Color& c) { S().skyTop = c; }
Color RenderSettings::skyHorizon() { return S().skyHorizon; }
void RenderSettings::skyHorizon(const Color& c) { S().skyHorizon = c; }
Color RenderSettings::clearColor() { return S().clear; }
void RenderSettings::clearColor(const Color& c) { S().clear = c; }
int RenderSettings::frameCap() { return S().frameCap; }
void RenderSettings::frameCap(int fps) {
  // A refused value changes nothing: 45 after 30 leaves 30.
  if (fps != 60 && fps != 30) {
    Debug::LogWarning("RenderSettings", "Frame cap must be 60 or 30, got " + std::to_string(fps) + "; keeping " +
                                            std::to_string(S().frameCap));
    return;
  }
  S().frameCap = fps;
}
// Assigning a fresh State restores each member's initialiser, so a new setting needs only its
// default there.
void RenderSettings::Reset() { S() = State{}; }

}  // namespace engine
