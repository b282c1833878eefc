/*
 * Helpers through which pages reach their widgets by path below a root object. A missing widget
 * gives a warning and a null or false result, and the setters accept null, so calls can be chained
 * without checks. The text, active and sprite setters write only when the value differs.
 */
#include "ui/PageWidgets.h"

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "data/TextSystem.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

namespace {
// Frame in which the confirm key was last taken; -1 stands for none, so the first press after a
// reset is accepted.
int64_t g_ConfirmTakenFrame = -1;
struct RegisterReset {
  RegisterReset() { engine::ResetRegistry::Register("PageWidgets", [] { g_ConfirmTakenFrame = -1; }); }
} g_RegisterReset;
}  // namespace

namespace pagewidgets {

engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  engine::Transform* t = root->transform()->Find(path);
  if (!t) {
    engine::Debug::LogWarning("UI", "page " + root->name() + " has no widget " + path);
    return nullptr;
  }
  return t->gameObject();
}

// Adds to subs only when the button exists. The blocking test runs at each click, not at binding;
// fn must not be empty, as calling an empty std::function throws.
bool BindClick(engine::GameObject* root, const std::string& path, std::function<void()> fn,
               std::vector<engine::Subscription>& subs) {
  auto* button = Get<engine::Button>(root, path);
  if (!button) return false;
  // While the game blocks input (a transition is running) taps do not reach the pages.
  subs.push_back(button->onClick.Subscribe([fn = std::move(fn)] {
    if (UIBlockOP::instance().isBlocking()) return;
    fn();
  }));
  return true;
}

void SetText(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

void SetTextKey(engine::GameObject* root, const std::string& path, const std::string& key) {
  // The key itself while no text table is loaded.
  SetText(Get<engine::Text>(root, path), TextSystem::isInstanceExist() ? TextSystem::instance().pGameText().GetData(key) : key);
}

void SetActive(engine::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

// An empty name clears the sprite and disables the image; a later name such as "coin" sets
// "Atlas/coin" and enables it again.
void SetAtlasSprite(engine::Image* image, const std::string& name) {
  if (!image) return;
  std::string path = name.empty() ? std::string() : "Atlas/" + name;
  if (image->sprite() != path) image->sprite(path);
  image->enabled(!name.empty());
}

// The first caller in a frame takes the press and later callers get false, so one press cannot
// confirm two pages.
bool TakeConfirmKey() {
  engine::Engine* e = engine::Engine::Current();
  engine::Input* in = engine::Input::Current();
  if (!e || !in) return false;
  if (!in->GetKeyDown(engine::Key::Space) && !in->GetKeyDown(engine::Key::Enter) && !in->GetKeyDown(engine::Key::Start)) {
    return false;
  }
  int64_t frame = e->time().frameCount();
  if (g_ConfirmTakenFrame == frame) return false;
  g_ConfirmTakenFrame = frame;
  return true;
}

}  // namespace pagewidgets
