// AutoPlayer: a simulated player for balancing. It plays through the game's own paths: it
// presses play through the main page's handler, steers with touch drags on the steering area
// through the engine's input, closes the first-match tip, and presses continue on the result
// page. The chest after a win and the settings page it meets with taps on their real widgets,
// through the event system: it opens the chest when a rewarded video is ready (else it waits for
// "no thanks" and declines), and closes the settings. It steers as a fair person would: away from the edge, and towards the nearest ball,
// aiming to hit it from behind when it can. It only reads the match; it never changes it.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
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
  /// Frames a page is looked at before its button is tapped.
  static constexpr int kLookFrames = 30;
  /// The finger id of taps (steering uses finger 0).
  static constexpr int kTapFinger = 1;

 private:
  /// The world direction (x, z) the ball should take now.
  engine::Vector3 ChooseDirection() const;
  void Press(const engine::Vector2& at);
  void MoveTo(const engine::Vector2& at);
  void Release();
  /// Puts a second finger down on the middle of `widget` (lifted at the next step); false when
  /// the widget is missing or not shown.
  bool Tap(engine::GameObject* widget);
  /// Lifts the tapping finger; true when it was down.
  bool EndTap();
  /// The chest and settings pages, when shown: true when one of them took this step.
  bool DrivePopups();

  engine::Engine& m_Engine;
  bool m_FingerDown = false;
  engine::Vector2 m_Anchor{0.f};
  engine::Vector2 m_LastFed{0.f};
  int m_MenuFrames = 0;
  int m_ResultFrames = 0;
  int m_ThinkFrames = 0;
  int m_PopupFrames = 0;
  bool m_TapDown = false;
  engine::Vector2 m_TapAt{0.f};
};
