// PlayerSteering: the player's one-finger steering. The main page raises a press event for its
// steering area (MatchMainPage::BlankPressed); this part keeps the answer in
// GameMgr::PRESS_BLANK_UI (the steering area is held down) and, while it holds, turns the ball to
// face the drag from where the finger first touched. Main thread only.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class PlayerSteering {
 public:
  /// The page's press event: the steering area went down (true) or up (false).
  void OnBlankPress(bool pressed);
  /// Per frame: without a press or a touch the reference point is dropped; the first touch of a
  /// press sets it; later touches turn `ball` (if any) towards the drag.
  void Update(engine::Transform* ball);

  engine::Vector3 m_FirstTouchPos{0.f};
  bool m_SetFirstTouchPos = false;
};
