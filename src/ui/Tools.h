// Tools: class-wide helpers of the widgets — activation (with the compatibility mode that wakes
// a subtree whose children are all off), components, destruction, keeping one rect inside
// another, the screen size, shadow and outline effects.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "ui/RTInterPos.h"

namespace engine {
class RectTransform;
class Shadow;
class Outline;
}  // namespace engine

class Tools {
 public:
  static constexpr const char* UI_LAYER_ANAME = "UI";

  static bool GetActive(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static bool GetActive(const engine::Component* c) { return c && c->isActiveAndEnabled(); }
  /// Activates or deactivates; activating with the compatibility mode also activates, by the
  /// same rule, the children of an object none of whose direct children is active.
  static void SetActive(engine::GameObject* go, bool state, bool compatibilityMode = false);
  static void SetActiveSelf(engine::GameObject* go, bool state) {
    if (go) go->SetActive(state);
  }
  template <class T>
  static T* AddMissingComponent(engine::GameObject* go) {
    if (!go) return nullptr;
    T* c = go->GetComponent<T>();
    return c ? c : go->AddComponent<T>();
  }
  template <class T>
  static T* FindInParents(engine::GameObject* go) {
    return go ? go->GetComponentInParent<T>() : nullptr;
  }
  /// Destroys an object (a component's object is left alone; pass the object for that).
  static void Destroy(engine::Object* obj);
  /// Clamps `target` inside `other` (local x, y); immediate, or by a spring of strength 13.
  /// True when it had to move.
  static bool ConstrainTargetToOther(engine::RectTransform* target, engine::RectTransform* other, bool immediate);
  static engine::Vector2 GetScreenSize();
  /// The local point (origin at the pivot) at fractions `offset` of the rect.
  static engine::Vector2 GetPivotToInterOffset_Simple(engine::RectTransform* rt, engine::Vector2 offset);
  /// That point in world space (x, y).
  static engine::Vector2 GetWorldInterPosition(engine::RectTransform* rt, engine::Vector2 offset);
  /// Moves the rect so that point lands on `worldPos` (x, y; z kept).
  static void SetWorldInterPosition(engine::RectTransform* rt, engine::Vector2 offset, engine::Vector2 worldPos);
  static engine::Vector2 GetWorldPosition(engine::RectTransform* rt, RTInterPos p) {
    return GetWorldInterPosition(rt, RTInterOffset(p));
  }
  static void SetWorldPosition(engine::RectTransform* rt, RTInterPos p, engine::Vector2 worldPos) {
    SetWorldInterPosition(rt, RTInterOffset(p), worldPos);
  }
  /// "TypeName/method" of an object ("<null>" for none).
  static std::string GetFuncName(const engine::Object* obj, const std::string& method = "");
  /// The plain shadow (not an outline) on `go`, added when missing and asked for.
  static engine::Shadow* GetEffectShadow(engine::GameObject* go, bool createIfNull);
  static engine::Outline* GetEffectOutline(engine::GameObject* go, bool createIfNull);
};
