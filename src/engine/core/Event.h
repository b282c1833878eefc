// Event: a multicast callback list. Subscribing returns a token; dropping the token (or
// calling Unsubscribe) removes the callback. Safe to (un)subscribe while invoking: callbacks
// added during an Invoke run from the next Invoke on.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> undo) : m_Undo(std::move(undo)) {}
  Subscription(Subscription&& o) noexcept : m_Undo(std::move(o.m_Undo)) { o.m_Undo = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      m_Undo = std::move(o.m_Undo);
      o.m_Undo = nullptr;
    }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (m_Undo) {
      auto undo = std::move(m_Undo);
      m_Undo = nullptr;
      undo();
    }
  }
  /// Keeps the callback for the life of the event.
  void Release() { m_Undo = nullptr; }

 private:
  std::function<void()> m_Undo;
};

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  [[nodiscard]] Subscription Subscribe(Fn fn) {
    int id = ++m_NextId;
    m_Slots->push_back({id, std::move(fn)});
    std::weak_ptr<std::vector<Slot>> weak = m_Slots;
    return Subscription([weak, id] {
      if (auto slots = weak.lock()) {
        for (auto& s : *slots) {
          if (s.id == id) s.id = 0;  // removed now, compacted on the next Invoke
        }
      }
    });
  }

  void Invoke(Args... args) {
    auto slots = m_Slots;  // keeps the list alive if the owner dies inside a callback
    size_t n = slots->size();
    for (size_t i = 0; i < n && i < slots->size(); ++i) {
      if ((*slots)[i].id == 0) continue;
      Fn fn = (*slots)[i].fn;  // copy: the vector may grow during the call
      fn(args...);
    }
    slots->erase(std::remove_if(slots->begin(), slots->end(), [](const Slot& s) { return s.id == 0; }),
                 slots->end());
  }

  size_t size() const {
    return static_cast<size_t>(std::count_if(m_Slots->begin(), m_Slots->end(), [](const Slot& s) { return s.id != 0; }));
  }
  void Clear() { m_Slots->clear(); }

 private:
  struct Slot {
    int id;
    Fn fn;
  };
  std::shared_ptr<std::vector<Slot>> m_Slots = std::make_shared<std::vector<Slot>>();
  int m_NextId = 0;
};

}  // namespace engine
