/*
 * Keeps a tree of poses whose world matrices are built only when read. Setters store local values,
 * turning world values into the parent's space first, and MarkDirty then flags the subtree and
 * raises its versions. Readers rebuild a flagged matrix by going up the parent chain. m_Unread
 * lets MarkDirty skip a subtree that is already flagged, and MarkRead lifts that from the reader
 * upwards. Changes of the hierarchy keep parent pointers and child lists in step and are reported
 * to the engine.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Transform::~Transform() = default;

void Transform::MarkDirty() {
  if (m_Unread) return;  // all of it is marked and nobody has looked since
  m_Dirty = true;
  m_InverseDirty = true;
  ++m_Version;
  if (m_HearsChanges) OnTransformChanged();
  // A transform that hears changes must be reached on every move, so neither it nor those above it
  // may be skipped.
  bool allUnread = !m_HearsChanges;
  for (Transform* c : m_Children) {
    if (c->m_Unread) continue;
    // Most children are leaves that hear nothing: marked here, without a call.
    if (c->m_Children.empty() && !c->m_HearsChanges) {
      c->m_Dirty = true;
      c->m_InverseDirty = true;
      ++c->m_Version;
      c->m_Unread = true;
    } else {
      c->MarkDirty();
      allUnread = allUnread && c->m_Unread;
    }
  }
  m_Unread = allUnread;
}

// Needed before a reader keeps a version or a rebuilt matrix: with m_Unread still set, the next
// move would return early in MarkDirty and leave that version or matrix stale.
void Transform::MarkRead() const {
  // A transform that is skipped has every transform below it skipped too, so the walk up
  // stops at the first one that is not.
  for (const Transform* t = this; t && t->m_Unread; t = t->m_Parent) t->m_Unread = false;
}

void Transform::localPosition(const Vector3& v) {
  m_LocalPosition = v;
  MarkDirty();
}
void Transform::localRotation(const Quaternion& q) {
  m_LocalRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::localScale(const Vector3& v) {
  m_LocalScale = v;
  MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
  if (m_Dirty) {
    MarkRead();
    Matrix4 local = glm::translate(Matrix4(1.f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                    glm::scale(Matrix4(1.f), m_LocalScale);
    // The recursion brings the ancestors up to date first. A local position of (1, 0, 0) under an
    // unrotated parent at (10, 0, 0) with scale 2 lands at (12, 0, 0).
    m_World = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
    m_Dirty = false;
  }
  return m_World;
}

const Matrix4& Transform::WorldInverse() const {
  // m_Dirty counts as well because SetParent can set it without m_InverseDirty.
  if (m_InverseDirty || m_Dirty) {
    m_WorldInverse = glm::inverse(localToWorldMatrix());
    m_InverseDirty = false;
  }
  return m_WorldInverse;
}

Matrix4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

Vector3 Transform::position() const {
  if (!m_Parent) return m_LocalPosition;
  return Vector3(localToWorldMatrix()[3]);
}

void Transform::position(const Vector3& v) {
  m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(v) : v;
  MarkDirty();
}

Quaternion Transform::rotation() const {
  // Built from quaternions rather than the matrix, so scales up the chain do not affect it.
  return m_Parent ? glm::normalize(m_Parent->rotation() * m_LocalRotation) : m_LocalRotation;
}

void Transform::rotation(const Quaternion& q) {
  // World is parent times local, so the parent's turn is taken off on the left: 120 degrees about
  // Y under a parent turned 90 about Y leaves a local 30.
  m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->rotation()) * q) : glm::normalize(q);
  MarkDirty();
}

Vector3 Transform::lossyScale() const { return m_Parent ? m_Parent->lossyScale() * m_LocalScale : m_LocalScale; }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(WorldInverse() * Vector4(p, 1.f));
}

Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.f)); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // Self turns the delta by the rotation but does not scale it, so its length counts in world
  // units even under a scaled parent.
  position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion q = math::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplied on the right, the turn is about the transform's own axes; on the left, as below,
    // it is about the world's.
    localRotation(m_LocalRotation * q);
  } else {
    rotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  Quaternion q = math::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    localRotation(m_LocalRotation * q);
  } else {
    rotation(q * rotation());
  }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  Vector3 dir = worldTarget - position();
  // This is a squared length: a target closer than 0.000001 units gives no usable direction, and
  // the rotation stays as it is.
  if (math::SqrMagnitude(dir) < 1e-12f) return;
  rotation(math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == m_Parent) return;
  // A loop in the parent chain would make upward walks such as root() endless.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Debug::LogError("Transform", "Can not parent " + gameObject()->name() + " under its own descendant");
    return;
  }
  // Read before relinking, since these getters go through m_Parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  // A move concerns the UI when it leaves or joins a UI tree; one carried along below is counted
  // by RefreshActive at the end, which visits the whole subtree.
  bool inUi = InUiTree() || (newParent && newParent->InUiTree());
  if (m_Parent) {
    auto& s = m_Parent->m_Children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  m_Parent = newParent;
  if (newParent) {
    newParent->m_Children.push_back(this);
    newParent->MarkRead();  // what it held is no longer all it holds
  }
  gameObject()->engine().StructureChanged(inUi);
  // A child lives in its parent's scene.
  GameObject* go = gameObject();
  SceneId scene = newParent ? newParent->gameObject()->scene() : go->scene();
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->m_Scene = scene;
    for (Transform* c : t->m_Children) stack.push_back(c);
  }
  if (worldPositionStays) {
    m_Dirty = true;
    if (newParent) {
      m_LocalPosition = newParent->InverseTransformPoint(worldPos);
      m_LocalRotation = glm::normalize(glm::inverse(newParent->rotation()) * worldRot);
      Vector3 ps = newParent->lossyScale();
      // Divides the parent's scale out per axis: world 6 under a parent of 2 gives 3, and a parent
      // axis of 0 gives 0 instead of a division by zero.
      m_LocalScale = Vector3(ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                             ps.z != 0.f ? worldScale.z / ps.z : 0.f);
    } else {
      m_LocalPosition = worldPos;
      m_LocalRotation = worldRot;
      m_LocalScale = worldScale;
    }
  }
  // Needed in both cases: the local values above were written without their setters, and a kept
  // local pose still moves in the world under a new parent.
  MarkDirty();
  go->RefreshActive();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform", "Child index out of range: " + std::to_string(index));
    return nullptr;
  }
  return m_Children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "/A//B" finds the same as "A/B", and an empty path returns this
    // transform.
    if (step.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->m_Children) {
      if (c->gameObject()->name() == step) {
        // The first match in sibling order is taken; later children of the same name are not
        // tried.
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!m_Parent) return 0;
  auto& s = m_Parent->m_Children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!m_Parent) return;
  auto& s = m_Parent->m_Children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal: of 4 siblings 3 remain, so index 9, or the 4 that SetAsLastSibling
  // passes, becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  gameObject()->engine().StructureChanged(this);
  MarkDirty();  // draw order of UI depends on sibling order
}

void Transform::SetAsLastSibling() {
  if (m_Parent) SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
}

bool Transform::InUiTree() const {
  for (const Transform* t = this; t; t = t->m_Parent) {
    if (t->m_UiNode) return true;
  }
  return false;
}

// A transform counts as its own child here, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_Parent) {
    if (t == ancestor) return true;
  }
  return false;
}

std::string Transform::HierarchyPath() const {
  std::string path = gameObject()->name();
  for (const Transform* t = m_Parent; t; t = t->m_Parent) path = t->gameObject()->name() + "/" + path;
  return path;
}

void Transform::TakeOverFrom(Transform& old) {
  m_LocalPosition = old.m_LocalPosition;
  m_LocalRotation = old.m_LocalRotation;
  m_LocalScale = old.m_LocalScale;
  m_Parent = old.m_Parent;
  m_Children = std::move(old.m_Children);
  old.m_Children.clear();
  if (m_Parent) {
    // Takes the old transform's slot in the parent's list, so the sibling order is kept.
    std::replace(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), &old, this);
    m_Parent->MarkRead();  // the new transform may hear changes
  }
  for (Transform* c : m_Children) c->m_Parent = this;
  m_UiNode = m_UiNode || old.m_UiNode;
  if (gameObject()) gameObject()->engine().StructureChanged(this);
  MarkDirty();
}

}  // namespace engine
