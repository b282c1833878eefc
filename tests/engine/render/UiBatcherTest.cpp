// How the UI's quads are grouped into draw calls: fewer calls, and every pair of quads that can
// share a pixel still drawn in the order they came in.
#include "engine/render/UiBatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One axis-aligned quad. Touch relies on x0 <= x1 and y0 <= y1.
struct Q {
  uint32_t tex;  // 0: flat fill
  float x0, y0, x1, y1;
};

// One table row: the quads in the order they are added, and the draw calls expected from them.
struct Case {
  const char* name;
  bool reorder;
  std::vector<Q> quads;
  std::vector<std::pair<uint32_t, int>> runs;  // picture and quad count of each draw call
};

// Walks round the box, so neighbouring entries share an edge. Taking the array by reference makes
// the compiler insist on exactly four corners.
void Corners(const Q& q, Vector2 (&c)[4]) {
  c[0] = {q.x0, q.y0};
  c[1] = {q.x0, q.y1};
  c[2] = {q.x1, q.y1};
  c[3] = {q.x1, q.y0};
}

bool Touch(const Q& a, const Q& b) {
  // NaN corners compare false everywhere: such a quad is taken to touch everything.
  if (std::isnan(a.x0) || std::isnan(b.x0)) return true;
  // The comparisons include equality, so boxes spanning 0..10 and 10..20 touch along x = 10.
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Picture ids must differ from each other and from 0, which marks a flat fill.
constexpr uint32_t A = 7, B = 9, C = 11;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// In the row where a quad passes runs it misses, the second B overlaps C and needs a new run after
// it. The last A meets nothing and goes back to the first run, and the last C slips past that B to
// join its own, giving A2, B1, C2, B1. In the label row the second bed misses the glyphs and joins
// the first bed, so its own glyph can still follow in the A run.
const std::vector<Case> kCases = {
    {"apart, alternating pictures make one call each",
     true,
     {{A, 0, 0, 10, 10}, {B, 20, 0, 30, 10}, {A, 40, 0, 50, 10}, {B, 60, 0, 70, 10}},
     {{A, 2}, {B, 2}}},
    {"stacked, each picture over the last keeps its place",
     true,
     {{A, 0, 0, 10, 10}, {B, 5, 5, 15, 15}, {A, 8, 8, 20, 20}},
     {{A, 1}, {B, 1}, {A, 1}}},
    {"touching edges count as overlapping",
     true,
     {{A, 0, 0, 10, 10}, {B, 10, 0, 20, 10}, {A, 20, 0, 30, 10}},
     {{A, 1}, {B, 1}, {A, 1}}},
    {"flat fills go with the picture before or after them",
     true,
     {{0, 0, 0, 100, 100}, {A, 10, 10, 20, 20}, {0, 30, 30, 40, 40}, {A, 50, 50, 60, 60}},
     {{A, 4}}},
    {"a quad passes runs it misses and stops at the first it meets",
     true,
     {{A, 0, 0, 10, 10}, {B, 50, 50, 60, 60}, {C, 100, 0, 110, 10}, {B, 105, 5, 120, 20}, {A, 0, 20, 10, 30},
      {C, 0, 100, 5, 105}},
     {{A, 2}, {B, 1}, {C, 2}, {B, 1}}},
    {"a label over buttons: a bed, glyphs, the next bed over nothing drawn",
     true,
     {{B, 0, 0, 100, 40}, {A, 10, 10, 20, 30}, {A, 25, 10, 35, 30}, {B, 0, 50, 100, 90}, {A, 10, 60, 20, 80}},
     {{B, 2}, {A, 3}}},
    {"a quad with broken corners stays between its neighbours",
     true,
     {{A, 0, 0, 10, 10}, {B, kNaN, kNaN, kNaN, kNaN}, {A, 50, 50, 60, 60}},
     {{A, 1}, {B, 1}, {A, 1}}},
    {"off: only quads in a row with the same picture share a call",
     false,
     {{A, 0, 0, 10, 10}, {A, 20, 0, 30, 10}, {0, 40, 0, 50, 10}, {A, 60, 0, 70, 10}, {B, 80, 0, 90, 10}},
     {{A, 2}, {0, 1}, {A, 1}, {B, 1}}},
};

TEST(UiBatcher, GroupsQuadsIntoFewCallsWithoutChangingWhatIsDrawnOverWhat) {
  // One batcher serves all rows, so this also checks that Clear leaves nothing of the row before.
  UiBatcher batcher;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    batcher.Clear();
    batcher.SetReordering(c.reorder);
    for (const Q& q : c.quads) {
      Vector2 corners[4];
      Corners(q, corners);
      batcher.Add(q.tex, corners);
    }
    batcher.Finish();
    std::vector<std::pair<uint32_t, int>> runs;
    int next = 0;
    for (const UiBatcher::Run& r : batcher.runs()) {
      // Each run must start where the last one ended, with no gap or overlap in the draw order.
      EXPECT_EQ(r.first, next) << "runs follow each other";
      next += r.count;
      runs.emplace_back(r.texture, r.count);
    }
    EXPECT_EQ(runs, c.runs);
    // Every quad drawn once, with its run's picture, and quads that meet in their first order.
    const std::vector<int>& order = batcher.order();
    // An assertion, because the loops below index through `order`, which maps draw position to the
    // number of the added quad.
    ASSERT_EQ(order.size(), c.quads.size());
    // Turns `order` round: quad number to draw position. With as many entries as quads, one drawn
    // twice would leave another at -1.
    std::vector<int> drawnAt(c.quads.size(), -1);
    for (const UiBatcher::Run& r : batcher.runs()) {
      for (int k = r.first; k < r.first + r.count; ++k) {
        const Q& q = c.quads[static_cast<size_t>(order[static_cast<size_t>(k)])];
        // Flat fills may ride in a run of any picture, so only textured quads must match it.
        if (q.tex != 0) {
          EXPECT_EQ(q.tex, r.texture) << "quad " << order[static_cast<size_t>(k)];
        }
        drawnAt[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
      }
    }
    for (size_t i = 0; i < c.quads.size(); ++i) {
      ASSERT_GE(drawnAt[i], 0) << "quad " << i << " not drawn";
      for (size_t j = i + 1; j < c.quads.size(); ++j) {
        // Pairs that do not touch may swap freely; only those that can share a pixel are held to
        // their order.
        if (Touch(c.quads[i], c.quads[j])) {
          EXPECT_LT(drawnAt[i], drawnAt[j]) << "quads " << i << " and " << j;
        }
      }
    }
  }
}

}  // namespace
