// LiveSet: the enabled components of one drawable kind, for the renderer to walk without
// searching the scene. Components add themselves in OnEnable and leave in OnDisable (which the
// engine also runs before destruction), so the set never holds a dead pointer. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class LiveSet {
 public:
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
  static void Add(T* c) {
    auto& v = items();
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  }
  static void Remove(T* c) {
    auto& v = items();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
};

}  // namespace engine
