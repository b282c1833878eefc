// GameObject: a named node of a scene with a Transform and components.
//
// Made by Engine::CreateGameObject (or GameObject::Create on the current engine), owned by the
// engine, destroyed through Engine::Destroy at the end of a frame. Objects belong to a scene;
// DontDestroyOnLoad moves a root object to the persistent scene that survives scene changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

using SceneId = int;
constexpr SceneId kPersistentScene = -1;

class GameObject : public Object {
 public:
  /// Creates an object in the current engine's active scene (or under `parent`).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  /// First active object with this name in any scene, or null.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  ~GameObject() override;

  Transform* transform() const { return m_Transform; }
  Engine& engine() const { return *m_Engine; }

  const std::string& tag() const { return m_Tag; }
  void tag(std::string value) { m_Tag = std::move(value); }
  bool CompareTag(const std::string& t) const { return m_Tag == t; }
  /// Physics and culling layer, 0..31 (other values are clamped and logged).
  int layer() const { return m_Layer; }
  void layer(int value);

  bool activeSelf() const { return m_ActiveSelf; }
  bool activeInHierarchy() const { return m_ActiveInHierarchy; }
  /// Activating runs Awake/OnEnable of the subtree's components; deactivating runs OnDisable
  /// and stops their routines.
  void SetActive(bool value);

  SceneId scene() const { return m_Scene; }

  /// Adds a component. Adding a Transform subclass replaces the object's transform.
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
      ReplaceTransform(std::move(owned));
    } else {
      AddComponentOwned(std::move(owned));
    }
    return raw;
  }
  /// Adds an already constructed component (the registry's factories use this).
  Component* AddComponentOwned(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    // The last few answers are kept until a component is added, replaced or destroyed: the
    // layout and physics passes ask the same objects for the same types every frame, and a
    // search by dynamic_cast costs a type-name comparison per component it passes.
    const void* key = LookupKey<T>();
    for (const Lookup& l : m_Lookups) {
      if (l.type == key && l.version == m_ComponentsVersion) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (auto& c : m_Components) {
      if (c->m_Destroyed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    }
    m_Lookups[m_NextLookup] = {key, const_cast<void*>(static_cast<const void*>(found)), m_ComponentsVersion};
    m_NextLookup = static_cast<uint8_t>((m_NextLookup + 1) % kLookups);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components) {
      if (c->m_Destroyed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// This object first, then descendants depth-first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_Transform->children()) {
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(includeInactive, out);
    return out;
  }
  /// This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = m_Transform; t; t = t->parent()) {
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

  /// [Engine] Hooks (Component::kEmpty* bits) that no component here is known to hear, as last
  /// noted by a pass that looked at every component; none once a component is added or goes.
  /// A hook's bit, once a component learns it, stays: so a noted mask never claims too much.
  uint16_t hooksNoneHears() const { return m_NoneHearsVersion == m_ComponentsVersion ? m_NoneHears : 0; }
  void NoteHooksNoneHears(uint16_t mask) const {
    m_NoneHears = mask;
    m_NoneHearsVersion = m_ComponentsVersion;
  }

  /// Puts a Transform subclass (the UI's rect transform) in place of the current transform,
  /// keeping pose, parent and children. The old transform is freed.
  void ReplaceTransform(std::unique_ptr<Transform> t);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  GameObject(Engine& engine, std::string name);

  template <class T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    for (auto& c : m_Components) {
      if (c->m_Destroyed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : m_Transform->children()) {
      child->gameObject()->CollectInChildren<T>(includeInactive, out);
    }
  }
  /// Recomputes activeInHierarchy down the subtree and runs the life-cycle transitions.
  void RefreshActive();
  /// The component list changed: earlier GetComponent answers no longer hold.
  void ComponentsChanged() { ++m_ComponentsVersion; }
  template <class T>
  static const void* LookupKey() {
    static const char key = 0;
    return &key;
  }

  struct Lookup {
    const void* type = nullptr;
    void* found = nullptr;
    uint64_t version = 0;
  };
  static constexpr uint8_t kLookups = 4;
  mutable Lookup m_Lookups[kLookups];
  mutable uint8_t m_NextLookup = 0;
  uint64_t m_ComponentsVersion = 1;
  mutable uint64_t m_NoneHearsVersion = 0;
  mutable uint16_t m_NoneHears = 0;

  Engine* m_Engine;
  Transform* m_Transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_Components;  // the transform is first
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = true;
  SceneId m_Scene = 0;
  bool m_Building = false;  // inside template instantiation: Awake is held back
};

template <class T> T* Component::GetComponent() const { return m_GameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return m_GameObject->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
