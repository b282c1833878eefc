// GameMgr: the player's fall, kills, win and loss, the reset into the next match, growth.
#include "match/GameMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "match/BallCollision.h"
#include "match/EnemyBall.h"
#include "match/GameConfig.h"
#include "match/LayerIdx.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchFlow.h"
#include "match/MatchPages.h"
#include "match/MatchUtil.h"
#include "match/ParticlePlay.h"
#include "match/PropChecker.h"
#include "match/PropItem.h"
#include "service/AdsMgr.h"
#include "service/KXAds.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace match;

// [SECTION] Player death, kills, win and loss

void GameMgr::OnPlayerDead() {
  // Needs m_Ball to exist still. The order matters: the fall is counted first, then the killer is
  // settled, the coins are paid, and only then do the lost page and the events report the totals.
  Ball& me = *m_PlayerBall;
  me.m_Dead = true;
  GameObject* ball = m_Ball.get();
  if (ball->transform()->childCount() > 0) ball->transform()->GetChild(0)->gameObject()->SetActive(false);
  // The callback runs long after this method returns, when a reset may have removed the ball, so
  // it holds a Ref and tests it before use.
  Ref<GameObject> ballRef = ball;
  TweenHeightBy(ball->transform(), -25.f, 5.f, [ballRef] {
    if (ballRef) ballRef->SetActive(false);
  });
  Vector3 pos = ball->transform()->position();
  OnDeadOne(pos, true);
  MatchPages::Get().ShowDeadSoulTip(pos);

  std::string killBy;
  int killer = -1;
  // Stays negative when there was no touch to measure, which the event below writes as null rather
  // than as an age.
  float touchAge = -1.f;
  me.LastTouchAge(m_GameTime, touchAge);
  if (me.LastTouchCredits(m_GameTime)) {
    killBy = m_LastColliderCountryAndPlayerName.playerName;
    // The name comes from the last stored touch, the id from the collider. If no bot is found for
    // the collider, the page still names the killer while the event's killer is null.
    if (EnemyBall* bot = EnemyBall::GetEnemyBallByCollider(me.m_LastCollider.get())) {
      killer = bot->body().m_PlayerId;
      bot->OnKillOne(m_KillCnt);
    }
  }
  if (MatchEvents::enabled()) {
    nlohmann::json f{{"ball", 0}};
    f["killer"] = killer >= 0 ? nlohmann::json(killer) : nlohmann::json(nullptr);
    f["touch_age"] = touchAge >= 0.f ? nlohmann::json(touchAge) : nlohmann::json(nullptr);
    MatchEvents::Emit("fall", f);
  }
  ProfileAddCoin(m_CoinGet);
  // Everyone still alive finished ahead of the player: with 3 bots left the rank is 4.
  int rank = EnemyBall::GetEnemyAliveNum() + 1;
  MatchPages::Get().ShowWithLost(rank, m_KillCnt, m_CoinGet, killBy);
  if (m_MainPage) m_MainPage->OnShowFinishPage();
  OnLost();
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("match_end", {{"result", "lost"},
                                    {"rank", rank},
                                    {"kills", m_KillCnt},
                                    {"coins", m_CoinGet},
                                    {"killer", killBy},
                                    {"alive_bots", EnemyBall::GetEnemyAliveNum()}});
    EmitProfile();
  }
}

// Shared by the player's fall and the bots'. The player's own fall counts a finished match in the
// profile here; a won match is counted in OnWin instead, so each outcome adds one.
void GameMgr::OnDeadOne(const Vector3& pos, bool isSelf) {
  --m_AliveCnt;
  if (m_MainPage) m_MainPage->RefreshAliveUI(m_AliveCnt);
  if (isSelf) {
    ProfileAddPlayCount();
  } else {
    GameConfig::PlayGame3DSound("LOTUS_FLUTE_Whistle_Down_01_mono", pos, 1.f, 30.f, 0.f);
  }
  EnemyBall::OnDeadOne();
}

void GameMgr::OnKillOne(int hisKillCnt, GameObject* killed) {
  // A ball pushed off earlier may fall after the player did; such a late kill brings neither
  // growth nor coins.
  if (pDead()) return;
  if (hisKillCnt < 0) hisKillCnt = 0;
  // The victim's own kills set the prize. A victim with 2 kills grows the player by 3 steps and
  // pays 2 * 10 + 50 = 70 coins; one with none gives 1 step and 50 coins.
  Bigger(hisKillCnt + 1, false);
  ++m_KillCnt;
  if (m_MainPage) m_MainPage->RefreshKillUI(m_KillCnt);
  int reward = hisKillCnt * 10 + 50;
  m_CoinGet += reward;
  if (m_Ball) {
    MatchPages& pages = MatchPages::Get();
    // The coins fly from the victim, or from the player's own ball when no victim object was
    // passed.
    pages.ShowGetCoinEffect(reward, killed ? killed->transform()->position() : m_Ball->transform()->position(), m_Ball.get());
    pages.ShowKillOneTip(m_Ball.get(), Vector3{0, 1, 0}, hisKillCnt + 1);
  }
}

void GameMgr::OnWin() {
  ClearAllBuffer();
  LAST_GAME_IS_WIN = true;
  ProfileAddPlayCount();
  ProfileAddWinCount();
  // The win was added just above, so the first win leaves the difficulty alone and the second is
  // the first to set it to 0.5. OnLost uses the same threshold with 0.2.
  if (ProfileWinCount() > 1) SetDifficulty(0.5f);
  // After the last stage there may be no next one; the profile then keeps its current stage.
  if (const StageConfigUnit* next = NextStageConfig(ProfileStageId())) ProfileSetStageId(next->m_Id);
  if (m_Ball) {
    if (GameObject* cup = Instantiate("cup", m_Ball->transform())) {
      cup->transform()->localPosition({0.f, 1.2f, 0.f});
      // World rotation, unlike the local position and scale around it: the cup hangs on a ball
      // that may have rolled to any angle and must still stand upright.
      cup->transform()->rotation(engine::math::Identity());
      cup->transform()->localScale(Vector3{217.6f});
    }
  }
  m_Win = true;
  ProfileAddCoin(m_CoinGet);
  StopAllBallRoutines();
  int rank = EnemyBall::GetEnemyAliveNum() + 1;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("match_end", {{"result", "win"},
                                    {"rank", rank},
                                    {"kills", m_KillCnt},
                                    {"coins", m_CoinGet},
                                    {"killer", ""},
                                    {"alive_bots", EnemyBall::GetEnemyAliveNum()}});
    EmitProfile();
  }
  // Started after StopAllBallRoutines, and with the totals passed by value, so the page shows this
  // match's numbers even if the counters are cleared during the wait.
  StartRoutine(CorDelayShowWinPage(rank, m_KillCnt, m_CoinGet));
}

// Shows the victory banner for 3 seconds, then swaps it for the result page. The confetti is given
// 10 seconds, so it plays on over that page.
engine::Routine GameMgr::CorDelayShowWinPage(int rank, int kill, int coin) {
  MatchPages::Get().ShowVictory();
  if (ParticlePlay* fx = ParticlePlay::Add(match::UIRootTransform(), "HappyFinish", Vector3{0.f})) {
    fx->PlayAndDestroy(10.f);
  }
  co_await engine::WaitSeconds{3.f};
  MatchPages::Get().HideVictory();
  MatchPages::Get().ShowWithWin(rank, kill, coin);
  if (m_MainPage) m_MainPage->OnShowFinishPage();
}

void GameMgr::OnLost() {
  ClearAllBuffer();
  LAST_GAME_IS_WIN = false;
  m_Win = false;
  if (ProfileWinCount() > 1) SetDifficulty(0.2f);
}

void GameMgr::CheckAndShowRatePage(float blockWaitTime) {
  // LAST_GAME_IS_WIN is set by OnWin and OnLost and is not cleared by ResetGame, so it still tells
  // how the previous match ended once the next one is being prepared.
  if (!LAST_GAME_IS_WIN || !KXGameGates::CanShowRatePage()) return;
  // Marked before the delayed callback runs, not when the page opens.
  KXGameGates::WAS_SHOW_RATE_PATE = true;
  UIBlockOP::instance().Begin(blockWaitTime, [] { MatchPages::Get().ShowRatePage(); });
}

void GameMgr::ResetGame(int getCoinNum) {
  m_ShowInterstitialADOnBackMainMenu = KXGameGates::CanShowGameOverAd();
  StopAllBallRoutines();
  // Only remembered here; OnWin or OnPlayerDead has already paid the match's coins into the
  // profile, so adding them again would pay twice.
  m_CoinFlyNum = getCoinNum;
  m_Gaming = false;
  Ball& me = *m_PlayerBall;
  me.m_Mass = 1.f;
  me.m_Dead = false;
  m_KillCnt = 0;
  m_AliveCnt = 0;
  m_CoinGet = 0;
  m_Win = false;
  // Cleared together with its time, so a touch from the old match can not be credited with a fall
  // in the next one.
  me.m_LastCollider = nullptr;
  me.m_LastCollisionTime = 0.f;
  // The ball goes with the scene; nothing of the old match may linger, not even a buff's
  // delayed end (it would end the next match's buff and take its flag).
  ClearAllBuffer();
  me.m_ResetTime = 0.f;
  if (m_MainPage) m_MainPage->OnResetGame();
  EnemyBall::OnResetGame();
  PropItem::OnResetGame();
  // Comes last, once the player, the page, the bots and the props have all dropped the old match's
  // state.
  ToNextStage();
}

// [SECTION] Growth

void GameMgr::Bigger(int cnt, bool fromStartBigger) {
  // The tip is shown here only for growth bought at the start, because OnKillOne shows its own
  // with the kill's count. The start growth also passes 0.5 to Grow, a kill 0.3.
  if (!m_Ball) return;
  if (fromStartBigger) MatchPages::Get().ShowKillOneTip(m_Ball.get(), Vector3{0, 1, 0}, 1);
  m_PlayerBall->Grow(cnt, fromStartBigger ? 0.5f : 0.3f);
}
