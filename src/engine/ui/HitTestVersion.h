// HitTestVersion: a count of changes to what a pointer hit test reads that neither the layout
// (LayoutVersion) nor the UI's structure (Engine::uiStructureVersion) counts: a rect transform's
// world pose, a graphic taking pointers or not, a canvas's sorting, a canvas group's blocking, a
// canvas or canvas group turning live or dead (a group on a plain object above a canvas is outside
// the UI's trees). Each of these goes through a setter or callback that bumps the count, so a hit
// test may keep its answer while the count, those versions and the pointer stay the same. One
// count for every engine. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class HitTestVersion {
 public:
  /// Every change counted here (the two below).
  static uint64_t Current() { return Targets() + Poses(); }
  /// Changes of which graphics take pointers and in what order (everything but poses).
  static uint64_t Targets();
  static void Bump();
  /// Changes of where rects are (a rect transform's world pose).
  static uint64_t Poses();
  static void BumpPose();
  /// Assigns and bumps when the value differs.
  template <class T>
  static void Assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Bump();
  }
};

}  // namespace engine
