/*
 * Stateless helpers that work on the objects handed to them and return quietly when given null.
 * The placement helpers build on each other: a fraction of a rect becomes a local point, then a
 * world point, and SetWorldInterPosition moves the rect by the distance still missing.
 */
#include "ui/Tools.h"

#include <algorithm>
#include <typeinfo>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpringPosition.h"

void Tools::SetActive(engine::GameObject* go, bool state, bool compatibilityMode) {
  if (!go) return;
  go->SetActive(state);
  if (!state || !compatibilityMode) return;
  engine::Transform* t = go->transform();
  for (engine::Transform* c : t->children()) {
    // One active child is enough to leave the whole set alone, so a choice already made among the
    // children is kept.
    if (c->gameObject()->activeSelf()) return;
  }
  // Walks a copy, because activating a child can run code that changes the child list.
  std::vector<engine::Transform*> kids = t->children();
  for (engine::Transform* c : kids) SetActive(c->gameObject(), true, true);
}

void Tools::Destroy(engine::Object* obj) {
  engine::Engine* e = engine::Engine::Current();
  if (!obj || !e) return;
  // A Transform stands for its object here, so passing one destroys the whole object, unlike other
  // components.
  if (auto* t = dynamic_cast<engine::Transform*>(obj)) {
    obj = t->gameObject();
  }
  // Detached first, so the parent no longer lists the object by the time Destroy is called.
  if (auto* go = dynamic_cast<engine::GameObject*>(obj)) go->transform()->SetParent(nullptr, true);
  e->Destroy(obj);
}

bool Tools::ConstrainTargetToOther(engine::RectTransform* target, engine::RectTransform* other, bool immediate) {
  if (!target || !other) return false;
  engine::Rect tr = target->rect(), orr = other->rect();
  // The range of positions that keeps target inside, for a target placed directly in other's
  // space. A target spanning -50 to 50 in an area from -200 to 200 gives -150 to 150, so x = 180
  // becomes 150. If target is the larger, lo exceeds hi and the left or bottom edges are lined up
  // instead.
  engine::Vector2 lo = orr.min() - tr.min(), hi = orr.max() - tr.max();
  engine::Vector3 pos = target->localPosition();
  engine::Vector3 want = pos;
  want.x = lo.x <= hi.x ? std::clamp(pos.x, lo.x, hi.x) : lo.x;
  want.y = lo.y <= hi.y ? std::clamp(pos.y, lo.y, hi.y) : lo.y;
  if (want == pos) return false;
  if (immediate) {
    target->localPosition(want);
    // A spring still running from an earlier call would pull the target away from the position
    // just set.
    if (auto* sp = target->gameObject()->GetComponent<engine::SpringPosition>()) sp->enabled(false);
  } else {
    engine::SpringPosition* sp = engine::SpringPosition::Begin(target->gameObject(), want, 13.f);
    sp->m_WorldSpace = false;
    sp->m_IgnoreTimeScale = true;
  }
  return true;
}

engine::Vector2 Tools::GetScreenSize() {
  engine::Engine* e = engine::Engine::Current();
  return e ? engine::Canvas::ScreenSize(*e) : engine::Vector2(0.f);
}

std::string Tools::GetFuncName(const engine::Object* obj, const std::string& method) {
  if (!obj) return "<null>";
  std::string type = typeid(*obj).name();
  if (auto pos = type.rfind('/'); pos != std::string::npos) type = type.substr(pos + 1);
  return method.empty() ? type : type + "/" + method;
}

engine::Shadow* Tools::GetEffectShadow(engine::GameObject* go, bool createIfNull) {
  if (!go) return nullptr;
  for (engine::Shadow* s : go->GetComponents<engine::Shadow>()) {
    // Classes derived from Shadow are found by GetComponents too; the exact type test passes them
    // over.
    if (typeid(*s) == typeid(engine::Shadow)) return s;
  }
  return createIfNull ? go->AddComponent<engine::Shadow>() : nullptr;
}

engine::Outline* Tools::GetEffectOutline(engine::GameObject* go, bool createIfNull) {
  if (!go) return nullptr;
  if (auto* o = go->GetComponent<engine::Outline>()) return o;
  return createIfNull ? go->AddComponent<engine::Outline>() : nullptr;
}

engine::Vector2 Tools::GetPivotToInterOffset_Simple(engine::RectTransform* rt, engine::Vector2 offset) {
  if (!rt) return engine::Vector2(0.f);
  engine::Rect r = rt->rect();
  // The rect's x and y are its lower-left corner measured from the pivot: with x = -100 and width
  // 200, fraction 1 gives 100.
  return {r.x + offset.x * r.width, r.y + offset.y * r.height};
}

engine::Vector2 Tools::GetWorldInterPosition(engine::RectTransform* rt, engine::Vector2 offset) {
  if (!rt) return engine::Vector2(0.f);
  // Brings the layout up to date first, so the rect and the transform read below are current.
  rt->ApplyLayoutFromRoot();
  engine::Vector2 local = GetPivotToInterOffset_Simple(rt, offset);
  engine::Vector3 w = rt->TransformPoint({local.x, local.y, 0.f});
  return {w.x, w.y};
}

void Tools::SetWorldInterPosition(engine::RectTransform* rt, engine::Vector2 offset, engine::Vector2 worldPos) {
  if (!rt) return;
  engine::Vector2 now = GetWorldInterPosition(rt, offset);
  engine::Vector3 p = rt->position();
  // Shifts by the difference between the wanted and the present point: at p.x = 10 with the point
  // at 30 and a goal of 50, the rect moves to 30.
  rt->position({p.x + worldPos.x - now.x, p.y + worldPos.y - now.y, p.z});
}
