// PageWidgets: small helpers the pages use to bind their template's widgets by path and to keep
// them in step with the page's state: finding widgets (a missing one is logged once and the page
// carries on without it), button clicks, a pointer relay for plain images, texts from the game's
// text table, and the confirm key (Space/Enter) that desktop players press instead of tapping.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine

/// Sends pointer down/up on its object to two callbacks (the steering area).
class UIPointerRelay : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override {
    if (onDown) onDown();
  }
  void OnPointerUp(engine::PointerEventData&) override {
    if (onUp) onUp();
  }
  std::function<void()> onDown;
  std::function<void()> onUp;
};

namespace pagewidgets {

/// The object at `path` under `root` (active or not), or null with a warning naming the page.
engine::GameObject* Find(engine::GameObject* root, const std::string& path);
/// Component T on the object at `path`, or null with a warning.
template <class T>
T* Get(engine::GameObject* root, const std::string& path) {
  engine::GameObject* go = Find(root, path);
  T* c = go ? go->GetComponent<T>() : nullptr;
  if (go && !c) engine::Debug::LogWarning("UI", "widget " + path + " has no " + std::string(typeid(T).name()));
  return c;
}
/// Subscribes `fn` to the click of the Button at `path` (ignored while UIBlockOP blocks input);
/// false (logged) when there is none.
bool BindClick(engine::GameObject* root, const std::string& path, std::function<void()> fn,
               std::vector<engine::Subscription>& subs);
/// Sets a text only when it changed (text layout is redone on change).
void SetText(engine::Text* text, const std::string& value);
/// Sets the text at `path` from the text table's `key`.
void SetTextKey(engine::GameObject* root, const std::string& path, const std::string& key);
/// Shows or hides an object when its state differs.
void SetActive(engine::GameObject* go, bool active);
/// Points an image at a sprite of the atlas ("Atlas/" + name); "" hides the picture.
void SetAtlasSprite(engine::Image* image, const std::string& name);

/// True once per frame when Space, Enter or a pad's Start went down this frame and no other page used it yet;
/// the caller then acts on it. False without Input or an engine.
bool TakeConfirmKey();

}  // namespace pagewidgets
