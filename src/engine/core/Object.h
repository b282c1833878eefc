// Object and Ref: the base of everything the engine owns, and the weak handle to it.
//
// The engine owns every scene object and component. Game code keeps Ref<T>, a weak handle that
// reads as empty once its object has been destroyed (destruction happens at the end of the
// frame in which Destroy was asked for). A Ref is cheap to copy and safe to keep across frames,
// inside routines and tweens.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and every Ref to it; `object` goes null when the object dies.
struct ObjectLife {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return m_Name; }
  virtual void name(std::string value) { m_Name = std::move(value); }
  /// A number unique among the live objects of this process.
  uint64_t instanceId() const { return m_InstanceId; }
  /// True once Destroy has been asked for (the object still exists until the frame ends).
  bool destroyPending() const { return m_DestroyPending; }

  const std::shared_ptr<detail::ObjectLife>& life() const { return m_Life; }

 protected:
  friend class Engine;
  std::string m_Name;
  bool m_DestroyPending = false;

 private:
  std::shared_ptr<detail::ObjectLife> m_Life;
  uint64_t m_InstanceId;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
    if (object) m_Life = static_cast<const Object*>(object)->life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The object, or null once it has been destroyed.
  T* get() const { return m_Life && m_Life->object ? static_cast<T*>(m_Life->object) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { m_Life.reset(); }

 private:
  std::shared_ptr<detail::ObjectLife> m_Life;
};

}  // namespace engine
