// LayoutVersion: a count of changes to what the UI layout pass reads.
//
// Every value the pass reads that can change without a change to the hierarchy (rect fields, a
// rect moved from outside the layout, layout groups, layout elements, size fitters, the texts
// whose size the layout measures) goes through a setter that bumps this count when the value
// really changes. A canvas lays itself out again only when the count, the engine's structure
// version, the screen size or its scale differ from its last pass (see Canvas). One count for
// every engine: a change anywhere makes every canvas look again, which is never wrong.
// Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class LayoutVersion {
 public:
  static uint64_t Current();
  static void Bump();
  /// Assigns and bumps when the value differs; true when it did.
  template <class T, class U>
  static bool Assign(T& field, const U& value) {
    if (field == value) return false;
    field = value;
    Bump();
    return true;
  }
};

}  // namespace engine
