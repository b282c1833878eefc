/*
 * Builds the coin prize on the front root page and moves it with one tween sequence. Create does
 * all the set-up and returns null when the root page, the engine or the template is missing. The
 * sequence does not remove the object when it ends; DoDestroy does that.
 */
#include "screens/UICoinEffectInChest.h"

#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "screens/UIPBlankRootFront.h"

UICoinEffectInChest* UICoinEffectInChest::Create(const engine::Vector3& uiTargetPos, int coin,
                                                 std::function<void()> /*onFlyFinish*/) {
  GameConfig::PlayGameSound("Wow", 0.f);
  engine::Transform* parent = UIPBlankRootFront::RootTransform();
  engine::Engine* e = engine::Engine::Current();
  if (!parent || !e) return nullptr;
  engine::GameObject* go = engine::InstantiateTemplate("UICell/UICoinEffectInChest", parent);
  if (!go) {
    engine::Debug::LogError("UI", "Can not create UICell/UICoinEffectInChest");
    return nullptr;
  }
  auto* fx = go->AddComponent<UICoinEffectInChest>();
  fx->m_RectTransform = dynamic_cast<engine::RectTransform*>(go->transform());
  if (engine::Transform* t = go->transform()->Find("ImgLight")) fx->m_ImgLightEffect = t->gameObject()->GetComponent<engine::Image>();
  if (engine::Transform* t = go->transform()->Find("TxtCoin")) fx->m_TxtCoin = t->gameObject()->GetComponent<engine::Text>();
  go->transform()->localScale(engine::Vector3(0.3f));
  if (fx->m_RectTransform) fx->m_RectTransform->anchoredPosition({0.f, 0.f});
  // Set after the anchor, so the world position wins; the anchored position read below is then the
  // target in the parent's units.
  go->transform()->position(uiTargetPos);
  fx->m_CoinNum = coin;
  if (fx->m_TxtCoin) fx->m_TxtCoin->text("+" + std::to_string(coin));

  engine::RectTransform* rt = fx->m_RectTransform;
  if (rt) {
    float startY = rt->anchoredPosition().y;
    // Both accessors carry the whole anchored position, so each target repeats the same x to keep
    // the motion vertical.
    auto getY = [rt] { return rt->anchoredPosition(); };
    auto setY = [rt](engine::Vector2 v) { rt->anchoredPosition(v); };
    float x = rt->anchoredPosition().x;
    fx->m_Sequence = engine::Tween::NewSequence();
    // The targets are absolute. With startY 100 the prize goes up to 330, down to -150 and back to
    // -50, in 0.85 s altogether. The scale runs alongside from 0.3 to 1.5 and ends 0.05 s earlier.
    fx->m_Sequence.Append(engine::Tween::AnchorPos(getY, setY, {x, startY + 230.f}, 0.3f, go).SetEase(engine::Ease::OutCubic))
        .Append(engine::Tween::AnchorPos(getY, setY, {x, startY - 250.f}, 0.35f, go).SetEase(engine::Ease::InCubic))
        .Append(engine::Tween::AnchorPos(getY, setY, {x, startY - 150.f}, 0.2f, go).SetEase(engine::Ease::OutCubic))
        .Insert(0.f, engine::Tween::Scale(go->transform(), 1.5f, 0.8f));
    fx->m_Sequence.SetTarget(go);
  }
  return fx;
}

void UICoinEffectInChest::DoDestroy() {
  // The tween setters hold a raw RectTransform pointer, so the tweens are stopped before the
  // object is destroyed.
  if (m_Sequence) m_Sequence.Kill();
  engine::Tween::KillAll(gameObject());
  if (engine::Engine* e = engine::Engine::Current()) e->Destroy(gameObject());
}
