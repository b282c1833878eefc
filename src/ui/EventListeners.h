// Input listeners: one small component per pointer event, each with one callback that receives
// the event and the object it sits on, so one handler can serve many buttons:
//   EventClickListener::Get(button)->onPointerClick = [this](auto&, engine::GameObject* go) { ... };
// Get(go) returns the listener already on the object or adds one (null for null). A click is not
// delivered while more than one finger touches the screen.
#pragma once

#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

template <class Self>
class EventListenerBase : public engine::Component {
 public:
  static Self* Get(engine::GameObject* go) {
    if (!go) return nullptr;
    Self* l = go->GetComponent<Self>();
    return l ? l : go->AddComponent<Self>();
  }
};

using PointerDelegate = std::function<void(engine::PointerEventData&, engine::GameObject*)>;
using BaseDelegate = std::function<void(engine::BaseEventData&, engine::GameObject*)>;

/// Clicks only. It also takes the down and up notifications (and drops them) so that the press
/// belongs to it and a click is delivered as a click.
class EventClickListener : public EventListenerBase<EventClickListener>,
                           public engine::IPointerClickHandler,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
 public:
  PointerDelegate onPointerClick;
  void OnPointerClick(engine::PointerEventData& e) override {
    engine::Input* in = engine::Input::Current();
    if (in && in->touchCount() > 1) return;  // a second finger: not a deliberate tap
    if (onPointerClick) onPointerClick(e, gameObject());
  }
  void OnPointerDown(engine::PointerEventData&) override {}
  void OnPointerUp(engine::PointerEventData&) override {}
};

class EventPointerUpListener : public EventListenerBase<EventPointerUpListener>, public engine::IPointerUpHandler {
 public:
  PointerDelegate onPointerUp;
  void OnPointerUp(engine::PointerEventData& e) override {
    if (onPointerUp) onPointerUp(e, gameObject());
  }
};

class EventPointerDownListener : public EventListenerBase<EventPointerDownListener>,
                                 public engine::IPointerDownHandler {
 public:
  PointerDelegate onPointerDown;
  void OnPointerDown(engine::PointerEventData& e) override {
    if (onPointerDown) onPointerDown(e, gameObject());
  }
};

class EventPointerEnterListener : public EventListenerBase<EventPointerEnterListener>,
                                  public engine::IPointerEnterHandler {
 public:
  PointerDelegate onPointerEnter;
  void OnPointerEnter(engine::PointerEventData& e) override {
    if (onPointerEnter) onPointerEnter(e, gameObject());
  }
};

class EventPointerExitListener : public EventListenerBase<EventPointerExitListener>,
                                 public engine::IPointerExitHandler {
 public:
  PointerDelegate onPointerExit;
  void OnPointerExit(engine::PointerEventData& e) override {
    if (onPointerExit) onPointerExit(e, gameObject());
  }
};

class EventDragListener : public EventListenerBase<EventDragListener>, public engine::IDragHandler {
 public:
  PointerDelegate onDrag;
  void OnDrag(engine::PointerEventData& e) override {
    if (onDrag) onDrag(e, gameObject());
  }
};

class EventBeginDragListener : public EventListenerBase<EventBeginDragListener>,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler {
 public:
  PointerDelegate onBeginDrag;
  void OnBeginDrag(engine::PointerEventData& e) override {
    if (onBeginDrag) onBeginDrag(e, gameObject());
  }
  /// The event system starts drags only on objects that take drag events.
  void OnDrag(engine::PointerEventData&) override {}
};

class EventEndDragListener : public EventListenerBase<EventEndDragListener>,
                             public engine::IEndDragHandler,
                             public engine::IDragHandler {
 public:
  PointerDelegate onEndDrag;
  void OnEndDrag(engine::PointerEventData& e) override {
    if (onEndDrag) onEndDrag(e, gameObject());
  }
  void OnDrag(engine::PointerEventData&) override {}
};

class EventSelectListener : public EventListenerBase<EventSelectListener>, public engine::ISelectHandler {
 public:
  BaseDelegate onSelect;
  void OnSelect(engine::BaseEventData& e) override {
    if (onSelect) onSelect(e, gameObject());
  }
};
