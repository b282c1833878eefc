// Engine: owns the scene objects, the clock, the random source, the routines and the engine
// systems (physics, tweens, audio, renderer, input, ...), and runs one frame at a time.
//
// Frame order (Engine::Frame, called once per frame by the driver):
//   1. input            systems' BeginFrame (input state is sampled here)
//   2. Start            components that became live since the last frame
//   3. fixed steps      while the accumulator holds 0.02 s: FixedUpdate of every live
//                       component, then systems' FixedStep (physics steps and delivers its
//                       trigger/contact events), then routines waiting on WaitFixedStep
//   4. Start            components made live during the fixed steps
//   5. Update           every live component
//   6. routines         waiting on seconds, real seconds, a frame or a condition
//   7. LateUpdate       every live component
//   8. tweens           systems' LateStep
//   9. render           systems' Render
//  10. end of frame     routines waiting on WaitEndOfFrame, then systems' EndFrame
//  11. destruction      delayed destroys that are due, then every destroy asked for this frame
// Within a step, components run in creation order. Objects destroyed during a frame stay
// valid (their Refs still resolve) until step 11.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Engine;

/// A part of the engine that runs at fixed points of the frame. Owned by the Engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void LateStep() {}
  virtual void Render() {}
  virtual void EndFrame() {}
};

/// Class-wide state of the game registers a reset here so a test can boot a fresh game in the
/// same process. Nothing else tears class-wide state down.
class ResetRegistry {
 public:
  /// Registers `fn` once per `key` (a later call with the same key is ignored).
  static void Register(const std::string& key, std::function<void()> fn);
  static void RunAll();
};

namespace detail {
/// A small number per system type, given out on first use: the engine keeps its systems in a
/// vector by it, so system<T>() is an index instead of hashing the type's name every call.
size_t NextSystemSlot();
template <class T>
size_t SystemSlot() {
  static const size_t slot = NextSystemSlot();
  return slot;
}
}  // namespace detail

struct EngineOptions {
  uint64_t seed = 1;
  float fixedDeltaTime = TimeState::kDefaultFixedDelta;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine most recently constructed and still alive (the one the game runs on).
  static Engine* Current();

  TimeState& time() { return m_Time; }
  const TimeState& time() const { return m_Time; }
  Random& random() { return m_Random; }
  RoutineScheduler& routines() { return m_Routines; }

  // [Systems]
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    SetSystemSlot(detail::SystemSlot<T>(), owned.get());
    m_Systems.push_back(std::move(owned));
    return ref;
  }
  /// The system of exactly this type, or null.
  template <class T>
  T* system() const {
    const size_t slot = detail::SystemSlot<T>();
    return slot < m_SystemSlots.size() ? static_cast<T*>(m_SystemSlots[slot]) : nullptr;
  }
  /// Registers a system owned elsewhere, for system<T>() lookups only: it gets no frame calls
  /// (add it with AddSystem for those). It must outlive the engine.
  template <class T>
  void RegisterExternalSystem(T* system) {
    SetSystemSlot(detail::SystemSlot<T>(), system);
    m_External.push_back(system);
  }

  // [Objects]
  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  /// Destroys a GameObject (with its subtree) or a component at the end of this frame, or
  /// `delaySeconds` of scaled time later. Destroying a Transform is refused (logged).
  void Destroy(Object* object, float delaySeconds = 0.f);
  /// Keeps a root object (and its subtree) alive across scene changes.
  void DontDestroyOnLoad(GameObject* object);
  std::vector<GameObject*> RootObjects(SceneId scene) const;
  std::vector<GameObject*> AllObjects() const;
  size_t objectCount() const { return m_Objects.size(); }
  /// Increases whenever the object structure changes: an object made or destroyed, re-parented
  /// or moved among its siblings, (de)activated, or a component added, removed, enabled or
  /// disabled. A pass that keeps what it found in the hierarchy compares it to know it still holds.
  uint64_t structureVersion() const { return m_StructureVersion; }
  /// Increases with structureVersion when the change is in the UI's trees: at or under a UI
  /// node (a rect transform, a canvas's own transform), or a move of an object with one below
  /// it. The UI passes keep what they found by this, so the scene's objects coming and going
  /// (props, effects, balls) do not make them walk the pages again.
  uint64_t uiStructureVersion() const { return m_UiStructureVersion; }

  /// While held, new components wait for ReleaseAwake(root) before Awake/OnEnable, so a
  /// template's whole tree is filled in before any of it wakes.
  void HoldAwake() { ++m_AwakeHold; }
  void ReleaseAwake(GameObject* root);
  bool awakeHeld() const { return m_AwakeHold > 0; }

  // [Scenes]
  SceneId CreateScene(const std::string& name);
  SceneId activeScene() const { return m_ActiveScene; }
  void SetActiveScene(SceneId id) { m_ActiveScene = id; }
  const std::string& SceneName(SceneId id) const;
  /// Destroys every root object of the scene (at the end of this frame) and forgets it.
  void UnloadScene(SceneId id);

  // [Frame]
  /// Runs one frame of `unscaledDelta` seconds (see the order above).
  void Frame(float unscaledDelta);
  void RequestQuit() { m_QuitRequested = true; }
  bool quitRequested() const { return m_QuitRequested; }
  /// False when no frame of this engine is ever drawn (a headless run): work only the eye would
  /// see (particle motion, trail points) is then left out. Nothing that decides play may read it.
  bool framesDrawn() const { return m_FramesDrawn; }
  void SetFramesDrawn(bool drawn) { m_FramesDrawn = drawn; }

  // [Application notifications] delivered to every live component and to the events.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  Event<bool> onApplicationPause;
  Event<bool> onApplicationFocus;
  Event<> onApplicationQuit;

  /// Destroys everything now (calls OnDisable/OnDestroy); the engine stays usable.
  void DestroyAllObjects();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void SetSystemSlot(size_t slot, EngineSystem* system) {
    if (slot >= m_SystemSlots.size()) m_SystemSlots.resize(slot + 1, nullptr);
    m_SystemSlots[slot] = system;
  }
  void RegisterComponent(Component* c);
  void StructureChanged(bool inUi) {
    ++m_StructureVersion;
    if (inUi) ++m_UiStructureVersion;
  }
  void StructureChanged(const Transform* at);
  void ApplyLiveState(Component* c);
  void QueueStart(Component* c);
  void RunPendingStarts();
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CompactUpdateList();
  /// Calls `fn` for every started live component, leaving out those whose hook in
  /// `skipEmpty` (Component::kEmpty*) is known to be empty.
  template <class Fn>
  void ForEachLive(Fn&& fn, uint8_t skipEmpty = 0);
  /// The slots of the update list one per-frame hook is called for, in update-list order. Kept
  /// up to date as components turn live and started (added), and as the update list is compacted
  /// (renumbered, the dead left out); an entry whose component has since turned dead or learnt
  /// that its hook is empty stays until the next compaction of the list and is passed over.
  struct PhaseList {
    uint8_t hook = 0;
    bool stale = false;  // holds entries to leave out (see CompactPhaseList)
    std::vector<uint32_t> slots;
  };
  /// ForEachLive over a kept list: the same calls in the same order. When a call changes what
  /// the list is made from, the rest of the pass goes over the whole update list.
  template <class Fn>
  void ForEachInPhase(Fn&& fn, PhaseList& list);
  /// Adds a component that has just become live and started to the lists of its hooks.
  void JoinPhaseLists(Component* c);
  /// Leaves out the entries of components no longer called for the list's hook.
  void CompactPhaseList(PhaseList& list);

  TimeState m_Time;
  Random m_Random;
  RoutineScheduler m_Routines;
  std::vector<std::unique_ptr<EngineSystem>> m_Systems;
  std::vector<EngineSystem*> m_External;
  std::vector<EngineSystem*> m_SystemSlots;  // by detail::SystemSlot<T>(); null where none

  std::vector<std::unique_ptr<GameObject>> m_Objects;
  std::vector<Component*> m_Updatables;
  uint64_t m_LiveVersion = 1;  // moves whenever a component turns live or dead, starts or joins the list
  PhaseList m_FixedUpdateList{Component::kEmptyFixedUpdate}, m_UpdateList{Component::kEmptyUpdate},
      m_LateUpdateList{Component::kEmptyLateUpdate};
  std::vector<Component*> m_PhaseKeep;  // CompactUpdateList's, kept for its capacity
  std::vector<Ref<Component>> m_PendingStarts;
  std::vector<Ref<Object>> m_PendingDestroys;
  struct Delayed {
    double at;
    Ref<Object> object;
  };
  std::vector<Delayed> m_Delayed;
  double m_DelayedFirstDue = 0.0;  // the earliest `at` in m_Delayed (effects wait seconds in it)
  int m_AwakeHold = 0;
  uint64_t m_StructureVersion = 1;
  uint64_t m_UiStructureVersion = 1;
  bool m_UpdateListDirty = false;

  struct SceneInfo {
    SceneId id;
    std::string name;
  };
  std::vector<SceneInfo> m_Scenes;
  SceneId m_ActiveScene = 0;
  SceneId m_NextScene = 1;
  bool m_QuitRequested = false;
  bool m_FramesDrawn = true;
  Engine* m_PreviousCurrent = nullptr;
};

}  // namespace engine
