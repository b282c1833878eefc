#include "app/AutoPlayer.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "match/EnemyBall.h"
#include "match/GameMgr.h"
#include "match/MatchUtil.h"
#include "engine/ui/UiDriver.h"
#include "screens/UIPChestAfterGame.h"
#include "screens/UIPSettings.h"
#include "screens/UIPTip.h"
#include "screens/RewardedVideo.h"
#include "screens/UIPRate.h"
#include "screens/UIPLoading.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPMain.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int kMenuWait = 30;    // frames on the menu before pressing play, like a person
constexpr int kResultWait = 60;  // frames on the result page before pressing continue

/// How far (in steps of 1, up to 3) the floor goes on from `p` along `dir`.
float SafeReach(const match::FloorProbes& floor, const Vector3& p, const Vector3& dir) {
  float reach = 0.f;
  for (float d = 1.f; d <= 3.f; d += 1.f) {
    if (!floor.Below(p + dir * d, 1.f)) break;
    reach = d;
  }
  return reach;
}
}  // namespace

void AutoPlayer::Press(const Vector2& at) {
  if (auto* in = engine::Input::Current()) in->FeedTouch(0, engine::TouchPhase::Began, at);
  m_FingerDown = true;
  m_Anchor = at;
  m_LastFed = at;
}

void AutoPlayer::MoveTo(const Vector2& at) {
  if (!m_FingerDown) return;
  if (auto* in = engine::Input::Current()) in->FeedTouch(0, engine::TouchPhase::Moved, at);
  m_LastFed = at;
}

void AutoPlayer::Release() {
  if (!m_FingerDown) return;
  if (auto* in = engine::Input::Current()) in->FeedTouch(0, engine::TouchPhase::Ended, m_LastFed);
  m_FingerDown = false;
}

bool AutoPlayer::Tap(engine::GameObject* widget) {
  engine::Input* in = engine::Input::Current();
  if (!in || !widget || !widget->activeInHierarchy()) return false;
  m_TapAt = engine::UiDriver(m_Engine).CenterOf(widget);
  in->FeedTouch(kTapFinger, engine::TouchPhase::Began, m_TapAt);
  m_TapDown = true;
  return true;
}

bool AutoPlayer::EndTap() {
  if (!m_TapDown) return false;
  if (auto* in = engine::Input::Current()) in->FeedTouch(kTapFinger, engine::TouchPhase::Ended, m_TapAt);
  m_TapDown = false;
  return true;
}

bool AutoPlayer::DrivePopups() {
  UISystem& ui = UISystem::instance();
  auto shown = [](UIPageCore* p) { return p && p->pVisible() && !p->pIsAnimationShow(); };
  auto widget = [](UIPageCore* p, const char* path) {
    engine::Transform* t = p->gameObject() ? p->gameObject()->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  };
  UIPChestAfterGame* chest = ui.GetUIPage<UIPChestAfterGame>();
  UIPSettings* settings = ui.GetUIPage<UIPSettings>();
  if (!shown(chest) && !shown(settings)) {
    m_PopupFrames = 0;
    return false;
  }
  Release();
  if (++m_PopupFrames < kLookFrames || UIBlockOP::instance().isBlocking()) return true;
  if (shown(settings)) {
    if (Tap(widget(settings, "ImgClose"))) m_PopupFrames = 0;
    return true;
  }
  bool open = RewardedVideo::Get().IsReady();
  // Opening: the open button. Declining: "no thanks", which shows a moment after the chest.
  if (Tap(widget(chest, open ? "BtnOpenByVideo" : "TxtNoThanks"))) m_PopupFrames = 0;
  return true;
}

Vector3 AutoPlayer::ChooseDirection() const {
  GameMgr* gm = GameMgr::instance;
  engine::Transform* ball = gm->m_Ball->transform();
  Vector3 p = ball->position();
  Vector3 fwd = engine::math::Normalized(Vector3{ball->forward().x, 0.f, ball->forward().z});
  constexpr int kDirs = 12;
  constexpr float kNeeded = 3.f;
  const match::FloorProbes floor;  // nothing moves while the player looks around

  // How much floor there is around the ball, direction by direction.
  float reach[kDirs];
  Vector3 dirs[kDirs];
  Vector3 edgePush{0.f};
  for (int i = 0; i < kDirs; ++i) {
    float a = static_cast<float>(i) * (2.f * engine::math::kPi / kDirs);
    dirs[i] = Vector3{std::sin(a), 0.f, std::cos(a)};
    reach[i] = SafeReach(floor, p, dirs[i]);
    edgePush -= dirs[i] * (kNeeded - reach[i]);  // away from the nearby edges
  }

  // A fair player: keep to the safe middle of the floor, and go for a ball only when the bump
  // would send it over an edge, or when it shows its back; stay out of the way otherwise.
  Vector3 want = engine::math::Magnitude(edgePush) > 0.5f ? engine::math::Normalized(edgePush) : fwd;
  float bestTarget = 6.f;
  for (auto& r : EnemyBall::m_EnemyBallList) {
    EnemyBall* b = r.get();
    if (!b || b->pDead() || !b->m_Ball) continue;
    Vector3 bp = b->m_Ball->transform()->position();
    Vector3 to{bp.x - p.x, 0.f, bp.z - p.z};
    float d = engine::math::Magnitude(to);
    if (d < 1e-3f) continue;
    to /= d;
    Vector3 bf = b->m_Ball->transform()->forward();
    bf = engine::math::Normalized(Vector3{bf.x, 0.f, bf.z});
    bool showsBack = glm::dot(to, bf) > 0.5f;
    bool nearEdge = d < bestTarget && SafeReach(floor, bp, to) < kNeeded;
    if (d < bestTarget && (nearEdge || showsBack)) {
      bestTarget = d;
      Vector3 aim = bp + b->pVelocity() * 0.2f - p;
      aim.y = 0.f;
      if (engine::math::Magnitude(aim) > 1e-3f) want = engine::math::Normalized(aim);
    } else if (d < 2.5f && bestTarget >= 6.f && glm::dot(bf, -to) > 0.5f) {
      // It is coming at us: step aside, towards the safer side.
      Vector3 side{to.z, 0.f, -to.x};
      if (glm::dot(side, edgePush) < 0.f) side = -side;
      want = engine::math::Normalized(want + side * 2.f);
    }
  }

  // Keep to the floor: of the directions, the one nearest the wish with floor ahead.
  Vector3 chosen = want;
  float bestScore = -std::numeric_limits<float>::max();
  for (int i = 0; i < kDirs; ++i) {
    float score = glm::dot(dirs[i], want) + (reach[i] >= kNeeded ? 2.f : reach[i] / kNeeded) + 0.2f * glm::dot(dirs[i], fwd);
    if (score > bestScore) {
      bestScore = score;
      chosen = dirs[i];
    }
  }
  return chosen;
}

void AutoPlayer::Step() {
  GameMgr* gm = GameMgr::instance;
  if (!gm || !UISystem::isInstanceExist()) return;
  UISystem& ui = UISystem::instance();

  if (UIPTip* tip = ui.GetUIPage<UIPTip>()) {
    if (tip->pVisible()) tip->OnClickClose();
    return;
  }
  if (UIPRate* rate = ui.GetUIPage<UIPRate>()) {
    if (rate->pVisible()) rate->OnClickClose();
  }

  // A tap lasts one frame: the finger comes up at the next step, and nothing else happens then.
  if (EndTap()) return;
  if (DrivePopups()) return;

  if (UIPGameFinish* result = UIPGameFinish::Shown()) {
    Release();
    if (++m_ResultFrames >= kResultWait && result->m_ContinueShown && !UIBlockOP::instance().isBlocking()) {
      m_ResultFrames = 0;
      result->OnClickContinue();
    }
    return;
  }
  m_ResultFrames = 0;

  UIPMain* main = ui.GetUIPage<UIPMain>();
  if (!main || !main->pVisible()) {
    Release();
    return;
  }
  if (!GameMgr::m_Gaming && main->m_PanelShown && !ui.GetUIPage<UIPLoading>()) {
    Release();
    if (++m_MenuFrames >= kMenuWait && !UIBlockOP::instance().isBlocking()) {
      m_MenuFrames = 0;
      main->PlayGame();
    }
    return;
  }
  m_MenuFrames = 0;
  if (!GameMgr::m_Gaming || gm->pDead() || gm->m_Win || !gm->m_Ball) {
    Release();
    return;
  }

  // Steering: hold a finger on the steering area and drag it towards the chosen direction.
  engine::Input* in = engine::Input::Current();
  Vector2 centre{in ? static_cast<float>(in->screenWidth()) * 0.5f : 640.f,
                 in ? static_cast<float>(in->screenHeight()) * 0.5f : 360.f};
  if (m_FingerDown && !GameMgr::PRESS_BLANK_UI) {
    // The touch went down while input was blocked: lift it and put it down again.
    Release();
    return;
  }
  if (!m_FingerDown) {
    Press(centre);  // the page records where the finger went down
    m_ThinkFrames = 0;
    return;
  }
  // A quick person reacts about every 0.07 s; in between the finger stays where it is.
  if (m_ThinkFrames-- > 0) return;
  m_ThinkFrames = kThinkEvery - 1;
  Vector3 dir = ChooseDirection();
  MoveTo(m_Anchor + Vector2{dir.x, dir.z} * kDragPixels);
}
