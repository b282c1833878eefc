#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/input/Input.h"
#include "engine/render/LiveSet.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutVersion.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
uint64_t g_EnableSerial = 0;
int g_PassDepth = 0;
uint64_t g_PassSerial = 0, g_NextPass = 0;
uint64_t g_LaidOutVersion = 1;
uint64_t g_OwnCanvasVersion = 1;  // moves whenever a rect's own canvas changes
}  // namespace

UiPassScope::UiPassScope() {
  if (g_PassDepth++ == 0) g_PassSerial = ++g_NextPass;
}
UiPassScope::~UiPassScope() {
  if (--g_PassDepth == 0) g_PassSerial = 0;
}
uint64_t UiPassScope::Current() { return g_PassSerial; }

// [SECTION] Canvas

void Canvas::OnEnable() {
  HitTestVersion::Bump();
  transform()->MarkUiNode();
  m_EnableSerial = ++g_EnableSerial;
  LiveSet<Canvas>::Add(this);
  rectTransform();
}

void Canvas::OnDisable() {
  HitTestVersion::Bump();
  LiveSet<Canvas>::Remove(this);
  if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt && rt->m_OwnCanvas == this) SetOwnCanvas(*rt, nullptr);
}

void Canvas::SetOwnCanvas(RectTransform& rt, Canvas* canvas) {
  if (rt.m_OwnCanvas == canvas) return;
  rt.m_OwnCanvas = canvas;
  ++g_OwnCanvasVersion;
}

void Canvas::KeepChainCurrent() const {
  // Both answers read only the chain of parents and which rects hold a canvas.
  const uint64_t structure = engine().structureVersion();
  if (m_Chain.structure == structure && m_Chain.owners == g_OwnCanvasVersion) return;
  RectTransform* rt = OwnRect();
  bool isRoot = true;
  if (rt) {
    for (RectTransform* p = rt->ParentRectTransform(); p; p = p->ParentRectTransform()) {
      if (p->m_OwnCanvas) {
        isRoot = false;
        break;
      }
    }
  }
  Canvas* root = rt ? rt->RootCanvasOfChain() : nullptr;
  m_Chain = {structure, g_OwnCanvasVersion, isRoot, root ? root : const_cast<Canvas*>(this)};
}

bool Canvas::isRootCanvas() const {
  KeepChainCurrent();
  return m_Chain.isRoot;
}

Canvas* Canvas::rootCanvas() const {
  KeepChainCurrent();
  return m_Chain.root;
}

Vector2 Canvas::screenSize() const {
  if (!m_Input) m_Input = engine().system<Input>();
  if (!m_Input) return {1280.f, 720.f};
  return {static_cast<float>(std::max(1, m_Input->screenWidth())), static_cast<float>(std::max(1, m_Input->screenHeight()))};
}

float Canvas::scaleFactor() const {
  if (g_PassSerial != 0 && m_PassSerial == g_PassSerial) return m_PassScale;
  float s = ComputeScaleFactor();
  if (g_PassSerial != 0) {
    m_PassSerial = g_PassSerial;
    m_PassScale = s;
  }
  return s;
}

float Canvas::ComputeScaleFactor() const {
  Canvas* root = rootCanvas();
  CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.f;
  float s = scaler->ComputeScale(root->screenSize());
  return s > 1e-4f && std::isfinite(s) ? s : 1.f;
}

RectTransform* Canvas::OwnRect() const {
  // The same transform of the same type as last time is the same answer (no type search).
  Transform* t = transform();
  const std::type_info* type = t ? &typeid(*t) : nullptr;
  if (t != m_RectSeen || type != m_RectType) {
    m_RectSeen = t;
    m_RectType = type;
    m_Rect = dynamic_cast<RectTransform*>(t);
  }
  return m_Rect;
}

RectTransform* Canvas::rectTransform() const {
  RectTransform* rt = OwnRect();
  // The rect transform may have replaced the plain one after this canvas was enabled.
  if (rt && isActiveAndEnabled() && rt->m_OwnCanvas != this) SetOwnCanvas(*rt, const_cast<Canvas*>(this));
  return rt;
}

Vector2 Canvas::ScreenSize(Engine& engine) {
  if (Input* in = engine.system<Input>()) {
    return {static_cast<float>(std::max(1, in->screenWidth())), static_cast<float>(std::max(1, in->screenHeight()))};
  }
  return {1280.f, 720.f};
}

std::vector<Canvas*> Canvas::DrawOrder(Engine& engine) {
  std::vector<Canvas*> out;
  for (Canvas* c : LiveSet<Canvas>::items()) {
    if (&c->engine() != &engine || !c->isActiveAndEnabled()) continue;
    c->rectTransform();
    if (c->drawsOwnLayer()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->m_SortingOrder != b->m_SortingOrder) return a->m_SortingOrder < b->m_SortingOrder;
    return a->m_EnableSerial < b->m_EnableSerial;
  });
  return out;
}

// The walk over the canvas's objects finds graphics and groups by type, which costs a type
// check per component; it is recorded as a list of steps and replayed while the engine's
// UI structure version stays the same (no object in the UI's trees made, destroyed, moved,
// (de)activated, no component added, removed, enabled or disabled). Replaying reads every value
// that may change without that (enabled flags, group alpha and blocking, nested canvases'
// sorting) as the walk itself does.
void Canvas::KeepWalkCurrent() const {
  const uint64_t version = engine().uiStructureVersion();
  if (m_WalkVersion == version) return;
  m_Walk.clear();
  RecordWalk(gameObject());
  m_WalkVersion = version;
}

void Canvas::RecordWalk(const GameObject* go) const {
  if (!go->activeInHierarchy()) return;
  size_t nested = m_Walk.size();
  auto* rt = dynamic_cast<const RectTransform*>(go->transform());
  if (Canvas* c = rt ? rt->ownCanvas() : nullptr; c && c != this) m_Walk.push_back({WalkStep::Kind::Nested, c, 0});
  m_Walk.push_back({WalkStep::Kind::Enter, nullptr, 0});
  // The object's graphics go after its groups; they wait at the end of the shared list meanwhile.
  const size_t first = m_RecordGraphics.size();
  for (auto& comp : go->components()) {
    Component* c = comp.get();
    if (auto* g = dynamic_cast<Graphic*>(c)) {
      m_RecordGraphics.push_back(g);
    } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
      m_Walk.push_back({WalkStep::Kind::Group, group, 0});
    }
  }
  for (size_t i = first; i < m_RecordGraphics.size(); ++i) m_Walk.push_back({WalkStep::Kind::Draw, m_RecordGraphics[i], 0});
  m_RecordGraphics.resize(first);
  for (Transform* child : go->transform()->children()) RecordWalk(child->gameObject());
  m_Walk.push_back({WalkStep::Kind::Leave, nullptr, 0});
  if (m_Walk[nested].kind == WalkStep::Kind::Nested) m_Walk[nested].skipTo = static_cast<uint32_t>(m_Walk.size());
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  // The groups above this canvas count too.
  const Transform* parent = transform()->parent();
  float alpha = parent ? CanvasGroup::GroupAlpha(parent->gameObject()) : 1.f;
  bool blocks = parent ? CanvasGroup::GroupsBlockRaycasts(parent->gameObject()) : true;
  KeepWalkCurrent();
  struct State {
    float alpha;
    bool blocks;
  };
  std::vector<State> stack;
  for (size_t i = 0; i < m_Walk.size(); ++i) {
    const WalkStep& s = m_Walk[i];
    switch (s.kind) {
      case WalkStep::Kind::Nested:
        if (static_cast<const Canvas*>(s.what)->drawsOwnLayer()) i = s.skipTo - 1;
        break;
      case WalkStep::Kind::Enter:
        stack.push_back({alpha, blocks});
        break;
      case WalkStep::Kind::Group: {
        const auto* group = static_cast<const CanvasGroup*>(s.what);
        if (!group->enabled()) break;
        float a = std::clamp(group->m_Alpha, 0.f, 1.f);
        alpha = group->ignoreParentGroups() ? a : alpha * a;
        blocks = (group->ignoreParentGroups() ? true : blocks) && group->blocksRaycasts();
        break;
      }
      case WalkStep::Kind::Draw: {
        auto* g = static_cast<Graphic*>(s.what);
        if (!g->enabled()) break;
        g->SetPassGroupState(alpha, blocks);
        out.push_back(g);
        break;
      }
      case WalkStep::Kind::Leave:
        alpha = stack.back().alpha;
        blocks = stack.back().blocks;
        stack.pop_back();
        break;
    }
  }
  return out;
}

void Canvas::RaycastTargetsInDrawOrder(std::vector<Graphic*>& out) const {
  out.clear();
  // The same walk as GraphicsInDrawOrder, keeping only whether the groups block.
  const Transform* parent = transform()->parent();
  bool blocks = parent ? CanvasGroup::GroupsBlockRaycasts(parent->gameObject()) : true;
  KeepWalkCurrent();
  m_BlocksStack.clear();
  for (size_t i = 0; i < m_Walk.size(); ++i) {
    const WalkStep& s = m_Walk[i];
    switch (s.kind) {
      case WalkStep::Kind::Nested:
        if (static_cast<const Canvas*>(s.what)->drawsOwnLayer()) i = s.skipTo - 1;
        break;
      case WalkStep::Kind::Enter:
        m_BlocksStack.push_back(blocks);
        break;
      case WalkStep::Kind::Group: {
        const auto* group = static_cast<const CanvasGroup*>(s.what);
        if (group->enabled()) blocks = (group->ignoreParentGroups() ? true : blocks) && group->blocksRaycasts();
        break;
      }
      case WalkStep::Kind::Draw: {
        auto* g = static_cast<Graphic*>(s.what);
        if (blocks && g->enabled() && g->raycastTarget()) out.push_back(g);
        break;
      }
      case WalkStep::Kind::Leave:
        blocks = m_BlocksStack.back();
        m_BlocksStack.pop_back();
        break;
    }
  }
}

void Canvas::ForceUpdateCanvases(Engine& engine) {
  UiPassScope pass;
  for (Canvas* c : LiveSet<Canvas>::items()) {
    if (&c->engine() != &engine || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    RectTransform* rt = c->rectTransform();
    LaidOut now{LayoutVersion::Current(), engine.uiStructureVersion(), c->screenSize(), c->scaleFactor()};
    if (!rt) {
      // Nothing to lay out, but its graphics are placed by its size and scale.
      if (now.screen != c->m_LaidOut.screen || now.scale != c->m_LaidOut.scale) ++g_LaidOutVersion;
      c->m_LaidOut = now;
      continue;
    }
    if (now == c->m_LaidOut) continue;
    ++g_LaidOutVersion;
    LayoutTree(*rt);
    // A pass that moved something (a group placing its children, a fitter sizing its rect) may
    // leave work for the next one: only a pass that changed nothing marks the canvas current.
    if (LayoutVersion::Current() != now.layout || engine.uiStructureVersion() != now.structure) now.layout = 0;
    c->m_LaidOut = now;
  }
}

uint64_t Canvas::LaidOutVersion() { return g_LaidOutVersion; }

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
    const GameObject* owner = t->gameObject();
    // Most objects have no group: the kept first answer says so without a list.
    if (!owner->GetComponent<CanvasGroup>()) continue;
    for (CanvasGroup* g : owner->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->ignoreParentGroups()) return;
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
    if (!g.blocksRaycasts()) ok = false;
    return ok;
  });
  return ok;
}

}  // namespace engine
