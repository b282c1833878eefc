// AutoPlayer: a simulated player for balancing. It plays through the game's own paths: it
// presses play through the main page's handler, steers with touch drags on the steering area
// through the engine's input, closes the first-match tip, and presses continue on the result
// page. It steers as a fair person would: away from the edge, and towards the nearest ball,
// aiming to hit it from behind when it can. It only reads the match; it never changes it.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

class AutoPlayer {
 public:
  explicit AutoPlayer(engine::Engine& engine) : m_Engine(engine) {}
  /// Called once after every frame: decides and feeds the next frame's input.
  void Step();

  /// Screen pixels of the drag from where the finger went down.
  static constexpr float kDragPixels = 80.f;
  /// Frames between two steering decisions (a quick person's reaction time, about 0.07 s).
  static constexpr int kThinkEvery = 4;

 private:
  /// The world direction (x, z) the ball should take now.
  engine::Vector3 ChooseDirection() const;
  void Press(const engine::Vector2& at);
  void MoveTo(const engine::Vector2& at);
  void Release();

  engine::Engine& m_Engine;
  bool m_FingerDown = false;
  engine::Vector2 m_Anchor{0.f};
  engine::Vector2 m_LastFed{0.f};
  int m_MenuFrames = 0;
  int m_ResultFrames = 0;
  int m_ThinkFrames = 0;
};
