/*
 * Pops a coin amount up at a world point and carries it to the object it follows. Start sets up
 * tweens for the scale and for m_Progress; CorFly turns the progress into a point on the way each
 * frame and ends the effect at 1.
 */
#include "screens/UIGetCoinEffect.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "screens/OverlayCell.h"
#include "ui/UIPBlankRoot.h"

namespace {
float Weight(int coin) { return coin < 0 ? 0.f : std::min(static_cast<float>(coin) / 80.f, 1.f); }
}  // namespace

float UIGetCoinEffect::PopScale(int coin) { return 1.f + 0.4f * Weight(coin); }
float UIGetCoinEffect::SettleScale(int coin) { return 0.5f + 0.4f * Weight(coin); }

UIGetCoinEffect* UIGetCoinEffect::Create(int coin, const engine::Vector3& worldPos, engine::GameObject* follow) {
  engine::GameObject* go = overlaycell::Instantiate("UIGetCoinEffect", UIPBlankRoot::RootTransform());
  if (!go) return nullptr;
  auto* fx = go->AddComponent<UIGetCoinEffect>();
  fx->m_TxtCoin = overlaycell::Find<engine::Text>(go, "TxtCoin");
  fx->m_CanvasGroup = go->GetComponent<engine::CanvasGroup>();
  if (fx->m_TxtCoin) fx->m_TxtCoin->text("+" + std::to_string(coin));
  fx->m_CoinNum = coin;
  fx->m_WorldPos = worldPos;
  fx->m_Follow = follow;
  return fx;
}

void UIGetCoinEffect::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  engine::GameObject* go = gameObject();
  engine::Transform* t = go->transform();
  t->localScale(engine::Vector3{0.f});
  engine::Tween::Scale(t, PopScale(m_CoinNum), 0.3f);
  // Starts 0.1 s after the pop ends and shares its delay and length with the flight below, so both
  // finish at 1.1 s.
  engine::Tween::Scale(t, SettleScale(m_CoinNum), 0.7f).SetDelay(0.4f);
  engine::Tween::Float([this] { return m_Progress; }, [this](float p) { m_Progress = p; }, 1.f, 0.7f, go)
      .SetEase(engine::Ease::InOutCubic)
      .SetDelay(0.4f);
  StartRoutine(CorFly());
}

engine::Routine UIGetCoinEffect::CorFly() {
  engine::RectTransform* into = overlaycell::ParentRect(gameObject());
  for (;;) {
    // Read anew each frame, so a moving target is followed. If it is gone, the start point stands
    // in and the effect still runs to its end.
    engine::Vector3 target = m_Follow ? m_Follow->transform()->position() : m_WorldPos;
    engine::Vector3 point = m_WorldPos + (target - m_WorldPos) * std::clamp(m_Progress, 0.f, 1.f);
    overlaycell::PlaceOverWorldPoint(m_RectTransform, into, point);
    // Tested after placing, so the last position is the target itself.
    if (m_Progress >= 1.f) break;
    co_await engine::WaitFrame{};
  }
  engine::Tween::KillAll(gameObject());
  engine::Engine::Current()->Destroy(gameObject());
}
