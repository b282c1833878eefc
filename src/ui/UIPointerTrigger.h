// UIPointerTrigger: the pointer and selection events of a widget's own object, handed to a
// subclass as one call per event. Enter and down count only when the pointer was not already
// over / pressing the object, exit and up only after them (mIsOver, mIsPressed), so a repeated
// report plays nothing twice. The base of the widgets that play something on an event
// (PlaySound, PlayTween). Main thread only.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

class UIPointerTrigger : public engine::Component,
                         public engine::IPointerClickHandler,
                         public engine::IPointerEnterHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::ISelectHandler,
                         public engine::IDeselectHandler {
 public:
  enum class PointerEvent { Click, Enter, Exit, Down, Up, Select, Deselect };

  bool mIsOver = false, mIsPressed = false;

  void OnPointerClick(engine::PointerEventData&) override { OnPointerEvent(PointerEvent::Click); }
  void OnPointerEnter(engine::PointerEventData&) override { Edge(mIsOver, true, PointerEvent::Enter); }
  void OnPointerExit(engine::PointerEventData&) override { Edge(mIsOver, false, PointerEvent::Exit); }
  void OnPointerDown(engine::PointerEventData&) override { Edge(mIsPressed, true, PointerEvent::Down); }
  void OnPointerUp(engine::PointerEventData&) override { Edge(mIsPressed, false, PointerEvent::Up); }
  void OnSelect(engine::BaseEventData&) override { OnPointerEvent(PointerEvent::Select); }
  void OnDeselect(engine::BaseEventData&) override { OnPointerEvent(PointerEvent::Deselect); }

 protected:
  /// One event that counts (see above).
  virtual void OnPointerEvent(PointerEvent e) = 0;

 private:
  void Edge(bool& state, bool to, PointerEvent e) {
    if (state == to) return;
    state = to;
    OnPointerEvent(e);
  }
};
