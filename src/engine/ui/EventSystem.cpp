/*
 * Turns the frame's touches into pointer events on UI objects and keeps track of the selected
 * object. BeginFrame matches each touch to a stored PointerEventData and passes it to Press, Move
 * or Release, which all find the object under the pointer through TopHit and then call the
 * handlers. TopHit relies on Raycast, which keeps both its last hits and a front-to-back list of
 * targets, reusing them while the version numbers they were made from hold. Handlers can change
 * the UI, so the steps that run them clear m_LaidOutThisFrame to make the next hit test apply
 * layout again.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HitTestVersion.h"
#include "engine/ui/LayoutVersion.h"

namespace engine {

EventSystem* EventSystem::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  EventSystem* es = Current();
  return es && es->IsPointerOverUI(pointerId);
}

// Returns a copy, whereas Raycast returns a reference to m_Hits that the next cast may overwrite.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) { return Raycast(screen, true); }

EventSystem::HitInputs EventSystem::HitInputsNow(Vector2 screen) const {
  return {screen,
          LayoutVersion::Current(),
          m_Engine.uiStructureVersion(),
          Canvas::LaidOutVersion(),
          HitTestVersion::Current()};
}

const std::vector<RaycastResult>& EventSystem::Raycast(Vector2 screen, bool layout) {
  // Opened before the layout so that layout and hit test share one pass and each canvas's scale is
  // worked out once for both.
  UiPassScope pass;
  if (layout) Canvas::ForceUpdateCanvases(m_Engine);
  // Only answers found right after a layout are kept and given again: then the canvases' sizes
  // and scales are those their last pass saw (Canvas::LaidOutVersion moves when they differ).
  const HitInputs inputs = HitInputsNow(screen);
  if (layout && m_HitsKept && inputs == m_HitInputs) return m_Hits;
  m_Hits.clear();
  // Which graphics can take a pointer, and in what order, moves only with the UI's structure and
  // the target fields; where they are (poses, layout, sizes) is tested below every time.
  if (m_TargetsStructure != inputs.structure || m_TargetsFields != HitTestVersion::Targets()) {
    m_FrontToBack.clear();
    std::vector<Canvas*> canvases = Canvas::DrawOrder(m_Engine);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
      if (!GraphicRaycaster::CanvasTakesHits(**it)) continue;
      (*it)->RaycastTargetsInDrawOrder(m_Targets);
      // Both levels are reversed: with canvas A drawing a1, a2 and B above it drawing b1, b2, the
      // list becomes b2, b1, a2, a1. That is why the first hit is the top-most one.
      m_FrontToBack.insert(m_FrontToBack.end(), m_Targets.rbegin(), m_Targets.rend());
    }
    m_TargetsStructure = inputs.structure;
    m_TargetsFields = HitTestVersion::Targets();
  }
  for (Graphic* g : m_FrontToBack) {
    if (g->Raycast(screen)) m_Hits.push_back({g, g->gameObject()});
  }
  m_HitInputs = inputs;
  // The versions are read again because testing the graphics may itself move one; the hits then
  // belong to no single state and are not kept.
  m_HitsKept = layout && HitInputsNow(screen) == inputs;
  return m_Hits;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
  // BeginFrame's answer for this frame wins. Only a mouse with no entry there is tested on the
  // spot, at its present position.
  if (auto it = m_Over.find(pointerId); it != m_Over.end()) return it->second;
  if (pointerId == Input::kMouseFinger) {
    if (Input* in = m_Engine.system<Input>()) return !RaycastAll(in->mousePosition()).empty();
  }
  return false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  GameObject* old = m_Selected.get();
  if (old == go) return;
  // Stored before any handler runs, so a handler that asks for the selection already sees the new
  // one. Deselect reaches disabled components too, while select needs an active and enabled one.
  m_Selected = go;
  BaseEventData e;
  e.eventSystem = this;
  e.selectedObject = go;
  if (old) {
    for (auto& c : old->components()) {
      if (auto* h = dynamic_cast<IDeselectHandler*>(c.get())) h->OnDeselect(e);
    }
  }
  if (go) {
    for (auto& c : go->components()) {
      if (auto* h = dynamic_cast<ISelectHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnSelect(e);
    }
  }
}

// Moving from Panel/A/Icon to Panel/B exits Icon and A, then enters B; Panel is shared and hears
// nothing. With `now` null there is no shared object, so the exits run up to the root.
void EventSystem::UpdateEnter(PointerEventData& e, GameObject* now) {
  GameObject* was = e.pointerEnter.get();
  if (was == now) return;
  // Exit goes up from the old object to (not including) the first object both chains share.
  auto shared = [](GameObject* a, GameObject* b) -> Transform* {
    for (Transform* t = a ? a->transform() : nullptr; t; t = t->parent()) {
      if (b && (t == b->transform() || b->transform()->IsChildOf(t))) return t;
    }
    return nullptr;
  };
  Transform* common = shared(was, now);
  for (Transform* t = was ? was->transform() : nullptr; t && t != common; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (auto* h = dynamic_cast<IPointerExitHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnPointerExit(e);
    }
  }
  // Changed between the two loops: exit handlers still see the old object in the event, enter
  // handlers see the new one.
  e.pointerEnter = now;
  for (Transform* t = now ? now->transform() : nullptr; t && t != common; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (auto* h = dynamic_cast<IPointerEnterHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnPointerEnter(e);
    }
  }
}

void EventSystem::BeginFrame() {
  Input* in = m_Engine.system<Input>();
  m_Over.clear();
  m_LaidOutThisFrame = false;
  if (!in) return;
  std::vector<int> seen;
  for (int i = 0; i < in->touchCount(); ++i) {
    Touch t = in->GetTouch(i);
    seen.push_back(t.fingerId);
    auto found = m_Pointers.find(t.fingerId);
    // A touch first met in a later phase is pressed as well, then goes on below to its Move or
    // Release in the same frame. Its delta is zero, as its position was just stored.
    if (t.phase == TouchPhase::Began || found == m_Pointers.end()) {
      if (found != m_Pointers.end()) Release(found->second, true);  // a lost release
      PointerEventData e;
      e.pointerId = t.fingerId;
      e.position = t.position;
      e.pressPosition = t.position;
      e.clickTime = static_cast<float>(m_Engine.time().realtimeSinceStartup());
      // Press must work on the stored event, not on the local `e`, because later frames read the
      // press and drag objects it fills in.
      PointerEventData& slot = m_Pointers[t.fingerId] = e;
      Press(slot);
      found = m_Pointers.find(t.fingerId);
      if (t.phase == TouchPhase::Began) {
        m_Over[t.fingerId] = bool(slot.pointerCurrentRaycast);
        continue;
      }
    }
    PointerEventData& e = found->second;
    e.delta = t.position - e.position;
    e.position = t.position;
    if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
      Move(e);
      m_Over[t.fingerId] = bool(e.pointerCurrentRaycast);
    } else {
      Release(e, t.phase == TouchPhase::Canceled);
      // Release clears pointerEnter but leaves pointerCurrentRaycast, so for this frame the
      // pointer still reports whether it was lifted over UI.
      m_Over[t.fingerId] = bool(e.pointerCurrentRaycast);
      m_Pointers.erase(t.fingerId);
    }
  }
  // Pointers that vanished without an end (focus lost) end as canceled.
  for (auto it = m_Pointers.begin(); it != m_Pointers.end();) {
    if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      Release(it->second, true);
      it = m_Pointers.erase(it);
    } else {
      ++it;
    }
  }
}


GameObject* EventSystem::TopHit(Vector2 p) {
  // The frame's layout is applied once, before the first pointer is tested.
  const auto& hits = Raycast(p, !m_LaidOutThisFrame);
  m_LaidOutThisFrame = true;
  return hits.empty() ? nullptr : hits.front().gameObject;
}

void EventSystem::Press(PointerEventData& e) {
  GameObject* hit = TopHit(e.position);
  e.pointerCurrentRaycast = hit;
  e.eligibleForClick = true;
  e.dragging = false;
  GameObject* owner = nullptr;
  IPointerDownHandler* down = FindHandler<IPointerDownHandler>(hit, &owner);
  // The press belongs to whoever takes down or click events.
  GameObject* clickOwner = nullptr;
  FindHandler<IPointerClickHandler>(hit, &clickOwner);
  // A down handler's object takes precedence over the click handler's. Release compares this
  // object with the click owner it finds then.
  e.pointerPress = down ? owner : clickOwner;
  GameObject* dragOwner = nullptr;
  FindHandler<IDragHandler>(hit, &dragOwner);
  e.pointerDrag = dragOwner;
  e.eventSystem = this;
  UpdateEnter(e, hit);
  // A press selects what it lands on (or nothing): an input field loses focus elsewhere.
  GameObject* selectOwner = nullptr;
  FindHandler<ISelectHandler>(hit, &selectOwner);
  // Selection changes before the down handlers run, so they find the new selection in the event.
  SetSelectedGameObject(selectOwner);
  e.selectedObject = m_Selected;
  if (down) ExecuteAll<IPointerDownHandler>(owner, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  m_LaidOutThisFrame = false;  // a handler may have changed the pages
}

void EventSystem::Move(PointerEventData& e) {
  e.pointerCurrentRaycast = TopHit(e.position);
  UpdateEnter(e, e.pointerCurrentRaycast.get());
  GameObject* drag = e.pointerDrag.get();
  if (!drag) return;
  if (!e.dragging) {
    // Measured from the press position, not per frame: with a threshold of 10, moving 6 and then 6
    // more the same way starts the drag on the second step.
    if (glm::length(e.position - e.pressPosition) < dragThreshold) return;
    e.dragging = true;
    ExecuteHierarchy<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    // A drag taken by another object (a scrolling list under a button) cancels the click.
    if (e.pointerPress.get() != drag) {
      if (GameObject* press = e.pointerPress.get()) {
        ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      }
      // The up event has just been sent, so clearing this keeps Release from sending a second one,
      // and with it any click.
      e.pointerPress = nullptr;
      e.eligibleForClick = false;
    }
  }
  if (e.delta != Vector2(0.f)) {
    // Read again because the begin-drag and up handlers have run since `drag` was fetched.
    if (GameObject* d = e.pointerDrag.get()) {
      ExecuteHierarchy<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
    }
    m_LaidOutThisFrame = false;
  }
}

// Handlers run in a fixed order: up, click, end of drag, then exit. A canceled pointer still gets
// all of these but the click, so pressed or dragged objects can reset themselves.
void EventSystem::Release(PointerEventData& e, bool canceled) {
  GameObject* hit = TopHit(e.position);
  e.pointerCurrentRaycast = hit;
  if (GameObject* press = e.pointerPress.get()) {
    ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickOwner = nullptr;
    IPointerClickHandler* click = FindHandler<IPointerClickHandler>(hit, &clickOwner);
    // The click goes out only if the click owner under the release point is the object that was
    // pressed; sliding off a button before lifting gives none.
    if (!canceled && e.eligibleForClick && click && clickOwner == press) {
      ExecuteAll<IPointerClickHandler>(clickOwner, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
  }
  if (e.dragging) {
    if (GameObject* d = e.pointerDrag.get()) {
      ExecuteHierarchy<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
  }
  // A lifted finger is over nothing any more.
  UpdateEnter(e, nullptr);
  e.dragging = false;
  e.pointerPress = nullptr;
  e.pointerDrag = nullptr;
  m_LaidOutThisFrame = false;
}

}  // namespace engine
