// The rule that places the bots' name labels: stack, fade, hide under the counters.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/LabelLayout.h"

namespace {

using engine::Rect;
using L = LabelLayout::Label;

constexpr float kW = 120.f, kH = 30.f;
// Cases that leave out the distance give every label the same 15, so they don't depend on which
// label is nearer.
L At(float x, float y, float distance = 15.f) { return {Rect{x, y, kW, kH}, distance}; }

struct Case {
  const char* what;
  // The farther of two clashing labels is the one that moves, so list order carries no meaning
  // here.
  std::vector<L> labels;
  std::vector<Rect> counters;
  // Measured from the label's own y, not from the bottom of the stack. It is compared only for
  // shown labels, so the 0 given for a hidden one is a filler.
  std::vector<float> lift;   // expected per label
  std::vector<bool> shown;   // alpha > 0
};

TEST(LabelLayout, StacksHidesAndKeepsTheNearestInPlace) {
  // The gap is a fraction of the label's height. In the bunched case the labels at y 0, 5 and 2
  // must end at 0, up and 2 * up, which gives lifts of 0, up - 5 and 2 * up - 2.
  const float up = kH * (1.f + LabelLayout::kGap);  // one step of the stack
  // Spans y 600 to 700. A label at y 560 ends at 590 and is clear of it, but one step up puts its
  // top past 600, so the climbing label is hidden.
  const Rect counter{0.f, 600.f, 200.f, 100.f};
  const Case cases[] = {
      {"apart: both stay", {At(0, 0), At(300, 0)}, {}, {0, 0}, {true, true}},
      {"touching edges do not overlap", {At(0, 0), At(kW, 0)}, {}, {0, 0}, {true, true}},
      {"same spot: the farther climbs one step", {At(0, 0, 20), At(0, 0, 16)}, {}, {up, 0}, {true, true}},
      {"three bunched: a stack of three", {At(0, 0, 16), At(10, 5, 17), At(5, 2, 18)}, {},
       {0, up - 5, 2 * up - 2}, {true, true, true}},
      {"four bunched: the farthest is hidden, not piled",
       {At(0, 0, 16), At(0, 0, 17), At(0, 0, 18), At(0, 0, 19)}, {}, {0, up, 2 * up, 0}, {true, true, true, false}},
      {"under a counter: hidden", {At(50, 620)}, {counter}, {0}, {false}},
      {"climbing into a counter: hidden, and the rest keep their place",
       {At(50, 560, 16), At(50, 560, 17), At(400, 560, 18)}, {counter}, {0, 0, 0}, {true, false, true}},
      {"a hidden label takes no room", {At(50, 620, 16), At(50, 620, 17)}, {counter}, {0, 0}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto places = LabelLayout::Arrange(c.labels, c.counters);
    // Stops the case here on a mismatch, since the loop uses one index for places, labels and
    // expectations.
    ASSERT_EQ(places.size(), c.labels.size());
    std::vector<Rect> visible;
    for (size_t i = 0; i < places.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(places[i].alpha > 0.f, c.shown[i]);
      if (c.shown[i]) {
        EXPECT_NEAR(places[i].lift, c.lift[i], 1e-3f);
      }
      // Hidden labels may overlap anything, so they skip the geometry checks and never join the
      // visible list.
      if (places[i].alpha <= 0.f) continue;
      Rect r = c.labels[i].rect;
      r.y += places[i].lift;
      for (const Rect& other : visible) EXPECT_FALSE(LabelLayout::Overlap(r, other)) << "two shown labels overlap";
      for (const Rect& k : c.counters) EXPECT_FALSE(LabelLayout::Overlap(r, k)) << "a shown label crosses a counter";
      // Added after its own checks, so a label isn't compared with itself and each shown pair is
      // tested once.
      visible.push_back(r);
    }
  }
}

TEST(LabelLayout, TheOrderGivenDoesNotChooseWhoStays) {
  // The nearest label keeps its spot whichever comes first in the list.
  auto a = LabelLayout::Arrange({At(0, 0, 30), At(0, 0, 12)}, {});
  auto b = LabelLayout::Arrange({At(0, 0, 12), At(0, 0, 30)}, {});
  EXPECT_EQ(a[1].lift, 0.f);
  EXPECT_GT(a[0].lift, 0.f);
  EXPECT_EQ(b[0].lift, 0.f);
  // Swapping the input order must give the farther label exactly the same lift.
  EXPECT_EQ(a[0].lift, b[1].lift);
}

TEST(LabelLayout, LabelsFadeWithDistance) {
  EXPECT_EQ(LabelLayout::DistanceAlpha(5.f), 1.f);
  EXPECT_EQ(LabelLayout::DistanceAlpha(LabelLayout::kNear), 1.f);
  // Only strict bounds are checked halfway, so the shape of the fade curve is left open.
  float mid = LabelLayout::DistanceAlpha((LabelLayout::kNear + LabelLayout::kFar) * 0.5f);
  EXPECT_LT(mid, 1.f);
  EXPECT_GT(mid, LabelLayout::kFarAlpha);
  EXPECT_FLOAT_EQ(LabelLayout::DistanceAlpha(LabelLayout::kFar), LabelLayout::kFarAlpha);
  EXPECT_FLOAT_EQ(LabelLayout::DistanceAlpha(500.f), LabelLayout::kFarAlpha);
  // A NaN distance must give a fully opaque label, not a NaN alpha.
  EXPECT_EQ(LabelLayout::DistanceAlpha(std::nanf("")), 1.f);
  // With no neighbours or counters, the resulting alpha comes from distance alone.
  auto p = LabelLayout::Arrange({At(0, 0, 50.f)}, {});
  EXPECT_FLOAT_EQ(p[0].alpha, LabelLayout::kFarAlpha);
}

}  // namespace
