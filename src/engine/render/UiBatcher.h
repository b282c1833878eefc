// UiBatcher: groups a frame's UI quads into as few draw calls as the painter's order allows.
//
// Quads arrive back to front, each with the picture it samples (a GL texture name, or none for
// a flat fill, which can go with any picture). A quad joins the latest earlier run of its
// picture when nothing drawn after that run touches its bounding box: its pixels then meet none
// of the quads it jumps over, so blending gives the same pixels in either order. Quads that
// overlap keep their order; touching boxes count as overlapping. Runs are found by their
// bounding boxes (the union of their quads'), which can only refuse a merge, never allow a
// wrong one. Pure bookkeeping, no GL: the UI pass uploads the quads in order() and draws each run.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class UiBatcher {
 public:
  /// One draw call: `count` quads from position `first` of order(), all sampling `texture`
  /// (kNoTexture: every quad of the run is a flat fill).
  struct Run {
    uint32_t texture = 0;
    int first = 0;
    int count = 0;
  };
  static constexpr uint32_t kNoTexture = 0;

  /// Off: a run is only quads in a row with the same picture (flat fills their own), the way
  /// the pass drew before; benchmarks compare the two.
  void SetReordering(bool on) { m_Reorder = on; }

  /// Forgets the last frame's quads (keeps the memory).
  void Clear();
  /// The next quad back to front: its picture and its four corners in screen pixels.
  void Add(uint32_t texture, const Vector2 (&corners)[4]);
  /// Works out the runs of everything added since Clear(). Call once before order()/runs().
  void Finish();

  /// Index (in the order added) of each quad as drawn, run after run.
  const std::vector<int>& order() const { return m_Order; }
  const std::vector<Run>& runs() const { return m_Runs; }

 private:
  struct Box {
    float x0, y0, x1, y1;
    bool Touches(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void Grow(const Box& o);
  };
  struct Group {
    uint32_t texture;
    Box box;
    int count;
  };

  bool m_Reorder = true;
  std::vector<Group> m_Groups;
  std::vector<int> m_GroupOf;  // per quad added
  std::vector<int> m_Order;
  std::vector<Run> m_Runs;
  std::vector<int> m_Next;  // Finish()'s fill position per run
};

}  // namespace engine
