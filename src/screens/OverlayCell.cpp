/*
 * Builds overlay objects from templates and positions them over world points. Each lookup passes
 * null through instead of failing, so results can be chained, but callers must check the last one.
 * Placement goes from world to screen to the target rect's local space, and the widget moves only
 * once both conversions have succeeded.
 */
#include "screens/OverlayCell.h"

#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "ui/UISystem.h"

namespace overlaycell {

engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent) {
  engine::GameObject* go = engine::InstantiateTemplate("UICell/" + name, parent);
  if (!go) {
    engine::Debug::LogError("UI", "Can not create UICell/" + name);
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    go = e->CreateGameObject(name, parent);
  }
  go->transform()->localScale(engine::Vector3{1.f});
  // A rect transform is reset through its anchored position; a plain transform has none and uses
  // its local position.
  if (engine::RectTransform* rt = RectOf(go)) {
    rt->anchoredPosition({0.f, 0.f});
  } else {
    go->transform()->localPosition(engine::Vector3{0.f});
  }
  return go;
}

engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

engine::RectTransform* ParentRect(engine::GameObject* go) {
  engine::Transform* parent = go ? go->transform()->parent() : nullptr;
  return parent ? dynamic_cast<engine::RectTransform*>(parent) : nullptr;
}

bool PlaceOverWorldPoint(engine::RectTransform* widget, engine::RectTransform* into, const engine::Vector3& world,
                         engine::Vector2 lift) {
  if (!widget || !into) return false;
  engine::Vector2 screen, local;
  if (!UISystem::WorldToScreen(world, screen)) return false;
  if (!into->ScreenToLocal(screen, local)) return false;
  widget->anchoredPosition(local + lift);
  return true;
}

engine::RectTransform* UIRootRect() {
  return UISystem::isInstanceExist() ? UISystem::instance().pUIRootRectTransform() : nullptr;
}

}  // namespace overlaycell
