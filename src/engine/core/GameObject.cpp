/*
 * Looks objects up by name or tag, attaches their components and carries active-state changes down
 * the transform tree. Static calls go through the current engine and yield null or an empty list
 * when none is running. A changed component list bumps a version, which makes cached GetComponent
 * answers stale, before the engine is told of the change. A changed active state reaches the
 * components through ApplyLiveState.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : m_Engine(&engine) { m_Name = std::move(name); }

GameObject::~GameObject() {
  // Components die with their object; the engine already ran their destroy callbacks.
  m_Components.clear();
  ComponentsChanged();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine* e = Engine::Current();
  if (!e) {
    Debug::LogError("GameObject", "No engine is running; can not create " + name);
    return nullptr;
  }
  return e->CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(const std::string& name) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  for (GameObject* go : e->AllObjects()) {
    if (go->m_ActiveInHierarchy && !go->m_DestroyPending && go->name() == name) return go;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  for (GameObject* go : e->AllObjects()) {
    if (go->m_ActiveInHierarchy && !go->m_DestroyPending && go->m_Tag == tag) return go;
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (GameObject* go : e->AllObjects()) {
    if (go->m_ActiveInHierarchy && !go->m_DestroyPending && go->m_Tag == tag) out.push_back(go);
  }
  return out;
}

void GameObject::layer(int value) {
  if (value < 0 || value > 31) {
    Debug::LogError("GameObject", "Layer out of range 0..31 for " + m_Name + ": " + std::to_string(value));
    value = value < 0 ? 0 : 31;
  }
  m_Layer = value;
}

Component* GameObject::AddComponentOwned(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* raw = component.get();
  raw->m_GameObject = this;
  m_Components.push_back(std::move(component));
  // Bumped before the engine calls: a GetComponent that had cached null for this type would
  // otherwise keep missing the new component.
  ComponentsChanged();
  m_Engine->StructureChanged(m_Transform);
  m_Engine->RegisterComponent(raw);
  m_Engine->ApplyLiveState(raw);
  return raw;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  Transform* old = m_Transform;
  t->m_GameObject = this;
  // The front slot of m_Components still owns the old transform here, so its state can be taken
  // over before the assignment below frees it.
  t->TakeOverFrom(*old);
  m_Transform = t.get();
  m_Components.front() = std::move(t);  // the old transform is freed here
  ComponentsChanged();
  m_Engine->StructureChanged(m_Transform);
}

void GameObject::SetActive(bool value) {
  if (m_ActiveSelf == value) return;
  m_ActiveSelf = value;
  RefreshActive();
}

void GameObject::RefreshActive() {
  Transform* parent = m_Transform->parent();
  // Relies on the parent's flag being settled already, hence the parent-first recursion. An object
  // whose own flag is on under an inactive parent comes out inactive.
  bool active = m_ActiveSelf && (!parent || parent->gameObject()->m_ActiveInHierarchy);
  m_ActiveInHierarchy = active;
  m_Engine->StructureChanged(m_Transform);
  // Copy: a callback may add components to this object.
  std::vector<Component*> comps;
  comps.reserve(m_Components.size());
  for (auto& c : m_Components) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c != m_Transform) m_Engine->ApplyLiveState(c);
  }
  // Taken after this object's own components are updated, and as a copy, so reparenting during a
  // child's refresh can't upset the loop.
  std::vector<Transform*> children = m_Transform->children();
  for (Transform* child : children) child->gameObject()->RefreshActive();
}

}  // namespace engine
