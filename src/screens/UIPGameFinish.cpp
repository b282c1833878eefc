#include "screens/UIPGameFinish.h"

#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "match/GameMgr.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "ui/PageWidgets.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"

bool UIPGameFinish::IS_WATCH_REWARD_AD = false;

namespace {
struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("UIPGameFinish", [] { UIPGameFinish::IS_WATCH_REWARD_AD = false; }); }
} g_RegisterReset;
}  // namespace

void UIPGameFinish::Fill(int rank, int kill, int coin) {
  m_Rank = rank;
  m_Kill = kill;
  m_CoinNum = coin;
  m_CoinText = coin;
  m_CountUpTime = -1.f;
  m_ContinueShown = true;
}

UIPGameFinish* UIPGameFinish::ShowWithLost(int rank, int kill, int coin, const std::string& killBy) {
  IS_WATCH_REWARD_AD = false;
  MatchAudio::StopMusicFade();
  GameConfig::PlayGameSound("Xylophone LOSE", 0.f);
  UIPGameFinish* page = UISystem::instance().CreateAndGetUIPage<UIPGameFinish>("UIPage/");
  page->m_RankSprite = rank < 3 ? "paiming2" : "paiming3";
  page->Fill(rank, kill, coin);
  page->m_ResultLine = killBy.empty() ? GameConfig::GetString("tip_lose") : GameConfig::GetString("tip_killby", {killBy});
  page->m_Win = false;
  page->AnimationShow();
  page->m_DoubleShown = coin > 0 && KXGameGates::isRewardedAdReady();
  return page;
}

UIPGameFinish* UIPGameFinish::ShowWithWin(int rank, int kill, int coin) {
  IS_WATCH_REWARD_AD = false;
  UIPGameFinish* page = UISystem::instance().CreateAndGetUIPage<UIPGameFinish>("UIPage/");
  page->m_RankSprite = "paiming1";
  page->Fill(rank, kill, coin);
  page->m_ResultLine = GameConfig::GetString("tip_win");
  page->m_Win = true;
  page->AnimationShow();
  if (KXGameGates::CanShowChestAfterGame()) {
    // The chest page comes with the UI work; until then the block passes and continue returns.
    page->m_ContinueShown = false;
    page->m_DoubleShown = false;
    UIBlockOP::instance().Begin(2.f, [page] {
      if (UISystem::instance().GetUIPage<UIPGameFinish>() == page) page->m_ContinueShown = true;
    });
  } else {
    page->m_DoubleShown = coin > 0 && KXGameGates::isRewardedAdReady();
  }
  return page;
}

UIPGameFinish* UIPGameFinish::Shown() {
  if (!UISystem::isInstanceExist()) return nullptr;
  UIPGameFinish* p = UISystem::instance().GetUIPage<UIPGameFinish>();
  return p && p->pVisible() ? p : nullptr;
}

void UIPGameFinish::OnClickContinue() {
  if (!pVisible() || !m_ContinueShown) return;
  int coins = m_CoinNum;
  AnimationHide();
  if (GameMgr::instance) GameMgr::instance->ResetGame(coins);
}

void UIPGameFinish::OnClickDoubleReward() {
  if (!pVisible() || !m_DoubleShown) return;
  m_DoubleShown = false;
  KXGameGates::ShowRewardedVideo([this](EAdRes res) {
    if (res != EAdRes::Success) {
      UISystem::instance().pFloatTips()->Show_GT("rewarded_video_cantplay");
      return;
    }
    IS_WATCH_REWARD_AD = true;
    UIBlockOP::instance().Begin(0.4f, [this] {
      match::ProfileAddDoubleRewardCount();
      match::ProfileAddCoin(m_CoinNum);
      StartCountUp(m_CoinNum);
      m_CoinNum *= 2;
      KXGame::BeginUploadPlayerStatus(false);
    });
  });
}

void UIPGameFinish::OnGetCoinFromChest(int coin) {
  IS_WATCH_REWARD_AD = true;
  if (!pVisible()) return;
  m_CoinNum += coin;
  m_ContinueShown = false;
  StartCountUp(coin);
  KXGame::BeginUploadPlayerStatus(false);
}

void UIPGameFinish::StartCountUp(int addCoin) {
  m_CountFrom = m_CoinText;
  m_CountTo = m_CoinText + addCoin;
  m_CountUpTime = 0.f;
}

// [SECTION] Widgets

void UIPGameFinish::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("GroupBtns")) return;  // a page without its template: state only
  using namespace pagewidgets;
  m_BtnContinue = Find(r, "GroupBtns/BtnContinue");
  m_BtnDouble = Find(r, "GroupBtns/BtnDoubleReward");
  BindClick(r, "GroupBtns/BtnContinue", [this] { OnClickContinue(); }, m_Subs);
  BindClick(r, "GroupBtns/BtnDoubleReward", [this] { OnClickDoubleReward(); }, m_Subs);
}

void UIPGameFinish::OnShow() { SyncWidgets(); }

void UIPGameFinish::SyncWidgets() {
  using namespace pagewidgets;
  engine::GameObject* r = gameObject();
  if (!r || !m_BtnContinue) return;
  SetActive(m_BtnContinue.get(), m_ContinueShown);
  SetActive(m_BtnDouble.get(), m_DoubleShown);
  auto* badge = Get<engine::Image>(r, "TxtRank/Image");
  if (badge && !m_RankSprite.empty() && badge->sprite() != "Atlas/" + m_RankSprite) SetAtlasSprite(badge, m_RankSprite);
  SetText(Get<engine::Text>(r, "TxtKillBy"), m_ResultLine);
  SetTextKey(r, "LblRank", "UIPResult.rank");
  SetTextKey(r, "LblKill", "UIPResult.kills");
  SetTextKey(r, "LblCoin", "UIPResult.coins");
  SetText(Get<engine::Text>(r, "TxtRank"), std::to_string(m_Rank));
  SetText(Get<engine::Text>(r, "TxtKill"), std::to_string(m_Kill));
  SetText(Get<engine::Text>(r, "TxtCoin"), "+" + std::to_string(m_CoinText));
  SetTextKey(r, "GroupBtns/BtnContinue/Text", "UIPResult.continue");
  SetTextKey(r, "GroupBtns/BtnDoubleReward/Text", "UIPResult.double_reward");
}

void UIPGameFinish::OnTick(float dt) {
  // Space or Enter presses continue, through the same handler as the button.
  if (pVisible() && m_ContinueShown && !UIBlockOP::instance().isBlocking() && pagewidgets::TakeConfirmKey()) {
    OnClickContinue();
  }
  if (m_CountUpTime >= 0.f) UpdateCountUp(dt);
  SyncWidgets();
}

void UIPGameFinish::UpdateCountUp(float dt) {
  m_CountUpTime += dt;
  if (m_CountUpTime >= 1.5f) {
    m_CoinText = m_CountTo;
    m_CountUpTime = -1.f;
    m_ContinueShown = true;
  } else {
    m_CoinText = m_CountFrom + static_cast<int>(static_cast<float>(m_CountTo - m_CountFrom) * (m_CountUpTime / 1.5f));
  }
}
