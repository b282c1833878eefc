#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

size_t detail::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

namespace {
Engine* g_Current = nullptr;

struct ResetEntry {
  std::string key;
  std::function<void()> fn;
};
std::vector<ResetEntry>& Resets() {
  static std::vector<ResetEntry> r;
  return r;
}
std::mutex& ResetMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void ResetRegistry::Register(const std::string& key, std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(ResetMutex());
  for (auto& e : Resets()) {
    if (e.key == key) return;
  }
  Resets().push_back({key, std::move(fn)});
}

void ResetRegistry::RunAll() {
  std::vector<ResetEntry> copy;
  {
    std::lock_guard<std::mutex> lock(ResetMutex());
    copy = Resets();
  }
  for (auto& e : copy) e.fn();
}

Engine::Engine(EngineOptions options) : m_Random(options.seed), m_Routines(m_Time) {
  m_Time.fixedDeltaTime(options.fixedDeltaTime);
  m_Scenes.push_back({0, "Main"});
  m_PreviousCurrent = g_Current;
  g_Current = this;
}

Engine::~Engine() {
  DestroyAllObjects();
  m_Routines.StopAll();
  // Systems go in reverse order of registration: later systems may use earlier ones.
  while (!m_Systems.empty()) m_Systems.pop_back();
  if (g_Current == this) g_Current = m_PreviousCurrent;
}

Engine* Engine::Current() { return g_Current; }

// [SECTION] Objects

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = go.get();
  raw->m_Scene = m_ActiveScene;
  m_Objects.push_back(std::move(go));
  auto t = std::make_unique<Transform>();
  raw->m_Transform = t.get();
  t->m_GameObject = raw;
  raw->m_Components.push_back(std::move(t));
  raw->ComponentsChanged();
  StructureChanged(false);  // a new root without components; SetParent counts the rest
  if (parent) raw->m_Transform->SetParent(parent, false);
  return raw;
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  if (dynamic_cast<Transform*>(object)) {
    Debug::LogError("Engine", "Destroying the transform component is not allowed; destroy the GameObject");
    return;
  }
  if (delaySeconds > 0.f) {
    const double at = m_Time.time() + delaySeconds;
    if (m_Delayed.empty() || at < m_DelayedFirstDue) m_DelayedFirstDue = at;
    m_Delayed.push_back({at, Ref<Object>(object)});
    return;
  }
  if (object->m_DestroyPending) return;
  object->m_DestroyPending = true;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // The subtree goes too; mark it so lookups skip it for the rest of the frame.
    std::vector<Transform*> stack(go->transform()->children().begin(), go->transform()->children().end());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject()->m_DestroyPending = true;
      for (Transform* c : t->children()) stack.push_back(c);
    }
  }
  m_PendingDestroys.push_back(Ref<Object>(object));
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform()->parent()) {
    Debug::LogWarning("Engine", "DontDestroyOnLoad only works for root GameObjects: " + object->name());
    return;
  }
  std::function<void(GameObject*)> mark = [&](GameObject* g) {
    g->m_Scene = kPersistentScene;
    for (Transform* c : g->transform()->children()) mark(c->gameObject());
  };
  mark(object);
}

std::vector<GameObject*> Engine::RootObjects(SceneId scene) const {
  std::vector<GameObject*> out;
  for (auto& go : m_Objects) {
    if (go->m_Scene == scene && !go->transform()->parent()) out.push_back(go.get());
  }
  return out;
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(m_Objects.size());
  for (auto& go : m_Objects) out.push_back(go.get());
  return out;
}

void Engine::ReleaseAwake(GameObject* root) {
  if (m_AwakeHold > 0) --m_AwakeHold;
  if (m_AwakeHold == 0 && root) root->RefreshActive();
}

void Engine::RegisterComponent(Component* c) {
  if (dynamic_cast<Transform*>(c)) return;  // transforms have no behaviour
  c->m_Slot = m_Updatables.size();
  m_Updatables.push_back(c);
  ++m_LiveVersion;
}

void Engine::ApplyLiveState(Component* c) {
  GameObject* go = c->m_GameObject;
  if (c->m_Destroyed || m_AwakeHold > 0) return;
  bool active = go->m_ActiveInHierarchy;
  if (active && !c->m_Awoken) {
    c->m_Awoken = true;
    c->Awake();
    if (c->m_Destroyed || go->m_DestroyPending) return;
  }
  bool shouldLive = active && c->m_Enabled && c->m_Awoken;
  if (shouldLive && !c->m_Live) {
    c->m_Live = true;
    ++m_LiveVersion;
    if (c->m_Started) JoinPhaseLists(c);
    c->OnEnable();
    QueueStart(c);
  } else if (!shouldLive && c->m_Live) {
    c->m_Live = false;
    ++m_LiveVersion;
    c->OnDisable();
  }
  if (!active) m_Routines.StopAllOwnedBy(c);
}

void Engine::QueueStart(Component* c) {
  if (c->m_Started || c->m_StartQueued || c->m_Slot == SIZE_MAX) return;
  c->m_StartQueued = true;
  m_PendingStarts.push_back(Ref<Component>(c));
}

void Engine::RunPendingStarts() {
  // Start may create components that need Start too: loop until none are left.
  while (!m_PendingStarts.empty()) {
    auto pending = std::move(m_PendingStarts);
    m_PendingStarts.clear();
    for (auto& ref : pending) {
      Component* c = ref.get();
      if (!c) continue;
      c->m_StartQueued = false;
      if (c->m_Started || !c->m_Live || c->m_Destroyed) continue;
      c->m_Started = true;
      ++m_LiveVersion;
      JoinPhaseLists(c);
      c->Start();
    }
  }
}

template <class Fn>
void Engine::ForEachLive(Fn&& fn, uint8_t skipEmpty) {
  size_t n = m_Updatables.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m_Updatables[i];
    if (!c || !c->m_Live || !c->m_Started || c->m_Destroyed || (c->m_EmptyHooks & skipEmpty)) continue;
    fn(c);
  }
}

// Most components have nothing to do in a given hook (UI widgets, renderers, colliders) or are
// not live; walking the whole update list three times a frame to find the few that do cost more
// than the calls. The list of those that do is kept instead, in update-list order, and changed
// where a component joins it rather than made again: a component joins when it turns live and
// started (mostly a new one, whose slot is the last), and leaves at the next compaction after it
// turned dead or showed its hook empty (until then the pass checks and passes over it).
void Engine::JoinPhaseLists(Component* c) {
  if (c->m_Slot == SIZE_MAX) return;
  const auto slot = static_cast<uint32_t>(c->m_Slot);
  for (PhaseList* list : {&m_FixedUpdateList, &m_UpdateList, &m_LateUpdateList}) {
    if (c->m_EmptyHooks & list->hook) continue;
    auto& slots = list->slots;
    auto at = slots.empty() || slots.back() < slot ? slots.end() : std::lower_bound(slots.begin(), slots.end(), slot);
    if (at == slots.end() || *at != slot) slots.insert(at, slot);
  }
}

void Engine::CompactPhaseList(PhaseList& list) {
  auto due = [&](uint32_t i) {
    const Component* c = i < m_Updatables.size() ? m_Updatables[i] : nullptr;
    return c && c->m_Live && c->m_Started && !c->m_Destroyed && !(c->m_EmptyHooks & list.hook);
  };
  list.slots.erase(std::remove_if(list.slots.begin(), list.slots.end(), [&](uint32_t i) { return !due(i); }),
                   list.slots.end());
  list.stale = false;
}

template <class Fn>
void Engine::ForEachInPhase(Fn&& fn, PhaseList& list) {
  if (list.stale) CompactPhaseList(list);
  const uint8_t hook = list.hook;
  const uint64_t version = m_LiveVersion;
  for (size_t k = 0; k < list.slots.size(); ++k) {
    const size_t i = list.slots[k];
    Component* c = m_Updatables[i];
    if (c && c->m_Live && c->m_Started && !c->m_Destroyed && !(c->m_EmptyHooks & hook)) {
      fn(c);
      if (c->m_EmptyHooks & hook) list.stale = true;  // learnt that its hook is empty: leave it out next time
    } else {
      list.stale = true;
    }
    if (m_LiveVersion != version) {
      // Something turned live or dead mid-pass: a component after this one may be due now.
      const size_t n = m_Updatables.size();
      for (size_t j = i + 1; j < n; ++j) {
        Component* d = m_Updatables[j];
        if (!d || !d->m_Live || !d->m_Started || d->m_Destroyed || (d->m_EmptyHooks & hook)) continue;
        fn(d);
      }
      list.stale = true;  // the calls above may have shown hooks empty
      return;
    }
  }
}

// [SECTION] Destruction

void Engine::DestroyComponentNow(Component* c) {
  if (c->m_Destroyed) return;
  if (c->m_Live) {
    c->m_Live = false;
    c->OnDisable();
  }
  m_Routines.StopAllOwnedBy(c);
  if (c->m_Awoken) c->OnDestroy();
  m_Routines.StopAllOwnedBy(c);  // OnDestroy must not leave routines behind
  c->m_Destroyed = true;
  ++m_LiveVersion;
  if (c->m_GameObject) c->m_GameObject->ComponentsChanged();
  StructureChanged(c->m_GameObject ? c->m_GameObject->transform() : nullptr);
  if (c->m_Slot != SIZE_MAX && c->m_Slot < m_Updatables.size()) {
    m_Updatables[c->m_Slot] = nullptr;
    m_UpdateListDirty = true;
  }
  c->m_Slot = SIZE_MAX;
}

void Engine::StructureChanged(const Transform* at) { StructureChanged(!at || at->InUiTree()); }

void Engine::DestroyNow(GameObject* go) {
  StructureChanged(go->transform());
  // Children first, so a parent's OnDestroy still sees a consistent (childless) tree.
  while (!go->transform()->children().empty()) {
    DestroyNow(go->transform()->children().back()->gameObject());
  }
  for (auto it = go->m_Components.rbegin(); it != go->m_Components.rend(); ++it) DestroyComponentNow(it->get());
  if (Transform* parent = go->transform()->parent()) {
    auto& siblings = parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), go->transform()), siblings.end());
    go->transform()->m_Parent = nullptr;
  }
  auto it = std::find_if(m_Objects.begin(), m_Objects.end(), [&](const auto& p) { return p.get() == go; });
  if (it != m_Objects.end()) {
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_Objects.erase(it);
    owned.reset();
  }
}

void Engine::ProcessDestroys() {
  // Most frames nothing in the delayed list is due yet: it is looked through only when its
  // earliest entry is.
  if (!m_Delayed.empty() && m_DelayedFirstDue <= m_Time.time()) {
    double now = m_Time.time();
    std::vector<Delayed> keep;
    std::vector<Ref<Object>> due;
    for (auto& d : m_Delayed) {
      if (d.at <= now) {
        due.push_back(d.object);
      } else {
        if (keep.empty() || d.at < m_DelayedFirstDue) m_DelayedFirstDue = d.at;
        keep.push_back(d);
      }
    }
    m_Delayed = std::move(keep);
    for (auto& r : due) Destroy(r.get());
  }
  // Destroy callbacks may ask for more destruction: loop until the list is empty.
  while (!m_PendingDestroys.empty()) {
    auto pending = std::move(m_PendingDestroys);
    m_PendingDestroys.clear();
    for (auto& ref : pending) {
      Object* o = ref.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        GameObject* owner = c->m_GameObject;
        DestroyComponentNow(c);
        auto& list = owner->m_Components;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }), list.end());
        owner->ComponentsChanged();
        StructureChanged(owner->transform());
      }
    }
  }
  if (m_UpdateListDirty) CompactUpdateList();
}

void Engine::CompactUpdateList() {
  // The phase lists follow their components to the new slots (order kept) and the dead drop
  // out: their components are read before the update list moves.
  PhaseList* lists[] = {&m_FixedUpdateList, &m_UpdateList, &m_LateUpdateList};
  for (PhaseList* list : lists) {
    for (uint32_t& i : list->slots) {
      Component* c = m_Updatables[i];
      i = c ? static_cast<uint32_t>(m_PhaseKeep.size()) : UINT32_MAX;
      if (c) m_PhaseKeep.push_back(c);
    }
  }
  size_t w = 0;
  for (size_t r = 0; r < m_Updatables.size(); ++r) {
    if (Component* c = m_Updatables[r]) {
      c->m_Slot = w;
      m_Updatables[w++] = c;
    }
  }
  m_Updatables.resize(w);
  for (PhaseList* list : lists) {
    size_t kept = 0;
    for (uint32_t k : list->slots) {
      if (k != UINT32_MAX) list->slots[kept++] = static_cast<uint32_t>(m_PhaseKeep[k]->m_Slot);
    }
    list->slots.resize(kept);
    list->stale = true;
  }
  m_PhaseKeep.clear();
  m_UpdateListDirty = false;
  ++m_LiveVersion;  // the slots moved
}

void Engine::DestroyAllObjects() {
  for (GameObject* go : RootObjects(kPersistentScene)) Destroy(go);
  for (auto& s : m_Scenes) {
    for (GameObject* go : RootObjects(s.id)) Destroy(go);
  }
  for (auto& go : m_Objects) {
    if (!go->transform()->parent()) Destroy(go.get());
  }
  ProcessDestroys();
  m_Delayed.clear();
}

// [SECTION] Scenes

SceneId Engine::CreateScene(const std::string& name) {
  SceneId id = m_NextScene++;
  m_Scenes.push_back({id, name});
  return id;
}

const std::string& Engine::SceneName(SceneId id) const {
  static const std::string kPersistentName = "DontDestroyOnLoad";
  static const std::string kNone;
  if (id == kPersistentScene) return kPersistentName;
  for (auto& s : m_Scenes) {
    if (s.id == id) return s.name;
  }
  return kNone;
}

void Engine::UnloadScene(SceneId id) {
  for (GameObject* go : RootObjects(id)) Destroy(go);
  if (id != 0) {
    m_Scenes.erase(std::remove_if(m_Scenes.begin(), m_Scenes.end(), [&](const SceneInfo& s) { return s.id == id; }),
                   m_Scenes.end());
  }
}

// [SECTION] Frame

void Engine::Frame(float unscaledDelta) {
  m_Time.BeginFrame(unscaledDelta);
  for (auto& s : m_Systems) s->BeginFrame();
  RunPendingStarts();

  while (m_Time.NextFixedStep()) {
    ForEachInPhase([](Component* c) { c->FixedUpdate(); }, m_FixedUpdateList);
    float dt = m_Time.fixedDeltaTime();
    for (auto& s : m_Systems) s->FixedStep(dt);
    m_Routines.ResumePhase(RoutinePhase::FixedStep);
  }
  m_Time.EndFixedSteps();
  RunPendingStarts();

  ForEachInPhase([](Component* c) { c->Update(); }, m_UpdateList);
  m_Routines.ResumePhase(RoutinePhase::Update);
  ForEachInPhase([](Component* c) { c->LateUpdate(); }, m_LateUpdateList);
  for (auto& s : m_Systems) s->LateStep();
  for (auto& s : m_Systems) s->Render();
  m_Routines.ResumePhase(RoutinePhase::EndOfFrame);
  for (auto& s : m_Systems) s->EndFrame();
  ProcessDestroys();
}

void Engine::SendApplicationPause(bool paused) {
  ForEachLive([&](Component* c) { c->OnApplicationPause(paused); });
  onApplicationPause.Invoke(paused);
}

void Engine::SendApplicationFocus(bool focused) {
  ForEachLive([&](Component* c) { c->OnApplicationFocus(focused); });
  onApplicationFocus.Invoke(focused);
}

void Engine::SendApplicationQuit() {
  ForEachLive([](Component* c) { c->OnApplicationQuit(); });
  onApplicationQuit.Invoke();
}

}  // namespace engine
