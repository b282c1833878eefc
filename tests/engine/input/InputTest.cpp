/*
 * Feeds raw mouse, touch, key and axis events into Input, then calls BeginFrame to turn them into
 * the state the getters return for that frame. The tests walk presses through their phases one
 * frame at a time, so the number of BeginFrame calls between feeds matters as much as the feeds
 * themselves. Together they show that mouse, keys and stick all come out as touches, that a press
 * shorter than a frame is still seen, and that a real touch displaces the virtual finger.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  Input input;
  // The steering test depends on this size: the centre is (500, 300) and the reach is taken from
  // the height of 600.
  void SetUp() override { input.SetScreenSize(1000, 600); }
};

TEST_F(InputTest, MouseHoldIsOneTouchWithPhases) {
  input.FeedMouseButton(0, true, {100, 200});
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  input.FeedMouseMove({130, 200});
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(30, 0));
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  input.FeedMouseButton(0, false, {130, 200});
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

// Both events arrive before one BeginFrame; the release is held back a frame, so code that looks
// once per frame sees Began and then Ended.
TEST_F(InputTest, ATapWithinOneFrameStillBeginsAndEnds) {
  input.FeedTouch(3, TouchPhase::Began, {10, 10});
  input.FeedTouch(3, TouchPhase::Ended, {10, 10});
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, AKeyTappedWithinOneFrameIsStillAPress) {
  for (Key k : {Key::Space, Key::Enter}) {
    input.FeedKey(k, true);
    input.FeedKey(k, false);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(k));
    // The release is already fed, but the key must read as held for this one frame and as up in
    // the next.
    EXPECT_TRUE(input.GetKey(k));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(k));
    EXPECT_FALSE(input.GetKey(k));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(k) || input.GetKeyUp(k) || input.GetKey(k));
  }
  // A held key is one press; letting go and pressing again between two frames is not a new one
  // (it never read as up).
  input.FeedKey(Key::Space, true);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));
  input.FeedKey(Key::Space, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  // Losing focus mid-tap drops the tap.
  input.FeedKey(Key::Enter, true);
  input.ReleaseAll();
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::Enter));
}

TEST_F(InputTest, KeysAndStickSteerThroughAVirtualFinger) {
  struct Case {
    const char* name;
    Key key;
    Vector2 stick;
    Vector2 offset;  // from the centre, at full reach (0.15 of 600 = 90 px)
  };
  const Case cases[] = {
      {"right arrow", Key::Right, {0, 0}, {90, 0}},
      {"W", Key::W, {0, 0}, {0, 90}},
      {"stick down-left", Key::None, {-1, -1}, {-90, -90}},
      {"stick inside the dead zone does nothing", Key::None, {0.1f, 0.f}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input.FeedKey(c.key, true);
    input.FeedAxis("Horizontal", c.stick.x);
    input.FeedAxis("Vertical", c.stick.y);
    input.BeginFrame();
    // A zero offset marks the row that must put no finger down, since 0.1 lies within the dead
    // zone.
    if (c.offset == Vector2(0.f)) {
      EXPECT_EQ(input.touchCount(), 0);
      continue;
    }
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kStickFinger);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(500, 300)) << "goes down at the centre";
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Each axis reaches its full 90 px on its own, so stick (-1, -1) ends at (410, 210), not on a
    // circle of radius 90.
    EXPECT_EQ(input.GetTouch(0).position, Vector2(500, 300) + c.offset);
    // Letting everything go and running the finger out leaves no touch for the next row.
    input.FeedKey(c.key, false);
    input.FeedAxis("Horizontal", 0.f);
    input.FeedAxis("Vertical", 0.f);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
  }
}

TEST_F(InputTest, ARealTouchTakesOverFromTheKeys) {
  input.FeedKey(Key::Left, true);
  input.BeginFrame();
  input.BeginFrame();
  input.FeedTouch(7, TouchPhase::Began, {50, 50});
  input.BeginFrame();  // the virtual finger ends as the real one goes down
  // One more frame lets the ended virtual finger drop out, so finger 7 is the only touch left.
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 7);
}

}  // namespace
