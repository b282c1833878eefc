// Transform: position, rotation and scale of a GameObject, and its place in the hierarchy.
//
// Every GameObject has exactly one Transform (or a subclass such as the UI's rect transform).
// World values are computed from the parent chain and cached; setting any value marks the
// subtree changed. Units are world units and degrees; see Math.h for the axes.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  Vector3 localPosition() const { return m_LocalPosition; }
  void localPosition(const Vector3& v);
  Quaternion localRotation() const { return m_LocalRotation; }
  void localRotation(const Quaternion& q);
  Vector3 localScale() const { return m_LocalScale; }
  void localScale(const Vector3& v);
  Vector3 localEulerAngles() const { return math::EulerAngles(m_LocalRotation); }
  void localEulerAngles(const Vector3& degrees) { localRotation(math::Euler(degrees)); }

  Vector3 position() const;
  void position(const Vector3& v);
  Quaternion rotation() const;
  void rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void eulerAngles(const Vector3& degrees) { rotation(math::Euler(degrees)); }
  /// World scale as the product of the local scales up the chain (no skew).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * math::Forward(); }
  void forward(const Vector3& dir) { rotation(math::LookRotation(dir)); }
  Vector3 right() const { return rotation() * math::Right(); }
  Vector3 up() const { return rotation() * math::Up(); }

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  /// Rotation only: direction length is kept.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  /// Rotation and scale.
  Vector3 TransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = {0, 1, 0});

  Transform* parent() const { return m_Parent; }
  /// Re-parents; with worldPositionStays the world pose is kept, else the local one. Null
  /// makes it a root of its scene. Refuses (logs) a parent inside its own subtree.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(m_Children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return m_Children; }
  /// Finds a descendant by a "A/B/C" path of child names; null if any step is missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  /// "Root/Child/This" path of names from the root.
  std::string HierarchyPath() const;

  /// Differs from every value read before whenever this transform's world pose may have changed
  /// since that read. For change tracking.
  uint64_t version() const {
    if (m_Unread) MarkRead();
    return m_Version;
  }

  /// Marks this transform as a UI node: changes of the structure at or under it count in
  /// Engine::uiStructureVersion. Rect transforms are UI nodes; a canvas marks its own transform.
  void MarkUiNode() { m_UiNode = true; }
  /// This transform or one above it is a UI node.
  bool InUiTree() const;

 protected:
  /// Called after the world pose (or any ancestor's) changed, for subclasses that asked for it
  /// with HearChanges() (most transforms do not: a move of a big subtree then calls nothing).
  virtual void OnTransformChanged() {}
  void HearChanges() {
    m_HearsChanges = true;
    MarkRead();  // transforms above must walk down to it again
  }
  /// Copies pose and hierarchy from another transform (used when a subclass replaces it).
  void TakeOverFrom(Transform& old);

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  /// This transform's version has been read or its world matrix made: it and every transform
  /// above it can no longer be skipped by MarkDirty.
  void MarkRead() const;
  /// The inverse of localToWorldMatrix, kept until the pose changes (children placed in this
  /// transform's space every frame under a parent that stays put ask it again and again).
  const Matrix4& WorldInverse() const;

  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
  Vector3 m_LocalPosition{0.f};
  Quaternion m_LocalRotation{1.f, 0.f, 0.f, 0.f};
  Vector3 m_LocalScale{1.f};
  mutable Matrix4 m_World{1.f};
  mutable Matrix4 m_WorldInverse{1.f};
  mutable bool m_Dirty = true;
  mutable bool m_InverseDirty = true;
  // This transform and every one below it are marked dirty, their versions bumped and not read
  // since, and none hears changes: a move from above has nothing left to mark here. The ball
  // models' many parts, moved twice a frame and never read headless, are walked once.
  mutable bool m_Unread = false;
  bool m_HearsChanges = false;
  uint64_t m_Version = 1;
  bool m_UiNode = false;
};

}  // namespace engine
