// UIKeyNavigator: the pages with keys or a gamepad. The arrow keys (a pad's D-pad) move a ring
// between the buttons that can be pressed now, and Enter, Space or A presses the one in the
// ring with a touch at its centre, so the press goes through the event system like a finger.
// The buttons are every active object with a click handler whose centre is not covered by
// another picture (a modal page's backdrop hides the pages under it) and that is smaller than
// half the screen (backdrops and the steering area are not buttons). A page may take the arrow
// keys itself first (UIPageCore::OnNavigateKey: the character carousel). The ring appears on
// the first arrow press, on the largest button, and goes when the mouse or a finger is used.
// While it is off (a match is being steered) the arrow keys steer the ball. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class UIPageCore;

class UIKeyNavigator {
 public:
  /// Finger id of the presses the navigator makes.
  static constexpr int kKeyFinger = -3;

  /// One frame: `enabled` false (the arrow keys steer the match) hides the ring. `pages` gives
  /// the pages bottom to top; it is asked once, only on frames a key or the ring needs them.
  void Update(bool enabled, const std::function<std::vector<UIPageCore*>()>& pages);
  /// The object in the ring, or null.
  engine::GameObject* focused() const { return m_Focus.get(); }
  /// The buttons that can be pressed now (the same list the arrow keys move over).
  std::vector<engine::GameObject*> Targets(const std::vector<UIPageCore*>& pagesBottomToTop) const;

 private:
  void Move(engine::Vector2 dir, const std::vector<engine::GameObject*>& targets);
  void ShowRing(engine::GameObject* target);
  void HideRing();

  engine::Ref<engine::GameObject> m_Focus;
  engine::Ref<engine::GameObject> m_Ring;
  bool m_Active = false;  // the ring is in use (an arrow was pressed since the last touch)
  bool m_Pressing = false;
  engine::Vector2 m_PressAt{0.f};
};
