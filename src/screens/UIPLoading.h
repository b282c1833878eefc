// UIPLoading: the loading page of the scene transit: shows a percentage. When the transit fails
// the page turns into a message, with a button that leads somewhere playable when there is one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "ui/UISystem.h"

class UIPLoading : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPLoading";
  void SetProgress(int progress) { m_Progress = progress; }
  void OnCreateChild() override;
  void OnShow() override { OnTick(0.f); }
  /// Shows the loading line with the percentage, or keeps the failure message.
  void OnTick(float dt) override;
  /// Turns the page into the message for text key `messageKey`. With `onContinue`, a button
  /// labelled by `buttonKey` runs it (Enter does the same); without, the page has no way on.
  void ShowFailure(const std::string& messageKey, const std::string& buttonKey, std::function<void()> onContinue);
  /// Back to the loading line (a new transit starts).
  void ClearFailure();
  bool failureShown() const { return m_Failed; }
  /// What the continue button does (tests and the keyboard).
  void OnClickContinue();

  int m_Progress = 0;

 private:
  bool m_Failed = false;
  std::string m_MessageKey;
  std::function<void()> m_OnContinue;
  std::vector<engine::Subscription> m_Subs;
};
