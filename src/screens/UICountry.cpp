/*
 * Keeps name labels over their bots and arranges them as one group. Each label runs CorFollow from
 * Start; in a frame that draws the UI the first one to run calls ArrangeAll, and the shared
 * s_ArrangedFrame keeps the others from repeating it. ArrangeAll first puts the labels on their
 * own points to measure them, then applies the lift and alpha that LabelLayout returns.
 */
#include "screens/UICountry.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/UiRenderPass.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "screens/LabelLayout.h"
#include "screens/OverlayCell.h"
#include "screens/UIPMain.h"
#include "ui/UIPBlankRoot.h"
#include "util/Utf16.h"

UICountry* UICountry::ShowCountryAndName(engine::GameObject* root, const CountryAndPlayerName& c,
                                         const engine::Vector3& offset) {
  engine::GameObject* go = overlaycell::Instantiate("UICountry", UIPBlankRoot::RootTransform());
  if (!go) return nullptr;
  auto* label = go->AddComponent<UICountry>();
  label->m_ImgFlag = overlaycell::Find<engine::Image>(go, "ImgFlag");
  label->m_TxtPlayerName = overlaycell::Find<engine::Text>(go, "TxtPlayerName");
  label->m_Root = root;
  label->m_Offset = OffsetForName(c.playerName, offset);
  if (label->m_ImgFlag) {
    const Sprite* flag = GameConfig::GetSprite(c.flagSprite);
    if (flag) label->m_ImgFlag->sprite(flag->path);
    label->m_ImgFlag->enabled(flag != nullptr);  // no flag picture: no white square either
  }
  if (label->m_TxtPlayerName) label->m_TxtPlayerName->text(c.playerName);
  // The layout fades and hides the label through this group.
  auto* group = go->GetComponent<engine::CanvasGroup>();
  if (!group) group = go->AddComponent<engine::CanvasGroup>();
  // The label is display only, so taps on it reach whatever lies beneath.
  group->blocksRaycasts(false);
  group->interactable(false);
  return label;
}

engine::Vector3 UICountry::OffsetForName(const std::string& playerName, const engine::Vector3& offset) {
  size_t units = util::Utf16Length(playerName);
  engine::Vector3 o = offset;
  // Length is counted in UTF-16 units, so a character outside the basic plane counts as two. From
  // x = 0, a name of 6 units gets -0.5, one of 7 to 10 gets -1, and one of 11 or more stays at 0.
  if (units < 7) {
    o.x -= 0.5f;
  } else if (units <= 10) {
    o.x -= 1.f;
  }
  return o;
}

void UICountry::Show() { transform()->localScale(engine::Vector3{1.f}); }
// Hiding goes through the scale because ArrangeAll rewrites the group's alpha; the object stays
// active and its coroutine goes on.
void UICountry::Hide() { transform()->localScale(engine::Vector3{0.f}); }

int64_t UICountry::s_ArrangedFrame = -1;

void UICountry::Start() {
  m_RectTransform = overlaycell::RectOf(gameObject());
  StartRoutine(CorFollow());
}

engine::Routine UICountry::CorFollow() {
  while (m_Root && m_Root->activeInHierarchy()) {
    engine::Engine* e = engine::Engine::Current();
    // Where the labels go only shows on screen: a run that draws nothing (headless) skips it.
    if (e->time().frameCount() != s_ArrangedFrame && engine::UiRenderPass::Draws(*e)) ArrangeAll();
    co_await engine::WaitFrame{};
  }
  // Reached once the root is gone or inactive; a root that is activated again later does not get
  // this label back.
  engine::Engine::Current()->Destroy(gameObject());
}

engine::Vector3 UICountry::WorldPoint() const { return m_Root->transform()->position() + m_Offset; }

bool UICountry::PlaceAt(float lift) {
  if (!m_RectTransform) return false;
  engine::RectTransform* into = overlaycell::UIRootRect();
  // Starts from the world point on each call, so a second call replaces the first placement and
  // lifts do not add up.
  if (!overlaycell::PlaceOverWorldPoint(m_RectTransform, into, WorldPoint())) return false;
  if (lift != 0.f) {
    // The lift is in screen pixels; the label moves in its parent's units.
    engine::Rect r = into->screenRect();
    // Example: a parent 1000 units high that covers 500 pixels gives 0.5 pixels per unit, so a
    // lift of 20 pixels moves the label 40 units.
    float pxPerUnit = into->rect().height > 0.f ? r.height / into->rect().height : 1.f;
    if (pxPerUnit > 0.f) m_RectTransform->anchoredPosition(m_RectTransform->anchoredPosition() + engine::Vector2{0.f, lift / pxPerUnit});
  }
  return true;
}

void UICountry::ArrangeAll() {
  engine::Engine* e = engine::Engine::Current();
  engine::Transform* root = e ? UIPBlankRoot::RootTransform() : nullptr;
  if (!root) return;
  s_ArrangedFrame = e->time().frameCount();
  engine::Camera* cam = engine::Camera::main();
  std::vector<UICountry*> labels;
  std::vector<LabelLayout::Label> wanted;
  for (engine::Transform* child : root->children()) {
    auto* label = child->gameObject()->GetComponent<UICountry>();
    if (!label || !label->m_Root || !label->m_Root->activeInHierarchy()) continue;
    // ArrangeAll may reach a label whose Start has not run yet, so the rect is fetched here too.
    if (!label->m_RectTransform) label->m_RectTransform = overlaycell::RectOf(label->gameObject());
    // First on its ball's own point: that is where it wants to be.
    if (!label->PlaceAt(0.f)) continue;
    // Without a main camera all labels count as equally near.
    float distance = cam ? engine::math::Distance(label->WorldPoint(), cam->transform()->position()) : 0.f;
    // Both lists grow together: entry i of labels, wanted and places must mean the same label in
    // the loop below. A label skipped above keeps its previous lift and alpha.
    labels.push_back(label);
    wanted.push_back({label->m_RectTransform->screenRect(), distance});
  }
  UIPMain* main = UISystem::isInstanceExist() ? UISystem::instance().GetUIPage<UIPMain>() : nullptr;
  std::vector<engine::Rect> counters = main && main->pVisible() ? main->CounterRects() : std::vector<engine::Rect>{};
  std::vector<LabelLayout::Place> places = LabelLayout::Arrange(wanted, counters);
  for (size_t i = 0; i < labels.size(); ++i) {
    UICountry* label = labels[i];
    label->m_Lift = places[i].lift;
    label->m_Alpha = places[i].alpha;
    // With no lift the label already stands in the right place from the first pass.
    if (label->m_Lift != 0.f) label->PlaceAt(label->m_Lift);
    if (auto* group = label->GetComponent<engine::CanvasGroup>()) group->alpha(label->m_Alpha);
  }
}
