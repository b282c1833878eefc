// OverlayCell: what the in-match overlays and coin effects share — building one from its
// "UICell/" template and putting it on screen over a point of the 3D world.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace overlaycell {

/// Builds "UICell/<name>" under `parent` (null: at the scene's top) at local scale 1 and local
/// position 0. When the template can not be built it logs and makes a bare object of that name,
/// so the overlay's own timing (lifetimes, callbacks) still runs, only unseen.
engine::GameObject* Instantiate(const std::string& name, engine::Transform* parent);

/// The rect transform of `go`, or null.
engine::RectTransform* RectOf(engine::GameObject* go);

/// The rect transform of `go`'s parent (the rect an overlay is placed in), or null.
engine::RectTransform* ParentRect(engine::GameObject* go);

/// Screen placement: projects `world` with the main camera and converts that screen point into
/// the local space of `into`; when both succeed, `widget`'s anchored position becomes that local
/// point raised by `lift` (UI units) and the result is true. Otherwise nothing moves.
bool PlaceOverWorldPoint(engine::RectTransform* widget, engine::RectTransform* into, const engine::Vector3& world,
                         engine::Vector2 lift = {0.f, 0.f});

/// The rect of the UI root surface, or null without a UI.
engine::RectTransform* UIRootRect();

/// The component `T` on the child at `path` below `go`, or null.
template <class T>
T* Find(engine::GameObject* go, const std::string& path) {
  if (!go) return nullptr;
  engine::Transform* t = go->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace overlaycell
