/*
 * Turns arrow and confirm keys into touches on page buttons. Each Update first ends the press
 * begun on the last one, then handles disabling and pointer use, offers the arrow to the pages
 * from the top down, collects the targets and places the focus before showing the ring. A confirm
 * key feeds a touch at the centre of the focused button. Targets are collected afresh instead of
 * being cached, so a button that was covered, hidden or made non-interactable loses the focus by
 * itself.
 */
#include "ui/UIKeyNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/PageWidgets.h"
#include "ui/UIComponent.h"
#include "ui/UIPageCore.h"

namespace {

struct ScreenBox {
  engine::Vector2 centre{0.f};
  float area = 0.f;
};

// Takes corners 0 and 2 as opposite: (100,200) and (300,260) give centre (200,230) and area 12000.
// Without a RectTransform the area is 0, which makes Targets skip the object.
ScreenBox BoxOf(engine::GameObject* go) {
  auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
  if (!rt) return {};
  auto c = rt->GetScreenCorners();
  engine::Vector2 size = c[2] - c[0];
  return {(c[0] + c[2]) * 0.5f, std::fabs(size.x * size.y)};
}

// The first enabled click handler decides: if it is a Selectable that is not interactable, the
// answer is false even when a later component also handles clicks.
bool HasClickHandler(engine::GameObject* go) {
  for (auto& c : go->components()) {
    if (dynamic_cast<engine::IPointerClickHandler*>(c.get()) && c->isActiveAndEnabled()) {
      if (auto* s = dynamic_cast<engine::Selectable*>(c.get()); s && !s->IsInteractable()) return false;
      return true;
    }
  }
  return false;
}

// An inactive object cuts off its whole subtree. A clickable one does not end the walk, so buttons
// nested inside it are found too.
void Collect(engine::Transform* t, std::vector<engine::GameObject*>& out) {
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  if (HasClickHandler(t->gameObject())) out.push_back(t->gameObject());
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

}  // namespace

std::vector<engine::GameObject*> UIKeyNavigator::Targets(const std::vector<UIPageCore*>& pages) const {
  std::vector<engine::GameObject*> found;
  for (UIPageCore* page : pages) {
    if (page && page->pVisible() && page->gameObject()) Collect(page->gameObject()->transform(), found);
  }
  engine::EventSystem* es = engine::EventSystem::Current();
  engine::Input* in = engine::Input::Current();
  if (!es || !in) return {};
  float screenArea = static_cast<float>(in->screenWidth()) * static_cast<float>(in->screenHeight());
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* go : found) {
    ScreenBox box = BoxOf(go);
    // On a 1920 by 1080 screen the limit is 1036800: a 1920 by 500 strip passes and a 1920 by 600
    // one does not.
    if (box.area <= 0.f || box.area > 0.5f * screenArea) continue;
    auto hits = es->RaycastAll(box.centre);
    if (hits.empty()) continue;
    engine::GameObject* owner = nullptr;
    // The front hit may be a child such as a label, so the owner of the click handler is compared
    // with the button, not the hit object.
    if (engine::FindHandler<engine::IPointerClickHandler>(hits.front().gameObject, &owner) && owner == go) out.push_back(go);
  }
  return out;
}

void UIKeyNavigator::Update(bool enabled, const std::function<std::vector<UIPageCore*>()>& pagesNow) {
  engine::Input* in = engine::Input::Current();
  if (!in) return;
  // Must come before the enabled check, or a press begun just before navigation was switched off
  // would never get its Ended phase.
  if (m_Pressing) {
    // The press went down last frame: lift it where it went down, so it is a click.
    in->FeedTouch(kKeyFinger, engine::TouchPhase::Ended, m_PressAt);
    m_Pressing = false;
  }
  if (!enabled) {
    m_Active = false;
    m_Focus = nullptr;
    HideRing();
    return;
  }
  // The mouse or a finger takes over: the ring goes until the next arrow press.
  for (int i = 0; i < in->touchCount(); ++i) {
    engine::Touch t = in->GetTouch(i);
    // The navigator's own finger is left out, since its press would otherwise put out the ring.
    // Only m_Active is cleared; m_Focus stays for the next arrow press.
    if (t.fingerId != kKeyFinger && t.fingerId != engine::Input::kStickFinger && t.phase == engine::TouchPhase::Began) {
      m_Active = false;
    }
  }
  engine::Vector2 dir(0.f);
  if (in->GetKeyDown(engine::Key::Left)) dir.x -= 1.f;
  if (in->GetKeyDown(engine::Key::Right)) dir.x += 1.f;
  if (in->GetKeyDown(engine::Key::Down)) dir.y -= 1.f;
  if (in->GetKeyDown(engine::Key::Up)) dir.y += 1.f;
  bool moved = dir != engine::Vector2(0.f);
  if (!moved && !m_Active) {
    // No ring to keep and no key to move it: nothing needs the pages or the buttons (finding
    // them hit-tests each one).
    HideRing();
    return;
  }
  const std::vector<UIPageCore*> pages = pagesNow();
  if (moved) {
    // The top page may take the keys itself; a modal page keeps them from the pages under it.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
      UIPageCore* page = *it;
      if (!page || !page->pVisible()) continue;
      if (page->OnNavigateKey(static_cast<int>(dir.x), static_cast<int>(dir.y))) {
        // The page used up the arrow, so the focus must not move as well, but the ring still comes
        // on.
        moved = false;
        m_Active = true;
        break;
      }
      if (page->pModal()) break;
    }
  }
  std::vector<engine::GameObject*> targets = Targets(pages);
  bool focusLive = m_Focus && std::find(targets.begin(), targets.end(), m_Focus.get()) != targets.end();
  // If the ring was off and the old focus is still a target, neither branch runs: that arrow press
  // only brings the ring back where it was.
  if (moved && m_Active && focusLive) {
    Move(dir, targets);
  } else if ((moved || m_Active) && !focusLive) {
    // First press, or the button in the ring went away (another page came up): the largest one.
    m_Focus = nullptr;
    float best = 0.f;
    for (engine::GameObject* go : targets) {
      float area = BoxOf(go).area;
      if (area > best) best = area, m_Focus = go;
    }
  }
  if (moved) m_Active = true;
  if (!m_Active || !m_Focus) {
    HideRing();
    return;
  }
  ShowRing(m_Focus.get());
  if (pagewidgets::TakeConfirmKey()) {
    m_PressAt = BoxOf(m_Focus.get()).centre;
    in->FeedTouch(kKeyFinger, engine::TouchPhase::Began, m_PressAt);
    m_Pressing = true;
  }
}

void UIKeyNavigator::Move(engine::Vector2 dir, const std::vector<engine::GameObject*>& targets) {
  engine::Vector2 from = BoxOf(m_Focus.get()).centre;
  float best = std::numeric_limits<float>::max();
  engine::GameObject* next = nullptr;
  for (engine::GameObject* go : targets) {
    if (go == m_Focus.get()) continue;
    engine::Vector2 d = BoxOf(go).centre - from;
    float along = d.x * dir.x + d.y * dir.y;
    // Skips buttons that are behind, level with, or no more than one unit ahead of the focus in
    // the pressed direction.
    if (along <= 1.f) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // Straight ahead wins over a nearer button far to the side.
    float score = along + 2.f * across;
    // Pressing right, a button 300 ahead and 0 across scores 300, while one 100 ahead and 120
    // across scores 340, so the first wins. On a tie the earlier target stays.
    if (score < best) best = score, next = go;
  }
  if (next) m_Focus = next;
}

void UIKeyNavigator::ShowRing(engine::GameObject* target) {
  if (!m_Ring) {
    engine::GameObject* go = UIComponent::CreateNewNode(target->transform());
    if (!go) return;
    go->name("KeyFocusRing");
    auto* img = go->AddComponent<engine::Image>();
    img->sprite("UI/focus_ring");
    img->m_Type = engine::ImageType::Sliced;
    img->m_Border = engine::Vector4(34.f, 34.f, 34.f, 34.f);
    // The ring lies over the button and reaches past its edges, where it would otherwise catch
    // touches meant for its neighbours.
    img->raycastTarget(false);
    m_Ring = go;
  }
  engine::GameObject* ring = m_Ring.get();
  if (ring->transform()->parent() != target->transform()) {
    ring->transform()->SetParent(target->transform(), false);
    ring->layer(target->layer());
  }
  if (auto* rt = dynamic_cast<engine::RectTransform*>(ring->transform())) {
    // Anchored to the button's corners and pushed out 14 on each side, so a 200 by 80 button gets
    // a 228 by 108 ring.
    rt->anchorMin(engine::Vector2(0.f, 0.f));
    rt->anchorMax(engine::Vector2(1.f, 1.f));
    rt->offsetMin(engine::Vector2(-14.f, -14.f));
    rt->offsetMax(engine::Vector2(14.f, 14.f));
  }
  ring->transform()->SetAsLastSibling();
  if (!ring->activeSelf()) ring->SetActive(true);
}

void UIKeyNavigator::HideRing() {
  if (m_Ring && m_Ring->activeSelf()) m_Ring->SetActive(false);
}
