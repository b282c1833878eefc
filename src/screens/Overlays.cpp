#include "screens/Overlays.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "match/MatchUtil.h"
#include "screens/SmallPages.h"
#include "screens/UISystem.h"

using engine::Vector3;

namespace {
template <class T>
T* MakeOverlay(const char* name) {
  engine::Engine* e = engine::Engine::current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject(name, UIPBlankRoot::RootTransform());
  return go->AddComponent<T>();
}
void DestroySelf(engine::Component* c) { engine::Engine::current()->Destroy(c->gameObject()); }
}  // namespace

UIKillOneTip* UIKillOneTip::instance = nullptr;

// [SECTION] Rear-hit tip

UIKickAssTip* UIKickAssTip::ShowKickAssTip(engine::GameObject* root, const Vector3& offset) {
  auto* tip = MakeOverlay<UIKickAssTip>("UIKickAssTip");
  if (!tip) return nullptr;
  tip->m_Root = root;
  tip->m_Offset = offset;
  tip->m_Deration = 1.f;
  return tip;
}

void UIKickAssTip::Start() { StartRoutine(CorFollow()); }

engine::Routine UIKickAssTip::CorFollow() {
  while (m_Deration > 0.f && m_Root) {
    m_Deration -= match::Dt();
    engine::Vector2 s;
    if (UISystem::WorldToScreen(m_Root->transform()->position() + m_Offset, s)) m_AnchoredPosition = s;
    co_await engine::WaitFrame{};
  }
  DestroySelf(this);
}

// [SECTION] Kill tip

void UIKillOneTip::Create(engine::GameObject* root, const Vector3& offset, int number) {
  if (instance) {
    instance->m_Duration = 2.5f;
    instance->m_Number += number;
    instance->m_Text = "+ " + std::to_string(instance->m_Number);
    return;
  }
  auto* tip = MakeOverlay<UIKillOneTip>("UIKillOneTip");
  if (!tip) return;
  tip->m_Number = number;
  tip->m_Text = "+ " + std::to_string(number);
  tip->m_Root = root;
  tip->m_Offset = offset;
  instance = tip;
}

void UIKillOneTip::Start() { StartRoutine(CorFollow()); }

void UIKillOneTip::OnDestroy() {
  if (instance == this) instance = nullptr;
}

engine::Routine UIKillOneTip::CorFollow() {
  while (m_Duration > 0.f && m_Root) {
    float dt = match::Dt();
    m_Duration -= dt;
    m_Lift = std::min(m_Lift + dt * 80.f, 50.f);
    engine::Vector2 s;
    if (UISystem::WorldToScreen(m_Root->transform()->position() + m_Offset, s)) m_AnchoredPosition = s + engine::Vector2{0.f, m_Lift};
    co_await engine::WaitFrame{};
  }
  if (instance == this) instance = nullptr;  // a later kill makes a new tip at once
  DestroySelf(this);
}

// [SECTION] Dead-soul marker

UIDeadSoul* UIDeadSoul::ShowDeadSoulTip(const Vector3& worldPos) {
  auto* m = MakeOverlay<UIDeadSoul>("UIDeadSoul");
  if (!m) return nullptr;
  m->m_WorldPos = worldPos;
  m->m_StartPos = worldPos;
  return m;
}

void UIDeadSoul::Start() {
  transform()->localScale(Vector3{0.5f});
  StartRoutine(CorRise());
}

engine::Routine UIDeadSoul::CorRise() {
  // Scale to 1.2 in 0.5 s, then rise 3 units in 1.7 s; the fade runs 3 s from the start.
  while (m_Age < 3.f) {
    m_Age += match::Dt();
    float a = std::min(m_Age, 3.f);
    transform()->localScale(Vector3{a < 0.5f ? 0.5f + 0.7f * (a / 0.5f) : 1.2f});
    float rise = a <= 0.5f ? 0.f : std::min((a - 0.5f) / 1.7f, 1.f);
    m_WorldPos = m_StartPos + Vector3{0.f, 3.f * rise, 0.f};
    m_Alpha = 1.f - a / 3.f;
    engine::Vector2 s;
    if (UISystem::WorldToScreen(m_WorldPos, s)) m_AnchoredPosition = s;
    if (m_Age >= 3.f) break;
    co_await engine::WaitFrame{};
  }
  DestroySelf(this);
}

// [SECTION] Knock-out coins

UIGetCoinEffect* UIGetCoinEffect::Create(int coin, const Vector3& worldPos, engine::GameObject* follow) {
  auto* fx = MakeOverlay<UIGetCoinEffect>("UIGetCoinEffect");
  if (!fx) return nullptr;
  fx->m_CoinNum = coin;
  fx->m_WorldPos = worldPos;
  fx->m_Follow = follow;
  return fx;
}

void UIGetCoinEffect::Start() {
  transform()->localScale(Vector3{0.f});
  StartRoutine(CorFly());
}

engine::Routine UIGetCoinEffect::CorFly() {
  float k = m_CoinNum < 0 ? 0.f : std::min(static_cast<float>(m_CoinNum) / 80.f, 1.f);
  float t = 0.f;
  while (m_Progress < 1.f) {
    t += match::Dt();
    float s = t < 0.3f ? (1.f + 0.4f * k) * (t / 0.3f)
                       : (t < 0.4f ? 1.f + 0.4f * k
                                   : (1.f + 0.4f * k) + ((0.5f + 0.4f * k) - (1.f + 0.4f * k)) * std::min((t - 0.4f) / 0.7f, 1.f));
    transform()->localScale(Vector3{s});
    float x = std::clamp((t - 0.4f) / 0.7f, 0.f, 1.f);
    m_Progress = x < 0.5f ? 4.f * x * x * x : 1.f - (-2.f * x + 2.f) * (-2.f * x + 2.f) * (-2.f * x + 2.f) / 2.f;
    if (t >= 1.1f) m_Progress = 1.f;
    Vector3 target = m_Follow ? m_Follow->transform()->position() : m_WorldPos;
    Vector3 p = m_WorldPos + (target - m_WorldPos) * std::clamp(m_Progress, 0.f, 1.f);
    engine::Vector2 sp;
    if (UISystem::WorldToScreen(p, sp)) m_AnchoredPosition = sp;
    if (m_Progress >= 1.f) break;
    co_await engine::WaitFrame{};
  }
  DestroySelf(this);
}

// [SECTION] Flying coins

UIFlyCoinEffect* UIFlyCoinEffect::Create(int coin, std::function<void()> onFlyFinish) {
  auto* fx = MakeOverlay<UIFlyCoinEffect>("UIFlyCoinEffect");
  if (!fx) {
    if (onFlyFinish) onFlyFinish();
    return nullptr;
  }
  fx->m_CoinNum = coin;
  fx->m_OnFlyFinish = std::move(onFlyFinish);
  return fx;
}

void UIFlyCoinEffect::Start() { StartRoutine(CorFly()); }

engine::Routine UIFlyCoinEffect::CorFly() {
  co_await engine::WaitSeconds{FLY_TIME};
  if (m_OnFlyFinish) m_OnFlyFinish();
  DestroySelf(this);
}
