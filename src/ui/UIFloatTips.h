// UIFloatTips: the short messages that pop up over everything and vanish on their own. Each tip
// is a new "UIPSysFloatTips" system page; a new tip settles for three frames, then the tips are
// re-stacked (older ones slide up above newer ones) and with more than three the oldest leaves
// with its hide animation. Tips live 4 s unless shown "do not hide". The _GT forms take a key of
// the game text table. Owned by the UI system (UISystem::pFloatTips()).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "ui/UIPSysFloatTips.h"
#include "util/Format.h"

class UISystem;

class UIFloatTips {
 public:
  static constexpr const char* FLOAT_TIPS_DLG_PAGENAME = "UIPSysFloatTips";
  static constexpr int FLOAT_TIPS_MAX = 3;
  static constexpr float FLOAT_TIPS_LIFT_TIME = 4.0f;
  /// End-of-frame waits before a new tip is stacked (so its size is final).
  static constexpr int SETTLE_FRAMES = 3;

  struct TipInfo {
    engine::Ref<UIPSysFloatTips> mPage;
    float mElapseTime = 0.f;
    bool mDoNotHide = false;
  };

  explicit UIFloatTips(UISystem* owner) : mPageSystem(owner) {}

  void Show(const std::string& text) { ShowTip(text, false); }
  void ShowDoNotHide(const std::string& text) { ShowTip(text, true); }
  void ShowFixedLine(const std::string& text);
  void ShowFixedLineDoNotHide(const std::string& text);
  void Show_GT(const std::string& textId);
  void Show_GT(const std::string& textId, std::span<const FormatArg> args);
  void ShowDoNotHide_GT(const std::string& textId);
  void ShowFixedLine_GT(const std::string& textId);
  void ShowFixedLineDoNotHide_GT(const std::string& textId);

  /// Deletes every tip at once (no animation).
  void PopAllTips();
  /// Closes the oldest tip with its hide animation.
  void PopTips();
  void TickAllTips(float deltaTime);
  void DoUpdate(float deltaTime) { TickAllTips(deltaTime); }
  void DoDestroy() { PopAllTips(); }
  /// Re-stacks the tips (newest at its place, older ones above).
  void AnimMoveAllTips();

  const std::vector<TipInfo>& pTips() const { return mFloatTipsList; }

 private:
  void ShowTip(const std::string& text, bool doNotHide);
  void CloseSysFloatTips(UIPSysFloatTips* page);
  static std::string GameText(const std::string& id);
  UISystem* mPageSystem;
  std::vector<TipInfo> mFloatTipsList;
};
