// UIPGameFinish: the result page — rank, kills, coins, the result line; continue (back into
// the next match, flying the coins into the main page's counter) and double reward.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

class UICoinEffectInChest;

class UIPGameFinish : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPGameFinish";
  /// A rewarded video was watched for this result (read by the game service client).
  static bool IS_WATCH_REWARD_AD;

  static UIPGameFinish* ShowWithLost(int rank, int kill, int coin, const std::string& killBy);
  static UIPGameFinish* ShowWithWin(int rank, int kill, int coin);
  /// The shown result page, or null.
  static UIPGameFinish* Shown();

  /// Continue: ResetGame with the coins shown, then hide.
  void OnClickContinue();
  /// Double reward through a rewarded video.
  void OnClickDoubleReward();
  /// The chest's prize reaches this page: `uiEffect` (may be null) flies into the coin text,
  /// then the text counts up by `coin`.
  void OnGetCoinFromChest(int coin, UICoinEffectInChest* uiEffect);

  void OnCreateChild() override;
  void OnShow() override;
  void OnTick(float dt) override;
  void OnHide() override;

  bool m_Win = false;
  int m_CoinNum = 0;
  int m_Rank = 0;
  int m_Kill = 0;
  std::string m_RankSprite;
  std::string m_ResultLine;
  bool m_ContinueShown = true;
  bool m_DoubleShown = false;
  int m_CoinText = 0;
  /// The coins the double-reward button offers (the match's coins).
  int m_DoubleExCoin = 0;

 private:
  /// Brings the widgets in line with the state above (every tick and on show).
  void SyncWidgets();
  std::vector<engine::Subscription> m_Subs;
  engine::Ref<engine::GameObject> m_BtnContinue, m_BtnDouble;
  void Fill(int rank, int kill, int coin);
  void StartCountUp(int addCoin);
  void UpdateCountUp(float dt);
  float m_CountUpTime = -1.f;
  int m_CountFrom = 0, m_CountTo = 0;
};
