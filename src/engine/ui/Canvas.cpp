#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/LiveSet.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
uint64_t g_EnableSerial = 0;
}

// [SECTION] Canvas

void Canvas::OnEnable() {
  m_EnableSerial = ++g_EnableSerial;
  LiveSet<Canvas>::Add(this);
}

void Canvas::OnDisable() { LiveSet<Canvas>::Remove(this); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.f;
  float s = scaler->ComputeScale(ScreenSize(root->engine()));
  return s > 1e-4f && std::isfinite(s) ? s : 1.f;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Vector2 Canvas::ScreenSize(Engine& engine) {
  if (Input* in = engine.system<Input>()) {
    return {static_cast<float>(std::max(1, in->screenWidth())), static_cast<float>(std::max(1, in->screenHeight()))};
  }
  return {1280.f, 720.f};
}

std::vector<Canvas*> Canvas::DrawOrder(Engine& engine) {
  std::vector<Canvas*> out;
  for (Canvas* c : LiveSet<Canvas>::items()) {
    if (&c->engine() == &engine && c->isActiveAndEnabled() && c->drawsOwnLayer()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->m_SortingOrder != b->m_SortingOrder) return a->m_SortingOrder < b->m_SortingOrder;
    return a->m_EnableSerial < b->m_EnableSerial;
  });
  return out;
}

namespace {
void CollectGraphics(const GameObject* go, const Canvas* self, std::vector<Graphic*>& out) {
  if (!go->activeInHierarchy()) return;
  if (Canvas* c = go->GetComponent<Canvas>(); c && c != self && c->enabled() && c->drawsOwnLayer()) return;
  for (Graphic* g : go->GetComponents<Graphic>()) {
    if (g->enabled()) out.push_back(g);
  }
  for (Transform* child : go->transform()->children()) CollectGraphics(child->gameObject(), self, out);
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  CollectGraphics(gameObject(), this, out);
  return out;
}

void Canvas::ForceUpdateCanvases(Engine& engine) {
  for (Canvas* c : LiveSet<Canvas>::items()) {
    if (&c->engine() != &engine || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    if (RectTransform* rt = c->rectTransform()) LayoutTree(*rt);
  }
}

bool GraphicRaycaster::CanvasTakesHits(const Canvas& canvas) {
  GraphicRaycaster* r = canvas.GetComponent<GraphicRaycaster>();
  return !r || r->enabled();
}

// [SECTION] CanvasScaler

float CanvasScaler::ComputeScale(Vector2 screen) const {
  if (m_UiScaleMode == ScaleMode::ConstantPixelSize) return m_ScaleFactor;
  Vector2 ref = m_ReferenceResolution;
  if (ref.x <= 0.f || ref.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  switch (m_ScreenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Averaged in log space so a match of 0.5 treats doubling and halving alike.
      float logW = std::log2(screen.x / ref.x);
      float logH = std::log2(screen.y / ref.y);
      float t = std::clamp(m_MatchWidthOrHeight, 0.f, 1.f);
      return std::exp2(logW + (logH - logW) * t);
    }
  }
}

// [SECTION] CanvasGroup

namespace {
template <class Fn>
void ForGroups(const GameObject* go, Fn&& fn) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->m_IgnoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* go) {
  float a = 1.f;
  ForGroups(go, [&](CanvasGroup& g) {
    a *= std::clamp(g.m_Alpha, 0.f, 1.f);
    return true;
  });
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go) {
  bool ok = true;
  ForGroups(go, [&](CanvasGroup& g) {
    if (!g.m_Interactable) ok = false;
    return ok;
  });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* go) {
  bool ok = true;
  ForGroups(go, [&](CanvasGroup& g) {
    if (!g.m_BlocksRaycasts) ok = false;
    return ok;
  });
  return ok;
}

}  // namespace engine
