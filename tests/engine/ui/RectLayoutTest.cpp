// Rect layout: anchors, pivots and stretching give the screen rects a page designer expects,
// the canvas scaler sizes canvases for any screen, and moved transforms keep their anchors.
#include "UiTestUtil.h"

#include "engine/ui/Canvas.h"

using namespace uitest;

namespace {

// In each row sizeDelta is added to the span between the anchors, so it is the full size only
// where the two anchors coincide. In "stretch with margins" the anchors span the panel's 400x200
// and {-20, -40} leaves 380x160. The pivot then decides which point of the rect sits at
// anchoredPosition: in "top-right corner" the pivot lands on (600-10, 400-20) = (590, 380), and
// the rect reaches 100x50 left and down from there, to (490, 330).
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect want;  // screen pixels
};

class RectLayout : public UiFixture {};

TEST_F(RectLayout, AnchorsPivotsAndStretchPlaceChildrenInTheirParent) {
  // An 800x600 screen; the panel is 400x200 in the middle: (200,200)-(600,400).
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {210, 220, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {490, 330, 100, 50}},
      {"stretch both", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {200, 200, 400, 200}},
      {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {210, 220, 380, 160}},
      {"stretch width only", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 10}, {0, 30}, {200, 295, 400, 30}},
      {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50}, {205, 345, 50, 50}},
      {"pivot off the anchors' centre", {.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 50}, {300, 300, 100, 50}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
  for (const LayoutCase& c : cases) {
    // The cases share one panel, which has no layout group, so earlier children do not push later
    // ones. The zero position and size given here are overwritten below.
    GameObject* go = MakeRect(c.name, panel, {0, 0}, {0, 0});
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->anchorMin(c.anchorMin);
    rt->anchorMax(c.anchorMax);
    rt->pivot(c.pivot);
    rt->anchoredPosition(c.anchoredPosition);
    rt->sizeDelta(c.sizeDelta);
    // No frame or canvas update is asked for between the setters and this read, so screenRect must
    // answer from the fields as they now stand.
    EXPECT_TRUE(RectNear(rt->screenRect(), c.want)) << c.name;
  }
}

TEST_F(RectLayout, OffsetsAreCornerDistancesFromTheAnchors) {
  // The panel covers (200,200)-(600,400) on the 800x600 screen, the same place as in the anchor
  // table.
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
  auto* rt = static_cast<RectTransform*>(MakeRect("Inner", panel, {0, 0}, {0, 0})->transform());
  rt->anchorMin({0, 0});
  rt->anchorMax({1, 1});
  // offsetMin moves the lower-left corner from the lower anchor and offsetMax the upper-right from
  // the upper one. Here the corners become (210,210) and (570,390), hence 360x180. Negative values
  // in offsetMax pull the corner inwards.
  rt->offsetMin({10, 10});
  rt->offsetMax({-30, -10});
  EXPECT_TRUE(RectNear(rt->screenRect(), {210, 210, 360, 180}));
  // Both offsets are read back after both were set, so a setter that disturbed the opposite corner
  // would show here.
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 10));
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -10));
  // The panel growing stretches the inner rect with it, margins kept.
  static_cast<RectTransform*>(panel->transform())->sizeDelta({500, 300});
  // The panel grows about its centre to (150,150)-(650,450). With the same offsets the inner
  // corners are (160,160) and (620,440).
  EXPECT_TRUE(RectNear(rt->screenRect(), {160, 160, 460, 280}));
}

TEST_F(RectLayout, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* rt = static_cast<RectTransform*>(MakeRect("Box", canvas, {0, 0}, {100, 100})->transform());
  EXPECT_TRUE(RectNear(rt->screenRect(), {350, 250, 100, 100}));
  // A position tween writes localPosition: the rect follows and the anchors still hold it.
  Vector3 lp = rt->localPosition();
  // The move is relative to the current localPosition. The box began at anchored position zero, so
  // the anchored position must come out as exactly the distance moved.
  rt->localPosition(lp + Vector3(40, -20, 0));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(40, -20));
  // Only the screen changes now. Its centre goes from (400,300) to (500,300), so the box's centre
  // is (540,280) and its lower-left corner (490,230).
  input->SetScreenSize(1000, 600);
  EXPECT_TRUE(RectNear(rt->screenRect(), {490, 230, 100, 100}));
}

TEST_F(RectLayout, RotatedAndScaledRectsHitWhereTheyAreDrawn) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* rt = static_cast<RectTransform*>(MakeRect("Bar", canvas, {0, 0}, {200, 20})->transform());
  // A quarter turn about (400,300) makes the bar cover x 390-410 and y 200-400. The second point,
  // (480,300), lies inside the unturned bar, so a hit test that ignored rotation would accept it.
  rt->localEulerAngles({0, 0, 90});  // now tall and thin
  EXPECT_TRUE(rt->ContainsScreenPoint({400, 380}));
  EXPECT_FALSE(rt->ContainsScreenPoint({480, 300}));
  // The turn is undone first so that the next expectation shows scale alone: 200x20 doubled about
  // its centre is 400x40 from (200,280).
  rt->localEulerAngles({0, 0, 0});
  rt->localScale({2, 2, 1});
  EXPECT_TRUE(RectNear(rt->screenRect(), {200, 280, 400, 40}));
}

// A row holds the scaler's settings, the screen and the resulting scale. matchWeight counts only
// in MatchWidthOrHeight mode: 0 follows the width ratio, 1 the height ratio.
struct ScalerCase {
  const char* name;
  ScaleMode mode;
  ScreenMatchMode match;
  float matchWeight;
  Vector2 reference;
  Vector2 screen;
  float want;
};

TEST(CanvasScalerTest, ScaleForScreenSizes) {
  // Most 1440x640 rows have a width ratio of 1440/720 = 2 and a height ratio of 640/1280 = 0.5.
  // Halfway is averaged in logarithms, (1 + -1) / 2 = 0, so the scale is 1, where a plain average
  // would give 1.25. A weight of 3 is clamped to 1 and gives 0.5; unclamped it would give 2^-5.
  // The last row would divide by a zero reference width, and its result is 1.
  const ScalerCase cases[] = {
      {"constant pixel size", ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, {720, 1280}, {1280, 720}, 1.5f},
      {"match width", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {720, 1280}, {1440, 720}, 2.f},
      {"match height", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, {720, 1280}, {1440, 640}, 0.5f},
      {"half way, log average", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, {720, 1280}, {1440, 640}, 1.f},
      {"weight beyond 1 clamps", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 3.f, {720, 1280}, {1440, 640}, 0.5f},
      {"expand takes the smaller", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, {720, 1280}, {1440, 640}, 0.5f},
      {"shrink takes the larger", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, {720, 1280}, {1440, 640}, 2.f},
      {"zero reference falls back to 1", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {0, 1280}, {1440, 640}, 1.f},
  };
  for (const ScalerCase& c : cases) {
    // The scaler stands alone, without an engine or a game object, because ComputeScale takes the
    // screen size as an argument. The factor of 1.5 is set in every row, so a screen-size row that
    // wrongly used it would miss its expected value.
    CanvasScaler s;
    s.m_UiScaleMode = c.mode;
    s.m_ScaleFactor = 1.5f;
    s.m_ScreenMatchMode = c.match;
    s.m_MatchWidthOrHeight = c.matchWeight;
    s.m_ReferenceResolution = c.reference;
    EXPECT_NEAR(s.ComputeScale(c.screen), c.want, 1e-4f) << c.name;
  }
}

TEST_F(RectLayout, ScaledCanvasKeepsTheReferenceLayoutOnAnyScreen) {
  // Designed for 400x300; on 800x600 everything doubles, anchors still hold.
  GameObject* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
  // Both ratios are 2 (800/400 and 600/300), so the match mode and weight, left at their defaults,
  // cannot alter the result.
  scaler->m_ReferenceResolution = {400, 300};
  auto* rt = static_cast<RectTransform*>(MakeRect("TopRight", canvas, {-10, -10}, {50, 20})->transform());
  rt->anchorMin({1, 1});
  rt->anchorMax({1, 1});
  rt->pivot({1, 1});
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.f);
  // The margin and size are in reference units and are doubled with the canvas: 10 units become 20
  // pixels and 50x20 becomes 100x40.
  EXPECT_TRUE(RectNear(rt->screenRect(), {800 - 20 - 100, 600 - 20 - 40, 100, 40}));
  // The canvas's own rect stays in reference units around its centre, so children are laid out in
  // 400x300 whatever the screen's pixels.
  EXPECT_TRUE(RectNear(static_cast<RectTransform*>(canvas->transform())->rect(), {-200, -150, 400, 300}));
}

}  // namespace
