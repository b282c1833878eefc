// The small pages the match and the scene loader call: victory, first-match tip, rating,
// loading, and the blank root page the in-match overlays live on.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "ui/UIPBlankRoot.h"
#include "ui/UISystem.h"

/// Shown for 3 s after a win, before the result page.
class UIPVictory : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPVictory";
  static UIPVictory* CreateAndShow();
  static void HideIfShown();
  void OnShow() override;
};

/// The how-to-play tip shown before the first match; closing it deletes it.
class UIPTip : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPTip";
  static UIPTip* CreateAndShow();
  static bool Exists();
  void OnClickClose();
  void OnCreate() override;
  void OnHide() override;
  /// Space or Enter closes the tip, like a tap.
  void DoUpdate(float dt) override;

 private:
  std::vector<engine::Subscription> m_Subs;
};

/// The rating prompt.
class UIPRate : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPRate";
  static UIPRate* CreateAndShowWithAnimation();
  void OnClickLike();
  void OnClickUnlike();
  void OnClickClose() { HideWithAnimation(); }
  void OnCreate() override;
  void OnHide() override;
  /// Escape closes the prompt, like its close button.
  void DoUpdate(float dt) override;

 private:
  std::vector<engine::Subscription> m_Subs;
};

/// The loading page of the scene transit: shows a percentage.
class UIPLoading : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPLoading";
  void SetProgress(int progress) { m_Progress = progress; }
  void OnShow() override { DoUpdate(0.f); }
  /// Shows the loading line with the percentage.
  void DoUpdate(float dt) override;
  int m_Progress = 0;
};

