/*
 * Turns a widget path into touches on Input and runs the engine so that they take effect. Click
 * resolves the path, takes the widget's centre, asks the EventSystem what lies there, and sends
 * the touch only if the widget or one of its descendants is on top. Each touch phase is followed
 * by a frame, so no two phases share one.
 */
#include "engine/ui/UiDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr const char* kTag = "UiDriver";
}

// For "UIPMain/Panel/BtnPlay", first is "UIPMain" and rest is "Panel/BtnPlay". Root objects are
// tried before deeper ones, and an inactive match does not end the search.
GameObject* UiDriver::Find(const std::string& path) const {
  auto slash = path.find('/');
  std::string first = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  for (GameObject* go : m_Engine.AllObjects()) {
    if (go->transform()->parent()) continue;
    GameObject* found = nullptr;
    if (go->name() == first) {
      if (rest.empty()) found = go;
      else if (Transform* t = go->transform()->Find(rest)) found = t->gameObject();
    }
    if (!found) {
      if (Transform* t = go->transform()->Find(path)) found = t->gameObject();
    }
    if (found && found->activeInHierarchy()) return found;
  }
  // Then any object with the first step's name (pages live deeper, under the UI root).
  for (GameObject* go : m_Engine.AllObjects()) {
    if (go->name() != first || !go->activeInHierarchy()) continue;
    if (rest.empty()) return go;
    if (Transform* t = go->transform()->Find(rest); t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

Vector2 UiDriver::CenterOf(GameObject* go) const {
  if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
    auto c = rt->GetScreenCorners();
    // The midpoint of two opposite corners: (0, 0) and (100, 50) give (50, 25).
    return (c[0] + c[2]) * 0.5f;
  }
  Vector3 p = go->transform()->position();
  return {p.x, p.y};
}

bool UiDriver::Click(const std::string& path) {
  GameObject* go = Find(path);
  if (!go) {
    Debug::LogError(kTag, "No active widget at \"" + path + "\"");
    return false;
  }
  Vector2 at = CenterOf(go);
  if (EventSystem* es = m_Engine.system<EventSystem>()) {
    auto hits = es->RaycastAll(at);
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
    // A hit on a descendant counts, since a button's label may be the topmost graphic.
    if (!top || !(top == go || top->transform()->IsChildOf(go->transform()))) {
      Debug::LogError(kTag, "\"" + path + "\" is covered at its centre by " +
                                (top ? "\"" + top->transform()->HierarchyPath() + "\"" : std::string("nothing that catches pointers")));
      return false;
    }
  } else {
    Debug::LogError(kTag, "No EventSystem: nothing can be clicked");
    return false;
  }
  ClickAt(at);
  return true;
}

void UiDriver::ClickAt(Vector2 screen) {
  Input* in = m_Engine.system<Input>();
  if (!in) return;
  in->FeedTouch(fingerId, TouchPhase::Began, screen);
  Step();
  in->FeedTouch(fingerId, TouchPhase::Ended, screen);
  Step();
}

void UiDriver::Drag(Vector2 from, Vector2 to, int steps) {
  Input* in = m_Engine.system<Input>();
  if (!in) return;
  // Keeps the division below valid and guarantees one move. With 4 steps from x = 0 to 100, the
  // moves land on 25, 50, 75 and 100; press and release add two more frames.
  if (steps < 1) steps = 1;
  in->FeedTouch(fingerId, TouchPhase::Began, from);
  Step();
  for (int i = 1; i <= steps; ++i) {
    in->FeedTouch(fingerId, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Step();
  }
  in->FeedTouch(fingerId, TouchPhase::Ended, to);
  Step();
}

void UiDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) m_Engine.Frame(m_Dt);
}

}  // namespace engine
