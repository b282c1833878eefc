/*
 * Runs a prop's life from template to removal. Create builds and counts it, Start and Update watch
 * it settle and fall, a ball's contact may trigger its effect, and OnDead uncounts it, pays coins
 * for a drop and removes it with its floor marker. The static counters are shared by all props,
 * and CreatePropUpdate uses them to decide when GameMgr sends another buff prop from the sky.
 * m_Dead is set before OnDead is called, so a prop ends only once.
 */
#include "match/PropItem.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameConfig.h"
#include "match/GameMgr.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchUtil.h"
#include "match/PropChecker.h"
#include "match/MatchPages.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using namespace match;

// Starts at the full interval, so the first sky prop has to wait for it too.
float PropItem::m_CreateOneBuffPropTime = PropItem::BUFF_PROP_FREQ;
int PropItem::m_PropInstanceIdSeed = 0;
int PropItem::m_PropNormalCount = 0;
int PropItem::m_PropBuffCount = 0;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("PropItem", [] {
      PropItem::m_CreateOneBuffPropTime = PropItem::BUFF_PROP_FREQ;
      PropItem::m_PropInstanceIdSeed = 0;
      PropItem::m_PropNormalCount = 0;
      PropItem::m_PropBuffCount = 0;
    });
  }
} g_RegisterReset;
}  // namespace

const char* PropTypeName(int type) {
  switch (type) {
    case 0: return "Normal";
    case 1: return "Bomb";
    case 2: return "SpeedUp";
    case 3: return "SlowDown";
    case 4: return "Spring";
    default: return "Unknown";
  }
}

// Also false without a config, so OnDead would count such a prop as normal.
bool PropItem::isFunctionProp() const { return m_Config && m_Config->m_Type != static_cast<int>(EPropType::Normal); }

PropItem* PropItem::Create(const PropConfigUnit& config, const Vector3& pos) {
  GameObject* go = Instantiate("Props/" + config.m_PrefabName, pos);
  if (!go) return nullptr;
  PropItem* item = go->GetComponent<PropItem>();
  if (!item) {
    engine::Debug::LogError("PropItem", "The prop template Props/" + config.m_PrefabName + " has no PropItem");
    Destroy(go);
    return nullptr;
  }
  // Incremented first, so the first prop after a registry reset gets id 1.
  item->m_InstanceId = ++m_PropInstanceIdSeed;
  item->SetConfig(config);
  bool function = config.m_Type != static_cast<int>(EPropType::Normal);
  item->m_FromSky = function;
  if (function) {
    if (auto* rb = go->GetComponent<engine::Rigidbody>()) rb->velocity(Vector3{0.f, -3.f, 0.f});
    if (GameObject* trail = Instantiate("huoqiu", go->transform())) {
      trail->transform()->localPosition(Vector3{0.f, 0.7f, 0.f});
      item->m_TrailGO = trail;
    }
    ++m_PropBuffCount;
  } else {
    ++m_PropNormalCount;
  }
  // Lets OnDead take this prop off its counter once and no more.
  item->m_Counted = true;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("prop_spawn", {{"prop", item->m_InstanceId},
                                     {"config", config.m_Id},
                                     {"type", PropTypeName(config.m_Type)},
                                     {"sky", function},
                                     {"x", pos.x},
                                     {"y", pos.y},
                                     {"z", pos.z}});
  }
  return item;
}

void PropItem::SetConfig(const PropConfigUnit& c) {
  // Stores a pointer, not a copy: `c` must outlive the prop.
  m_Config = &c;
  // The second test keeps a repeated SetConfig from adding another marker and routine.
  if (c.m_Type != static_cast<int>(EPropType::Normal) && !m_InteractPropFlag) {
    // The marker has no parent, so it neither follows the prop nor goes with it: the routine moves
    // it, and OnDead or OnDestroy removes it.
    if (GameObject* marker = Instantiate("Key")) {
      m_InteractPropFlag = marker;
      StartRoutine(CorInteractFlag(GetComponentInChildren<engine::MeshRenderer>(true)));
    }
  }
}

void PropItem::CreatePropUpdate(float deltaTime) {
  m_CreateOneBuffPropTime -= deltaTime;
  // At the cap the timer keeps running below zero, so once a buff prop goes, the next call makes a
  // new one without a fresh wait. With a cap of 3, a count of 2 passes and 3 does not.
  if (m_CreateOneBuffPropTime < 0.f && m_PropBuffCount <= BUFF_PROP_MAX_COUNT - 1) {
    m_CreateOneBuffPropTime = BUFF_PROP_FREQ;
    if (GameMgr::instance) GameMgr::instance->CreatePropFromSky();
  }
}

// The id seed is left alone, so ids keep rising from one game to the next.
void PropItem::OnResetGame() {
  m_PropNormalCount = 0;
  m_PropBuffCount = 0;
  m_CreateOneBuffPropTime = BUFF_PROP_FREQ;
}

void PropItem::Start() {
  m_AssistForce = true;
  m_Transform = gameObject();
  StartRoutine(CorRest());
}

// Waits for the body to come to rest (squared speed under 1e-10) and stores that height in m_Y,
// which Update needs to recognise a fall.
engine::Routine PropItem::CorRest() {
  // A body just created can still read zero speed before gravity has acted, so the first test
  // waits a frame.
  co_await engine::WaitFrame{};
  auto* rb = GetComponent<engine::Rigidbody>();
  while (rb) {
    Vector3 v = rb->velocity();
    if (glm::dot(v, v) < 1e-10f) {
      m_Y = transform()->position().y;
      co_return;
    }
    co_await engine::WaitFrame{};
    rb = GetComponent<engine::Rigidbody>();
  }
}

// Nudges a resting body that has lost the stage beneath it, adding 0.01 of downward speed per
// fixed step. One nudge squares to 1e-4, far above the 1e-10 limit, so the loop repeats only while
// something cancels the motion.
engine::Routine PropItem::CorAssistForce() {
  co_await engine::WaitFixedStep{};
  auto* rb = GetComponent<engine::Rigidbody>();
  while (rb) {
    Vector3 v = rb->velocity();
    if (glm::dot(v, v) >= 1e-10f) co_return;
    co_await engine::WaitFixedStep{};
    // Fetched again after the wait, since the body may be gone by then; the loop then ends.
    rb = GetComponent<engine::Rigidbody>();
    if (rb) rb->velocity(rb->velocity() + Vector3{0.f, -0.01f, 0.f});
  }
}

engine::Routine PropItem::CorInteractFlag(Ref<engine::MeshRenderer> renderer) {
  // Ends once OnDead clears the marker or it is destroyed.
  while (m_InteractPropFlag) {
    Vector3 c = renderer ? RendererBoundsCenter(renderer.get()) : transform()->position();
    Vector3 hit;
    if (RaycastStage(c + Vector3{0, 1000, 0}, {0, -1, 0}, 2000.f, &hit)) {
      m_InteractPropFlag->transform()->position({c.x, hit.y + GameMgr::PROP_HITGHT_DISTANCE, c.z});
    } else {
      // With no stage below there is no floor to mark, so the marker waits 1000 units up until a
      // ray hits again.
      m_InteractPropFlag->transform()->position(c + Vector3{0, 1000, 0});
    }
    co_await engine::WaitFrame{};
  }
}

void PropItem::Update() {
  if (m_Dead) return;
  m_TimeToCheck -= Dt();
  if (m_TimeToCheck > 0.f) return;
  // The stage ray runs about every 0.3 s instead of each frame, so a fall may be noticed that much
  // late.
  m_TimeToCheck = 0.3f;
  Vector3 p = transform()->position();
  // Starting 1 above the origin finds a floor that the origin touches or slightly sinks into; the
  // ray ends 49 below it.
  if (RaycastStage(p + Vector3{0, 1, 0}, {0, -1, 0}, 50.f)) return;
  // Cleared on first use, so a prop starts the nudge routine only once.
  if (m_AssistForce) {
    m_AssistForce = false;
    StartRoutine(CorAssistForce());
  }
  // The 0.05 margin keeps small jitter from counting as a fall: a prop that rested at 1.0 dies
  // below 0.95.
  if (p.y < m_Y - 0.05f) {
    m_Dead = true;
    OnDead(true);
  }
}

void PropItem::OnCollisionEnter(const engine::Collision& collision) {
  if (m_Dead || !m_Config) return;
  // The trail ends at the first contact with anything, the stage included, so this comes before
  // the ball test. The 3 s delay lets particles already emitted fade, and clearing the reference
  // keeps the sound to one play.
  if (m_TrailGO) {
    StopParticles(m_TrailGO.get());
    Destroy(m_TrailGO.get(), 3.f);
    m_TrailGO = nullptr;
    GameConfig::PlayGame3DSound("8BIT_RETRO_Jump_Glide_Up_Muffled_mono", transform()->position(), 1.f, 30.f, 0.f);
  }
  engine::Collider* other = collision.collider;
  PropChecker* checker = other ? other->GetComponent<PropChecker>() : nullptr;
  if (!checker) return;
  // Noted for normal props too, because OnDead pays by the last ball that touched the prop.
  m_LastCollisionPlayerId = checker->m_PlayerId;
  m_LastCollisionPlayerTime = static_cast<float>(E().time().realtimeSinceStartup());
  GameMgr* gm = GameMgr::instance;
  const PropConfigUnit& cfg = *m_Config;
  switch (static_cast<EPropType>(cfg.m_Type)) {
    case EPropType::Normal:
      // Contact does not use up a normal prop; it lives on and can still be pushed off the stage.
      return;
    case EPropType::Bomb:
      if (GameObject* fx = Instantiate("BombExplosion", transform()->position() + Vector3{0, 0.8f, 0})) Destroy(fx, 0.3f);
      if (gm) gm->OnPropBombExplode(gameObject(), cfg);
      break;
    case EPropType::SpeedUp:
      if (gm) gm->OnSpeedUpBufferGet(checker->m_PlayerId, cfg.m_Power, cfg);
      break;
    case EPropType::SlowDown:
      if (gm) gm->OnSlowDownBufferGet(checker->m_PlayerId, cfg.m_Power, cfg);
      break;
    case EPropType::Spring:
      if (gm) gm->OnSpringBufferGet(checker->m_PlayerId, cfg.m_Power, cfg);
      break;
    default:
      break;
  }
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("prop_used", {{"prop", m_InstanceId}, {"type", PropTypeName(cfg.m_Type)}, {"ball", checker->m_PlayerId}});
  }
  m_Dead = true;
  OnDead(false);
}

void PropItem::OnDead(bool fromDrop) {
  if (m_Counted) {
    if (isFunctionProp()) {
      --m_PropBuffCount;
    } else {
      --m_PropNormalCount;
    }
    m_Counted = false;
  }
  if (fromDrop) {
    // A fallen prop stays 5 s more, while m_Dead makes Update and contacts ignore it.
    Destroy(gameObject(), 5.f);
    GameMgr* gm = GameMgr::instance;
    float now = static_cast<float>(E().time().realtimeSinceStartup());
    int paid = 0;
    // Pays only if the player (id 0) touched it last, under 5 s ago, and is not dead. A touch at
    // 10 s pays for a fall noticed at 14.9 s but not at 15 s, and a later touch by a bot ends the
    // claim.
    if (m_LastCollisionPlayerId == 0 && now < m_LastCollisionPlayerTime + 5.f && m_Config && m_Config->m_Coin > 0 &&
        gm && !gm->pDead()) {
      paid = m_Config->m_Coin;
      gm->m_CoinGet += paid;
      if (gm->m_Ball) MatchPages::Get().ShowGetCoinEffect(paid, transform()->position(), gm->m_Ball.get());
    }
    if (MatchEvents::enabled()) {
      // A negative last id means no ball touched the prop and is sent as null, since 0 is the
      // player.
      MatchEvents::Emit("prop_fell", {{"prop", m_InstanceId},
                                      {"config", m_Config ? m_Config->m_Id : 0},
                                      {"last_touch", m_LastCollisionPlayerId >= 0 ? nlohmann::json(m_LastCollisionPlayerId)
                                                                                  : nlohmann::json(nullptr)},
                                      {"coins", paid}});
    }
  } else {
    Destroy(gameObject());
  }
  if (m_InteractPropFlag) {
    Destroy(m_InteractPropFlag.get());
    // Clearing the reference stops CorInteractFlag and leaves OnDestroy nothing to remove again.
    m_InteractPropFlag = nullptr;
  }
}

// Covers removal that bypasses OnDead, where the parentless marker would otherwise be left behind.
void PropItem::OnDestroy() {
  // A prop that goes with its scene while still counted leaves the counters to ResetGame.
  if (m_InteractPropFlag) Destroy(m_InteractPropFlag.get());
}
