// UIPRate: the rating prompt after a won match. Like or unlike stores the answer (and a like
// opens the store page on the store channel); the five stars only light up to the one tapped.
// A tap beside the prompt closes it without an answer, but only after it has been up 1.5 s, so
// the tap that ended the match cannot dismiss it. It deletes itself when hidden.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "ui/UISystem.h"

namespace engine {
class Image;
}

class UIPRate : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPRate";
  /// Seconds the prompt must have been up before a tap beside it closes it.
  static constexpr double BACKGROUND_GUARD = 1.5;

  static UIPRate* CreateAndShowWithAnimation();
  void OnClickLike();
  void OnClickUnlike();
  /// Stars up to and including `index` (child order) opaque, the rest clear.
  void OnClickStar(size_t index);
  void OnClickModalBackground() override;
  /// Closes the prompt without an answer.
  void OnClickClose();
  void OnCreateChild() override;
  void OnShow() override;
  void OnHide() override;
  /// The back key closes the prompt without an answer.
  bool pClosable() const override { return true; }
  void OnBackKey() override { OnClickClose(); }

  /// The star images, in child order of "Image".
  std::vector<engine::Ref<engine::Image>> m_ImgStar;
  /// Real time when the page was last shown.
  double m_ShowBeginTime = 0.0;

 private:
  static double Now();
  std::vector<engine::Subscription> m_Subs;
};
