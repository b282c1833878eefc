// Component: behaviour attached to a GameObject, with the engine's life-cycle hooks.
//
// Life cycle (all on the main thread):
//   Awake      once, when the component first exists on an object that is active in the
//              hierarchy (for templates and scenes: after every field of the whole tree is set)
//   OnEnable   each time it becomes enabled and active in the hierarchy (after Awake)
//   Start      once, before its first Update (or FixedUpdate), if enabled and active then
//   FixedUpdate, Update, LateUpdate   while enabled and active (see Engine.h for the order)
//   OnDisable  each time it stops being enabled and active in the hierarchy, and before OnDestroy
//   OnDestroy  once, when the object or component is destroyed, if Awake ran
// Routines a component starts are stopped when its object is deactivated or destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return m_GameObject; }
  Transform* transform() const;
  Engine& engine() const;

  /// Behaviours can be switched off; a disabled component gets no Update and no OnEnable.
  bool enabled() const { return m_Enabled; }
  void enabled(bool value);
  bool isActiveAndEnabled() const;

  /// The object's name (components share their object's name).
  const std::string& objectName() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Starts a routine owned by this component and runs it to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Life-cycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The per-frame hooks: a class that leaves one as it is here is not called for it again (the
  // hook marks the component the first time). An override must not call these.
  virtual void FixedUpdate() { m_EmptyHooks |= kEmptyFixedUpdate; }
  virtual void Update() { m_EmptyHooks |= kEmptyUpdate; }
  virtual void LateUpdate() { m_EmptyHooks |= kEmptyLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics notifications, delivered after a fixed step (never during it). Like the per-frame
  // hooks, one a class leaves as it is here is not called for the component again.
  virtual void OnTriggerEnter(Collider& /*other*/) { m_EmptyHooks |= kEmptyTriggerEnter; }
  virtual void OnTriggerStay(Collider& /*other*/) { m_EmptyHooks |= kEmptyTriggerStay; }
  virtual void OnTriggerExit(Collider& /*other*/) { m_EmptyHooks |= kEmptyTriggerExit; }
  virtual void OnCollisionEnter(const Collision& /*collision*/) { m_EmptyHooks |= kEmptyCollisionEnter; }
  virtual void OnCollisionStay(const Collision& /*collision*/) { m_EmptyHooks |= kEmptyCollisionStay; }
  virtual void OnCollisionExit(const Collision& /*collision*/) { m_EmptyHooks |= kEmptyCollisionExit; }
  static constexpr uint16_t kEmptyTriggerEnter = 8, kEmptyTriggerStay = 16, kEmptyTriggerExit = 32,
                            kEmptyCollisionEnter = 64, kEmptyCollisionStay = 128, kEmptyCollisionExit = 256;
  /// [Engine] Whether this component's class is known to leave the hook (kEmpty*) as it is here.
  bool HookKnownEmpty(uint16_t hook) const { return (m_EmptyHooks & hook) != 0; }
  /// [Engine] Every hook (kEmpty* bits) this component's class is known to leave as it is.
  uint16_t hooksKnownEmpty() const { return m_EmptyHooks; }
  // Application notifications.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  /// Registered type name (set by the component registry), or "" for code-made types.
  const std::string& typeName() const { return m_TypeName; }
  void typeName(std::string n) { m_TypeName = std::move(n); }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* m_GameObject = nullptr;
  std::string m_TypeName;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_StartQueued = false;
  bool m_Live = false;  // OnEnable delivered and OnDisable not yet
  bool m_Destroyed = false;
  size_t m_Slot = SIZE_MAX;  // index in the engine's update list
  static constexpr uint16_t kEmptyFixedUpdate = 1, kEmptyUpdate = 2, kEmptyLateUpdate = 4;
  uint16_t m_EmptyHooks = 0;  // hooks this component's class does not override
};

}  // namespace engine

// GetComponent and friends are defined in GameObject.h; include it (or Engine.h) to use them.
