// OrderedConfigMap: the id -> record map of a configuration table, listing its records in the
// order their ids first appeared. Records are shared with callers (std::shared_ptr) and stay
// valid for as long as a caller holds them, even after the table is cleared. Main thread.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

template <class Key, class Record>
class OrderedConfigMap {
 public:
  using Ptr = std::shared_ptr<Record>;

  /// The record of `id`, or null.
  Ptr Get(const Key& id) const {
    auto it = m_Index.find(id);
    return it == m_Index.end() ? nullptr : m_List[it->second];
  }
  /// A new record added under `id`, or null when the id exists.
  Ptr Add(const Key& id, Ptr record) {
    if (m_Index.count(id)) return nullptr;
    m_Index.emplace(id, m_List.size());
    m_List.push_back(record);
    return record;
  }
  bool Contains(const Key& id) const { return m_Index.count(id) != 0; }
  /// Every record in first-appearance order (a copy of the list; the records are shared).
  std::vector<Ptr> All() const { return m_List; }
  const std::vector<Ptr>& list() const { return m_List; }
  size_t size() const { return m_List.size(); }
  void Clear() {
    m_Index.clear();
    m_List.clear();
  }

 private:
  std::unordered_map<Key, size_t> m_Index;
  std::vector<Ptr> m_List;
};
