// EventSystem: turns touches (and the left mouse button, which Input reports as a touch) into
// pointer events on UI objects.
//
// Each frame (BeginFrame, after Input sampled the frame) every pointer is hit-tested against the
// canvases front to back: higher sortingOrder first, and inside a canvas later-drawn graphics
// first. A graphic is hit when it is active, enabled, a raycastTarget, its CanvasGroups block
// raycasts and the point is inside its rect. The event goes to the first object from the hit
// graphic upward that has an enabled handler component for it:
//   down on press; up and click on release (click only when released over the object pressed,
//   and not after a drag that moved to another handler); begin-drag once a pressed pointer
//   moved dragThreshold pixels, drag each frame it moves, end-drag on release; enter when a
//   touch goes down on or slides onto an object, exit when it slides off or lifts. A press
//   selects the nearest ISelectHandler above the hit (or clears the selection).
// Handlers are components that also derive from the I...Handler interfaces. Positions are
// screen pixels (origin bottom-left). The selected object (focused input field) is kept here.
// A hit test after the frame's layout keeps its answer for the next one at the same point while
// nothing it reads changed (a held finger over pages that stand still): the layout's and the
// UI's structure versions, the canvases' sizes and the rects' poses and hit test fields
// (HitTestVersion) are compared, each moved by the engine where the change happens. When only
// poses or sizes moved, the kept list of canvases and their targets is tested again as it is.
// Works the same with or without a GL context. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;

class EventSystem;

/// What every UI event carries.
struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  /// The object selected when the event was sent.
  Ref<GameObject> selectedObject;
};

struct PointerEventData : BaseEventData {
  int pointerId = 0;
  Vector2 position{0.f};
  Vector2 delta{0.f};
  Vector2 pressPosition{0.f};
  bool dragging = false;
  bool eligibleForClick = false;
  /// The graphic hit now, the object that took the press, the one being dragged.
  Ref<GameObject> pointerCurrentRaycast;
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerDrag;
  /// The object the pointer is over (for enter/exit).
  Ref<GameObject> pointerEnter;
  float clickTime = 0.f;  // unscaled seconds of the press
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& e) = 0;
};
/// Told when the event system's selection leaves the object (input fields end their edit).
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& e) = 0;
};

struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
};

class EventSystem : public EngineSystem {
 public:
  explicit EventSystem(Engine& engine) : m_Engine(engine) {}

  /// The current engine's event system, or null.
  static EventSystem* Current();

  void BeginFrame() override;

  /// Every graphic under a screen point, front-most first (layout is applied first).
  std::vector<RaycastResult> RaycastAll(Vector2 screen);
  /// True when the pointer (a touch's fingerId, or Input::kMouseFinger for the mouse) is over a
  /// UI graphic that catches pointers: for pointers down this frame, where they were at the start
  /// of the frame; the mouse with no button down is tested where it is now; any other id is over
  /// nothing.
  bool IsPointerOverUI(int pointerId = -1);
  /// The class-wide form, on the current engine.
  static bool IsPointerOverGameObject(int pointerId = -1);

  GameObject* currentSelectedGameObject() const { return m_Selected.get(); }
  /// Selects an object (null to clear): the old one's IDeselectHandlers and the new one's
  /// ISelectHandlers are told.
  void SetSelectedGameObject(GameObject* go);

  /// Pixels a pressed pointer moves before a drag begins.
  float dragThreshold = 10.f;

 private:
  /// The hits at `screen` (m_Hits, until the next call), laid out first when `layout`.
  const std::vector<RaycastResult>& Raycast(Vector2 screen, bool layout);
  GameObject* TopHit(Vector2 screen);
  void Press(PointerEventData& e);
  void Move(PointerEventData& e);
  void Release(PointerEventData& e, bool canceled);
  /// Sends exit/enter when the object under the pointer changed (null: the pointer left).
  void UpdateEnter(PointerEventData& e, GameObject* now);

  Engine& m_Engine;
  std::map<int, PointerEventData> m_Pointers;
  std::map<int, bool> m_Over;  // pointers down this frame: over UI?
  Ref<GameObject> m_Selected;
  bool m_LaidOutThisFrame = false;
  std::vector<Graphic*> m_Targets;  // Raycast's, kept for its capacity
  /// What the last hit test after a layout read; while it holds, m_Hits is its answer.
  struct HitInputs {
    Vector2 screen{0.f};
    uint64_t layout = 0, structure = 0, canvases = 0, fields = 0;
    bool operator==(const HitInputs&) const = default;
  };
  HitInputs HitInputsNow(Vector2 screen) const;
  HitInputs m_HitInputs;
  bool m_HitsKept = false;
  std::vector<RaycastResult> m_Hits;
  /// The graphics that can take a pointer, front-most first, while the UI's structure and the
  /// hit test's target fields (HitTestVersion::Targets) stay as they were when it was made.
  std::vector<Graphic*> m_FrontToBack;
  uint64_t m_TargetsStructure = 0, m_TargetsFields = 0;
};

/// First enabled component from `go` upward implementing handler H, with its object.
template <class H>
H* FindHandler(GameObject* go, GameObject** owner = nullptr) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) {
        if (owner) *owner = t->gameObject();
        return h;
      }
    }
  }
  return nullptr;
}

/// Calls `fn` on every enabled component of `go` implementing handler H; the number called.
/// The list is taken first so a handler may add or remove components.
template <class H, class Fn>
int ExecuteAll(GameObject* go, Fn&& fn) {
  if (!go) return 0;
  std::vector<Ref<Component>> found;
  for (auto& c : go->components()) {
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) found.emplace_back(c.get());
  }
  int n = 0;
  for (auto& r : found) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<H*>(c));
    ++n;
  }
  return n;
}

/// ExecuteAll on the owner of the first handler H from `go` upward; the owner, or null.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
  GameObject* owner = nullptr;
  if (!FindHandler<H>(go, &owner)) return nullptr;
  ExecuteAll<H>(owner, std::forward<Fn>(fn));
  return owner;
}

}  // namespace engine
