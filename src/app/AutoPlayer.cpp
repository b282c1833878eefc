#include "app/AutoPlayer.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/EnemyBall.h"
#include "match/GameMgr.h"
#include "match/LayerIdx.h"
#include "screens/SmallPages.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPMain.h"
#include "screens/UISystem.h"

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int kMenuWait = 30;    // frames on the menu before pressing play, like a person
constexpr int kResultWait = 60;  // frames on the result page before pressing continue

bool Floor(const Vector3& p) {
  engine::RaycastHit hit;
  return engine::Physics::Raycast(p, {0, -1, 0}, 1.f, 1u << LayerIdx::LAYER_STAGE, hit, false);
}
/// How far (in steps of 0.75, up to 4.5) the floor goes on from `p` along `dir`.
float SafeReach(const Vector3& p, const Vector3& dir) {
  float reach = 0.f;
  for (float d = 0.75f; d <= 4.5f; d += 0.75f) {
    if (!Floor(p + dir * d)) break;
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

Vector3 AutoPlayer::ChooseDirection() const {
  GameMgr* gm = GameMgr::instance;
  engine::Transform* ball = gm->m_Ball->transform();
  Vector3 p = ball->position();
  Vector3 fwd = engine::math::Normalized(Vector3{ball->forward().x, 0.f, ball->forward().z});

  // The wanted direction: at the nearest live bot, to a point just behind it so the hit lands
  // from behind when the angle allows; with none left, keep going.
  Vector3 want = fwd;
  float best = std::numeric_limits<float>::max();
  for (auto& r : EnemyBall::m_EnemyBallList) {
    EnemyBall* b = r.get();
    if (!b || b->pDead() || !b->m_Ball) continue;
    Vector3 bp = b->m_Ball->transform()->position();
    float d = engine::math::Distance(bp, p);
    if (d >= best) continue;
    best = d;
    Vector3 bf = b->m_Ball->transform()->forward();
    bf = engine::math::Normalized(Vector3{bf.x, 0.f, bf.z});
    Vector3 aim = bp + b->pVelocity() * 0.25f;
    Vector3 toBot = engine::math::Normalized(Vector3{bp.x - p.x, 0.f, bp.z - p.z});
    if (glm::dot(toBot, bf) > 0.3f) aim -= bf * 0.6f;  // already behind it: hit its back
    Vector3 w{aim.x - p.x, 0.f, aim.z - p.z};
    if (engine::math::Magnitude(w) > 1e-3f) want = engine::math::Normalized(w);
  }

  // Keep to the floor: of 24 directions, take the one nearest the wish that has floor ahead.
  float needed = 3.f;
  Vector3 chosen = want;
  float bestScore = -std::numeric_limits<float>::max();
  for (int i = 0; i < 24; ++i) {
    float a = static_cast<float>(i) * (2.f * engine::math::kPi / 24.f);
    Vector3 c{std::sin(a), 0.f, std::cos(a)};
    float reach = SafeReach(p, c);
    float score = glm::dot(c, want) + (reach >= needed ? 2.f : reach / needed) + 0.2f * glm::dot(c, fwd);
    if (score > bestScore) {
      bestScore = score;
      chosen = c;
    }
  }
  return chosen;
}

void AutoPlayer::Step() {
  GameMgr* gm = GameMgr::instance;
  if (!gm || !UISystem::isInstanceExist()) return;
  UISystem& ui = UISystem::instance();

  if (UIPTip* tip = ui.GetUIPage<UIPTip>()) {
    if (tip->isVisible()) tip->OnClickClose();
    return;
  }
  if (UIPRate* rate = ui.GetUIPage<UIPRate>()) {
    if (rate->isVisible()) rate->OnClickClose();
  }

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
  if (!main || !main->isVisible()) {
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
  if (!GameMgr::m_Gaming || gm->m_Dead || gm->m_Win || !gm->m_Ball) {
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
    return;
  }
  Vector3 dir = ChooseDirection();
  MoveTo(m_Anchor + Vector2{dir.x, dir.z} * kDragPixels);
}
