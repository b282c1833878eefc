/*
 * Keeps a match result in plain fields and copies them to the widgets. ShowWithLost and
 * ShowWithWin fill the fields, the button handlers and the chest prize change them, and OnTick
 * advances the count-up before it calls SyncWidgets. m_CoinNum is the total passed on to
 * ResetGame, while m_CoinText is the number on screen, which trails behind it during a count-up. A
 * win may open the chest page, which returns its coins through OnGetCoinFromChest.
 */
#include "screens/UIPGameFinish.h"

#include "service/KXGame.h"
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "match/GameMgr.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "ui/PageWidgets.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"
#include "engine/tween/Tween.h"
#include "screens/RewardedVideo.h"
#include "screens/UICoinEffectInChest.h"
#include "screens/UIPChestAfterGame.h"

bool UIPGameFinish::IS_WATCH_REWARD_AD = false;

namespace {
// The constructor of the static object below registers the reset during static initialisation, so
// no other code has to call it.
struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("UIPGameFinish", [] { UIPGameFinish::IS_WATCH_REWARD_AD = false; }); }
} g_RegisterReset;
}  // namespace

// The three coin fields start equal and part later: m_CoinNum grows with rewards, m_CoinText
// follows it on screen and m_DoubleExCoin keeps the match's own coins. A negative m_CountUpTime
// means that no count-up is running.
void UIPGameFinish::Fill(int rank, int kill, int coin) {
  m_Rank = rank;
  m_Kill = kill;
  m_CoinNum = coin;
  m_CoinText = coin;
  m_DoubleExCoin = coin;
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
  // Set after the page is shown; the next OnTick carries it to the button.
  page->m_DoubleShown = coin > 0 && RewardedVideo::Get().IsReady();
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
  if (RewardedVideo::Get().CanShowChestAfterGame()) {
    // Continue stays hidden while the chest is on its way. The callback given to the chest page
    // turns it on again, whether the chest was opened, declined or could not be made.
    page->m_ContinueShown = false;
    page->m_DoubleShown = false;
    UIBlockOP::instance().Begin(2.f, [page] {
      // The page may be gone after the 2 s block, so the captured pointer is compared with the
      // live page before anything else happens.
      if (UISystem::instance().GetUIPage<UIPGameFinish>() != page) return;
      UIPChestAfterGame::ShowWithData([] {
        if (UIPGameFinish* p = UISystem::instance().GetUIPage<UIPGameFinish>()) p->m_ContinueShown = true;
      });
    });
  } else {
    page->m_DoubleShown = coin > 0 && RewardedVideo::Get().IsReady();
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
  // Copied before the hide, because OnHide hands this page over for deletion.
  int coins = m_CoinNum;
  AnimationHide();
  if (GameMgr::instance) GameMgr::instance->ResetGame(coins);
}

void UIPGameFinish::OnClickDoubleReward() {
  if (!pVisible() || !m_DoubleShown) return;
  // Cleared before the video starts, so a second tap does nothing. A failed video does not bring
  // the offer back.
  m_DoubleShown = false;
  RewardedVideo::Get().Show([this](EAdRes res) {
    if (res != EAdRes::Success) {
      UISystem::instance().pFloatTips()->Show_GT("rewarded_video_cantplay");
      return;
    }
    IS_WATCH_REWARD_AD = true;
    UIBlockOP::instance().Begin(0.4f, [this] {
      match::ProfileAddDoubleRewardCount();
      match::ProfileAddCoin(m_CoinNum);
      // Must run before m_CoinNum is doubled, since it takes the amount to add. With 40 coins the
      // text counts from 40 to 80 and m_CoinNum becomes 80.
      StartCountUp(m_CoinNum);
      m_CoinNum *= 2;
      KXGame::BeginUploadPlayerStatus(false);
    });
  });
}

void UIPGameFinish::OnGetCoinFromChest(int coin, UICoinEffectInChest* uiEffect) {
  IS_WATCH_REWARD_AD = true;
  // A hidden page has no text to count up, so just the effect is removed; the chest page has
  // already credited the coins to the profile.
  if (!pVisible()) {
    if (uiEffect) uiEffect->DoDestroy();
    return;
  }
  m_CoinNum += coin;
  // Continue returns when UpdateCountUp finishes, so the player sees the full total before
  // leaving.
  m_ContinueShown = false;
  engine::GameObject* r = gameObject();
  engine::Transform* coinText = r ? r->transform()->Find("TxtCoin") : nullptr;
  // The first child of the coin text marks the landing point; a text without children is the
  // target itself.
  engine::Transform* landing = coinText && coinText->childCount() > 0 ? coinText->GetChild(0) : coinText;
  if (uiEffect && landing) {
    if (uiEffect->m_ImgLightEffect) uiEffect->m_ImgLightEffect->gameObject()->SetActive(false);
    // The effect's own animation has to stop first, or two sequences would drive the same
    // transform.
    if (uiEffect->m_Sequence) uiEffect->m_Sequence.Kill();
    engine::Ref<engine::GameObject> self = r;
    engine::Ref<engine::GameObject> fxGo = uiEffect->gameObject();
    engine::Transform* t = uiEffect->transform();
    engine::Sequence seq = engine::Tween::NewSequence();
    seq.Append(engine::Tween::Scale(t, 0.3f, 0.5f))
        .Join(engine::Tween::Move(t, landing->position(), 0.5f))
        .AppendCallback([this, self, fxGo, coin] {
          if (fxGo) {
            if (engine::Engine* e = engine::Engine::Current()) e->Destroy(fxGo.get());
          }
          // The count starts when the 0.5 s flight is over, and is skipped if the page object was
          // destroyed meanwhile.
          if (self) StartCountUp(coin);
        });
    seq.SetTarget(r);
    uiEffect->m_Sequence = engine::Sequence();
  } else {
    if (uiEffect) uiEffect->DoDestroy();
    StartCountUp(coin);
  }
  KXGame::BeginUploadPlayerStatus(false);
}

void UIPGameFinish::OnHide() { UISystem::instance().DeleteUIPage(this); }

// Counts from the number on screen rather than from m_CoinNum, which may already include the
// reward, so the text does not jump.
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
  // This runs on each tick, so the sprite is set just when its name differs from the one already
  // there.
  if (badge && !m_RankSprite.empty() && badge->sprite() != "Atlas/" + m_RankSprite) SetAtlasSprite(badge, m_RankSprite);
  SetText(Get<engine::Text>(r, "TxtKillBy"), m_ResultLine);
  SetTextKey(r, "LblRank", "UIPResult.rank");
  SetTextKey(r, "LblKill", "UIPResult.kills");
  SetTextKey(r, "LblCoin", "UIPResult.coins");
  SetText(Get<engine::Text>(r, "TxtRank"), std::to_string(m_Rank));
  SetText(Get<engine::Text>(r, "TxtKill"), std::to_string(m_Kill));
  SetText(Get<engine::Text>(r, "TxtCoin"), "+" + std::to_string(m_CoinText));
  SetTextKey(r, "GroupBtns/BtnContinue/Text", "UIPResult.continue");
  SetText(Get<engine::Text>(r, "GroupBtns/BtnDoubleReward/Text"), "+" + std::to_string(m_DoubleExCoin));
}

void UIPGameFinish::OnTick(float dt) {
  // Space or Enter presses continue, through the same handler as the button.
  if (pVisible() && m_ContinueShown && !UIBlockOP::instance().isBlocking() && pagewidgets::TakeConfirmKey()) {
    OnClickContinue();
  }
  if (m_CountUpTime >= 0.f) UpdateCountUp(dt);
  // Runs after the count-up step, so the widgets show this tick's number.
  SyncWidgets();
}

void UIPGameFinish::UpdateCountUp(float dt) {
  m_CountUpTime += dt;
  // The last step writes m_CountTo itself, so the truncation below leaves no error in the final
  // number.
  if (m_CountUpTime >= 1.5f) {
    m_CoinText = m_CountTo;
    m_CountUpTime = -1.f;
    m_ContinueShown = true;
  } else {
    // Linear over 1.5 s and cut to whole coins: from 100 to 300, the text shows 200 at 0.75 s.
    m_CoinText = m_CountFrom + static_cast<int>(static_cast<float>(m_CountTo - m_CountFrom) * (m_CountUpTime / 1.5f));
  }
}
