// UIListeners: a callback list keyed by its subscriber, so adding the same subscriber twice
// keeps one entry (the tweens' and sequences' finish events). Safe to change while invoking:
// Invoke walks a copy.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

template <class... Args>
class UIListeners {
 public:
  using Fn = std::function<void(Args...)>;
  /// Adds `fn` under `key`, replacing an entry already under that key.
  void Add(const void* key, Fn fn) {
    Remove(key);
    m_Items.push_back({key, std::move(fn)});
  }
  void Remove(const void* key) {
    m_Items.erase(std::remove_if(m_Items.begin(), m_Items.end(), [key](const Item& i) { return i.key == key; }),
                  m_Items.end());
  }
  void Clear() { m_Items.clear(); }
  bool Contains(const void* key) const {
    return std::any_of(m_Items.begin(), m_Items.end(), [key](const Item& i) { return i.key == key; });
  }
  size_t size() const { return m_Items.size(); }
  bool empty() const { return m_Items.empty(); }
  void Invoke(Args... args) {
    std::vector<Item> copy = m_Items;
    for (auto& i : copy) {
      if (i.fn) i.fn(args...);
    }
  }

 private:
  struct Item {
    const void* key;
    Fn fn;
  };
  std::vector<Item> m_Items;
};
