// UIPPause: the pause page the back key (Escape, a gamepad's B) opens during a match on desktop.
// While it is shown the match's time stands still (the engine's time scale is 0; the pages run
// on unscaled time). Resume (or the back key again) goes back to the match; the settings button
// opens the settings over it; the menu button leaves the match for the main page, with no coins.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class UIPPause : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPPause";

  /// Whether a match is running that may be paused.
  static bool CanPause();
  /// Opens the page and stops the match's time; null (nothing done) when no match runs.
  static UIPPause* PauseMatch();
  /// The page while it is shown, or null.
  static UIPPause* Shown();

  void OnClickResume();
  void OnClickSettings();
  void OnClickMenu();

  bool pClosable() const override { return true; }
  void OnBackKey() override { OnClickResume(); }
  void OnCreateChild() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  /// Gives the match its time back (once).
  void RestoreTime();
  std::vector<engine::Subscription> m_Subs;
  bool m_TimeStopped = false;
  float m_TimeScaleBefore = 1.f;
  bool m_QuitToMenu = false;
};
