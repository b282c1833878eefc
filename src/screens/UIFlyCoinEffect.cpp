/*
 * Flies a coin amount to a UI target and reports the landing through a callback. Create stores the
 * target and the callback, and Start launches CorFly, which works out scale and position from the
 * engine clock in each frame, so the flight time does not depend on the frame rate.
 */
#include "screens/UIFlyCoinEffect.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "screens/OverlayCell.h"
#include "screens/UIPBlankRootFront.h"

UIFlyCoinEffect* UIFlyCoinEffect::Create(const engine::Vector3& uiTargetPos, int coin,
                                         std::function<void()> onFlyFinish) {
  engine::GameObject* go = overlaycell::Instantiate("UIFlyCoinEffect", UIPBlankRootFront::RootTransform());
  if (!go) {
    if (onFlyFinish) onFlyFinish();  // nothing to show: the caller's wait still ends
    return nullptr;
  }
  // Keeps the coins unseen until CorFly sets their first scale.
  go->transform()->localScale(engine::Vector3{0.f});
  auto* fx = go->AddComponent<UIFlyCoinEffect>();
  fx->m_TxtCoin = overlaycell::Find<engine::Text>(go, "TxtCoin");
  fx->m_CanvasGroup = go->GetComponent<engine::CanvasGroup>();
  if (fx->m_TxtCoin) fx->m_TxtCoin->text("+" + std::to_string(coin));
  fx->m_TargetPos = uiTargetPos;
  fx->m_CoinNum = coin;
  fx->m_OnFlyFinish = std::move(onFlyFinish);
  return fx;
}

void UIFlyCoinEffect::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  StartRoutine(CorFly());
}

engine::Vector3 UIFlyCoinEffect::PositionAt(const engine::Vector3& from, float elapsed) const {
  // Both moves start once the pop is over: x with the tweens' usual ease-out, y with a cubic
  // ease-in, so the coins curve up into the counter.
  float u = std::clamp((elapsed - kPopTime) / (FLY_TIME - kPopTime), 0.f, 1.f);
  engine::Vector3 p = from;
  p.x = from.x + (m_TargetPos.x - from.x) * engine::EaseValue(engine::Ease::OutQuad, u);
  p.y = from.y + (m_TargetPos.y - from.y) * engine::EaseValue(engine::Ease::InCubic, u);
  return p;
}

engine::Routine UIFlyCoinEffect::CorFly() {
  engine::Engine* e = engine::Engine::Current();
  engine::Transform* t = transform();
  const engine::Vector3 from = t->position();
  const double start = e->time().time();
  const double until = start + FLY_TIME;
  for (;;) {
    float elapsed = static_cast<float>(e->time().time() - start);
    bool landed = e->time().time() >= until;
    t->localScale(engine::Vector3{engine::EaseValue(engine::Ease::OutQuad, std::min(elapsed / kPopTime, 1.f))});
    // Landing uses the exact target, so a late last frame cannot leave the coins short of it or
    // past it.
    t->position(landed ? m_TargetPos : PositionAt(from, elapsed));
    if (landed) break;
    co_await engine::WaitFrame{};
  }
  // The callback is moved out and the member cleared before the call, so it can not be run a
  // second time from the member.
  std::function<void()> done = std::move(m_OnFlyFinish);
  m_OnFlyFinish = nullptr;
  if (done) done();
  e->Destroy(gameObject());
}
