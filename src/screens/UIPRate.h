// UIPRate: the rating prompt.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class UIPRate : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPRate";
  static UIPRate* CreateAndShowWithAnimation();
  void OnClickLike();
  void OnClickUnlike();
  void OnClickClose() { AnimationHide(); }
  void OnCreateChild() override;
  void OnHide() override;
  /// Escape closes the prompt, like its close button.
  void OnTick(float dt) override;

 private:
  std::vector<engine::Subscription> m_Subs;
};
