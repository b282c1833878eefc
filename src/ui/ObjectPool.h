// ObjectPool: items handed out again after they are released, before new ones are made, with
// optional actions on get and release. The pool owns every item it made. ComponentListPool: one
// shared pool of component lists (released lists are cleared). Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;
  explicit ObjectPool(Action onGet = nullptr, Action onRelease = nullptr)
      : m_OnGet(std::move(onGet)), m_OnRelease(std::move(onRelease)) {}

  int countAll() const { return static_cast<int>(m_All.size()); }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  int countActive() const { return countAll() - countInactive(); }

  /// A released item, or a new one (counted).
  T* Get() {
    T* item;
    if (m_Stack.empty()) {
      m_All.push_back(std::make_unique<T>());
      item = m_All.back().get();
    } else {
      item = m_Stack.back();
      m_Stack.pop_back();
    }
    if (m_OnGet) m_OnGet(*item);
    return item;
  }
  /// Takes an item back. Releasing an item that is already back is logged as a double release
  /// and not stacked again (two later Gets would otherwise share it); items the pool never made
  /// are refused the same way.
  void Release(T* item) {
    if (!item) return;
    if (std::find(m_Stack.begin(), m_Stack.end(), item) != m_Stack.end()) {
      engine::Debug::LogError("ObjectPool", "Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (std::none_of(m_All.begin(), m_All.end(), [item](const auto& p) { return p.get() == item; })) {
      engine::Debug::LogError("ObjectPool", "Internal error. Trying to release an object the pool did not make.");
      return;
    }
    if (m_OnRelease) m_OnRelease(*item);
    m_Stack.push_back(item);
  }

 private:
  std::vector<std::unique_ptr<T>> m_All;
  std::vector<T*> m_Stack;
  Action m_OnGet, m_OnRelease;
};

class ComponentListPool {
 public:
  using List = std::vector<engine::Component*>;
  static List* Get() { return Pool().Get(); }
  static void Release(List* list) { Pool().Release(list); }
  static ObjectPool<List>& Pool() {
    static ObjectPool<List> pool(nullptr, [](List& l) { l.clear(); });
    return pool;
  }
};
