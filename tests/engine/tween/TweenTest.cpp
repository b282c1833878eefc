// Tweens: values over time, loops, sequences, callbacks that kill, targets that die.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace engine;

// Gives each test its own engine with a tween manager. Tests either step the manager directly,
// which leaves the rest of the engine still, or call engine.Frame when the order within a frame
// matters.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : tweens(engine.AddSystem<TweenManager>(engine)) {}

  /// Advances in small steps so callbacks see every crossing (total `seconds`).
  void Advance(float seconds, float step = 0.01f) {
    // Adding 0.5 rounds to the nearest count. Plain truncation could lose a step when the float
    // division lands just below a whole number.
    int n = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < n; ++i) tweens.Advance(step, step);
  }
  // The tween keeps a reference to v and uses it on every step, so v must outlive the tween or the
  // tween must be killed first. The ease is linear so that expected values are plain fractions of
  // the way.
  TweenHandle FloatTo(float& v, float to, float duration) {
    return Tween::Float([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(Ease::Linear);
  }

  // Declared before tweens because members are initialised in this order, and the manager is
  // created from the engine.
  Engine engine;
  TweenManager& tweens;
};

TEST_F(TweenTest, MoveReachesItsTargetAlongItsEase) {
  GameObject* go = engine.CreateGameObject("ball");
  go->transform()->position({0.f, 0.f, 0.f});
  bool done = false;
  int updates = 0;
  TweenHandle h = Tween::Move(go->transform(), {10.f, 0.f, 0.f}, 1.f)
                      .SetEase(Ease::OutQuad)
                      .OnUpdate([&] { ++updates; })
                      .OnComplete([&] { done = true; });
  tweens.Advance(0.5f, 0.5f);
  EXPECT_NEAR(go->transform()->position().x, 7.5f, 1e-4f) << "OutQuad is 0.75 of the way at half time";
  EXPECT_TRUE(h.IsPlaying());
  // The total is 1.1 s for a tween of 1 s, so the value has to stop at 10 and not run past it.
  tweens.Advance(0.6f, 0.6f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 10.f);
  EXPECT_TRUE(done);
  // One update for each Advance, with the finishing step counted too.
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(h.IsActive()) << "finished tweens are removed";
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  float v = 0.f;
  FloatTo(v, 10.f, 1.f).SetDelay(0.5f);
  tweens.Advance(0.25f, 0.25f);
  EXPECT_EQ(v, 0.f);
  v = 4.f;  // changed during the delay
  // This step ends exactly at the delay of 0.5 s, so the start value 4 is read here. Half the
  // duration later the value is 4 + (10 - 4) * 0.5 = 7.
  tweens.Advance(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(v, 4.f) << "starts from the value it finds";
  tweens.Advance(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(v, 7.f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<float, float>> samples;  // time, value (linear 0 -> 10 in 1 s)
  };
  // At 1.25 s a tween is a quarter into its second loop: Restart gives 2.5 and Yoyo, on its way
  // back, 7.5. Incremental adds 10 for each finished loop, so 1.5 s gives 15. The last sample of
  // each limited case lies past the end and shows the value it rests at.
  const Case cases[] = {
      {"restart", 3, LoopType::Restart, {{0.5f, 5.f}, {1.25f, 2.5f}, {2.75f, 7.5f}, {3.5f, 10.f}}},
      {"yoyo", 2, LoopType::Yoyo, {{0.5f, 5.f}, {1.25f, 7.5f}, {1.75f, 2.5f}, {2.5f, 0.f}}},
      {"incremental", 3, LoopType::Incremental, {{0.5f, 5.f}, {1.5f, 15.f}, {2.25f, 22.5f}, {4.f, 30.f}}},
      {"endless yoyo", -1, LoopType::Yoyo, {{1.5f, 5.f}, {2.25f, 2.5f}, {101.25f, 7.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0.f;
    int completes = 0;
    TweenHandle h = FloatTo(v, 10.f, 1.f).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
    float now = 0.f;
    for (auto [t, expected] : c.samples) {
      // One step goes straight to the next sample, up to 99 s in the endless case. The tween has
      // to work out the loop it is in: 101 finished loops is odd, so it runs backwards from 10.
      tweens.Advance(t - now, t - now);
      now = t;
      EXPECT_NEAR(v, expected, 1e-3f) << "at " << t;
    }
    EXPECT_EQ(completes, c.loops < 0 ? 0 : 1);
    EXPECT_EQ(h.IsActive(), c.loops < 0);
    // The endless case is still running and refers to v, which ends with this round.
    h.Kill();
  }
}

// Append starts at the current end, Join starts together with the last appended tween, and Insert
// takes a fixed time. Only what reaches past the end makes the sequence longer: 1 + 1.2 + 0.3 =
// 2.5 s.
TEST_F(TweenTest, SequenceTimingWithJoinsInsertsIntervalsAndCallbacks) {
  float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
  std::vector<std::string> order;
  auto note = [&](const char* what) {
    // The text pointer is captured by value because the parameter is gone once note returns. The
    // list is shared by reference.
    return [&order, what] { order.push_back(what); };
  };
  Sequence s = Tween::NewSequence();
  s.Append(FloatTo(a, 1.f, 1.f).OnComplete(note("a")))                   // 0 .. 1
      .Join(FloatTo(b, 1.f, 0.5f).OnComplete(note("b")))                  // 0 .. 0.5
      .Append(FloatTo(c, 1.f, 1.f).SetDelay(0.2f).OnComplete(note("c")))  // 1 .. 2.2 (delay 0.2)
      .Insert(0.25f, FloatTo(d, 1.f, 0.5f).OnComplete(note("d")))         // 0.25 .. 0.75
      .AppendCallback(note("cb1"))                                        // at 2.2
      .AppendInterval(0.3f)
      .AppendCallback(note("cb2"));                                       // at 2.5
  s.OnComplete(note("seq"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Advance(0.5f);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_NEAR(b, 1.f, 1e-4f);
  // d started at 0.25, so at 0.5 it is half way through its 0.5 s.
  EXPECT_NEAR(d, 0.5f, 1e-4f);
  EXPECT_EQ(c, 0.f) << "not started yet";
  Advance(1.f);  // t = 1.5
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_NEAR(c, 0.3f, 1e-3f) << "started at 1 + 0.2 delay";
  Advance(1.1f);  // t = 2.6
  EXPECT_FLOAT_EQ(c, 1.f);
  // The order follows the end times 0.5, 0.75, 1 and 2.2. c and cb1 both fall on 2.2, and the one
  // added first comes first. The sequence itself completes last.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c", "cb1", "cb2", "seq"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, YoyoSequencePlaysItsChildrenBackAndCallsCallbacksEachWay) {
  float v = 0.f;
  int calls = 0;
  Sequence s = Tween::NewSequence();
  s.Append(FloatTo(v, 10.f, 1.f)).InsertCallback(0.5f, [&] { ++calls; });
  s.SetLoops(2, LoopType::Yoyo);
  Advance(0.75f);
  EXPECT_NEAR(v, 7.5f, 1e-3f);
  EXPECT_EQ(calls, 1);
  Advance(0.5f);  // t = 1.25: on the way back
  EXPECT_NEAR(v, 7.5f, 1e-3f);
  Advance(0.5f);  // t = 1.75
  EXPECT_NEAR(v, 2.5f, 1e-3f);
  EXPECT_EQ(calls, 2) << "the callback is crossed again going back";
  Advance(0.5f);
  EXPECT_NEAR(v, 0.f, 1e-4f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillFromInsideCallbacks) {
  // A tween killing itself in its update stops where it is, with no completion.
  float v = 0.f;
  bool completed = false;
  // Declared before it is assigned because the callback captures it by reference and needs the
  // finished handle when it runs.
  TweenHandle self;
  self = FloatTo(v, 10.f, 1.f).OnUpdate([&] {
    if (v >= 5.f) self.Kill();
  }).OnComplete([&] { completed = true; });
  Advance(2.f);
  // One step moves v by 0.1, so it can stop at most about one step past 5.
  EXPECT_NEAR(v, 5.f, 0.11f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(self.IsActive());

  // One tween's completion kills another (later in the list, not yet advanced this frame).
  float w = 0.f, x = 0.f;
  TweenHandle other = FloatTo(x, 10.f, 2.f);
  FloatTo(w, 1.f, 0.5f).OnComplete([&] { other.Kill(); });
  Advance(1.f);
  // Killed after 0.5 s of its 2 s, x is near 2.5. A step moves it by 0.05, so the tolerance covers
  // it whether or not it was advanced in that same step.
  EXPECT_NEAR(x, 2.5f, 0.06f);
  EXPECT_FALSE(other.IsActive());

  // A sequence killed by its own callback applies nothing after it.
  float y = 0.f;
  Sequence s = Tween::NewSequence();
  s.AppendCallback([&] {}).Append(FloatTo(y, 1.f, 0.5f)).AppendCallback([&] { s.Kill(); });
  // This child would start at 0.5, the very time of the callback that kills the sequence, so y has
  // to stay at 1.
  s.Append(FloatTo(y, 5.f, 0.5f));
  Advance(2.f);
  EXPECT_FLOAT_EQ(y, 1.f);
  EXPECT_EQ(tweens.activeCount(), 0u);

  // Kill(true) jumps to the end and completes once, also when asked again inside OnComplete.
  float z = 0.f;
  int completes = 0;
  TweenHandle h;
  // Without protection against re-entry, the Kill(true) inside would run OnComplete again and
  // never come to an end.
  h = FloatTo(z, 3.f, 1.f).OnComplete([&] {
    ++completes;
    h.Kill(true);
  });
  // The tween has not been advanced at all yet, and still the end value has to be applied.
  h.Kill(true);
  EXPECT_FLOAT_EQ(z, 3.f);
  EXPECT_EQ(completes, 1);
}

// Covers three kinds of user of one transform: an endless tween, a tween with callbacks and a
// child inside a sequence. All of them have to let go when the object is destroyed.
TEST_F(TweenTest, DestroyedTargetStopsTheTweenSafely) {
  GameObject* go = engine.CreateGameObject("cup");
  int updates = 0, completes = 0;
  TweenHandle spin = Tween::RotateAdd360Y(go->transform(), 1.f).SetLoops(-1, LoopType::Incremental);
  TweenHandle move = Tween::Move(go->transform(), {5.f, 0.f, 0.f}, 1.f)
                         .OnUpdate([&] { ++updates; })
                         .OnComplete([&] { ++completes; });
  float alpha = 1.f;
  Sequence s = Tween::NewSequence();
  s.Append(Tween::Scale(go->transform(), 2.f, 0.5f)).Append(FloatTo(alpha, 0.f, 0.5f));
  engine.Frame(0.1f);
  EXPECT_EQ(updates, 1);
  // Destroy takes effect at the end of a frame, so the next Frame still counts one update.
  engine.Destroy(go);
  engine.Frame(0.1f);  // still alive during this frame: the tweens run
  EXPECT_EQ(updates, 2);
  // 3 seconds in all, longer than any limited tween here. Only the endless spin could still be
  // active, so a count of 0 below shows that it was removed for its dead target.
  for (int i = 0; i < 10; ++i) engine.Frame(0.3f);
  EXPECT_EQ(updates, 2) << "no calls once the target is gone";
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(spin.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_LT(alpha, 1.f) << "the sequence goes on without its dead child";
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, RotationsTurnTheShortWayAndAddFullTurns) {
  GameObject* go = engine.CreateGameObject("cup");
  go->transform()->eulerAngles({0.f, 30.f, 0.f});
  Tween::RotateAdd360Y(go->transform(), 1.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  tweens.Advance(1.25f, 1.25f);  // 450 degrees added
  Vector3 f = go->transform()->forward();
  // 450 degrees is one full turn and 90 more. Directions are compared because the same rotation
  // can be read back as different angles.
  Vector3 expected = math::Euler(0.f, 30.f + 90.f, 0.f) * math::Forward();
  EXPECT_NEAR(f.x, expected.x, 1e-4f);
  EXPECT_NEAR(f.z, expected.z, 1e-4f);
  // Given the object, KillAll also finds the tweens on its transform. The spin never ends, so it
  // would overwrite the rotation set next.
  Tween::KillAll(go);
  EXPECT_FALSE(Tween::IsTweening(go));

  go->transform()->eulerAngles({0.f, 350.f, 0.f});
  // From 350 to 10 the short way is 20 degrees, so half way is 360, which is the same as 0. The
  // long way would be at 180. DeltaAngle treats 360 and 0 as equal.
  Tween::Rotate(go->transform(), Vector3(0.f, 10.f, 0.f), 1.f).SetEase(Ease::Linear);
  tweens.Advance(0.5f, 0.5f);
  EXPECT_NEAR(math::DeltaAngle(go->transform()->eulerAngles().y, 0.f), 0.f, 1e-3f) << "through 0, not back round";
  tweens.Advance(0.5f, 0.5f);
  EXPECT_NEAR(math::DeltaAngle(go->transform()->eulerAngles().y, 10.f), 0.f, 1e-3f);
}

TEST_F(TweenTest, ColoursFadesAnchorsAndScaledTime) {
  Color c{1.f, 0.f, 0.f, 1.f};
  Vector2 anchor{0.f, 0.f};
  auto getC = [&] { return c; };
  auto setC = [&](Color v) { c = v; };
  Tween::Fade(getC, setC, 0.f, 1.f).SetEase(Ease::Linear);
  Tween::AnchorPos([&] { return anchor; }, [&](Vector2 v) { anchor = v; }, {100.f, -50.f}, 1.f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  engine.time().timeScale(0.f);
  engine.Frame(0.5f);
  EXPECT_FLOAT_EQ(c.a, 1.f) << "scaled time stands still";
  EXPECT_NEAR(anchor.x, 100.f / 3.f, 1e-3f) << "unscaled time goes on (frames are cut to 1/3 s)";
  engine.time().timeScale(1.f);
  engine.Frame(0.25f);
  // Only the second frame counted for the fade: 0.25 s of 1 s takes alpha from 1 to 0.75.
  EXPECT_NEAR(c.a, 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(c.r, 1.f) << "fade leaves the colour alone";
  // The fade is still running and writes the same colour, so only the blue channel, which it
  // leaves alone, is checked below.
  Tween::Color(getC, setC, Color{0.f, 0.f, 1.f, 1.f}, 1.f).SetEase(Ease::Linear);
  tweens.Advance(0.5f, 0.5f);
  EXPECT_NEAR(c.b, 0.5f, 1e-4f);
}

/// Notes the tweened value in LateUpdate, which runs just before the tweens advance.
class LateReader : public Component {
 public:
  // Must be set before the first frame, since LateUpdate reads through it without a check.
  float* value = nullptr;
  std::vector<float> seen;
  void LateUpdate() override { seen.push_back(*value); }
};

TEST_F(TweenTest, TweensAdvanceAfterLateUpdateEachFrame) {
  float v = 0.f;
  FloatTo(v, 1.f, 1.f);
  auto* reader = engine.CreateGameObject("reader")->AddComponent<LateReader>();
  reader->value = &v;
  engine.Frame(0.1f);
  engine.Frame(0.1f);
  EXPECT_NEAR(v, 0.2f, 1e-5f);
  ASSERT_EQ(reader->seen.size(), 2u);
  EXPECT_EQ(reader->seen[0], 0.f) << "LateUpdate of frame 1 still sees the old value";
  // The second LateUpdate sees what the tweens wrote at the end of the first frame, 0.1, and not
  // yet the 0.2 of its own frame.
  EXPECT_NEAR(reader->seen[1], 0.1f, 1e-5f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  float v = 0.f;
  TweenHandle h = FloatTo(v, 10.f, 1.f);
  tweens.Advance(0.2f, 0.2f);
  h.Pause();
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  // The 5 s spent paused are dropped and not caught up later: 0.2 s before and 0.3 s after give
  // 0.5 s elapsed and the value 5.
  tweens.Advance(5.f, 5.f);
  EXPECT_FLOAT_EQ(v, 2.f);
  h.Play();
  tweens.Advance(0.3f, 0.3f);
  EXPECT_FLOAT_EQ(v, 5.f);
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.5f);
}

TEST_F(TweenTest, BadUseIsRefusedWithALogLine) {
  LogCapture capture;
  EXPECT_FALSE(Tween::Move(nullptr, Vector3(1.f), 1.f));
  EXPECT_FALSE(Tween::Float(nullptr, [](float) {}, 1.f, 1.f));
  float v = 0.f;
  TweenHandle playing = FloatTo(v, 1.f, 1.f);
  tweens.Advance(0.1f, 0.1f);
  Sequence s = Tween::NewSequence();
  // A tween that has already advanced can not be taken into a sequence, and neither can an empty
  // handle.
  s.Append(playing).Append(TweenHandle());
  EXPECT_FLOAT_EQ(s.Duration(), 0.f) << "neither was added";
  // One line for each refusal: the null transform, the null getter, the running tween and the
  // empty handle.
  EXPECT_GE(capture.Count(LogLevel::Error), 4);
  TweenHandle empty;
  // Calls on an empty handle do nothing and return a handle, so a chain after a refused tween
  // needs no check.
  empty.SetEase(Ease::InBack).SetLoops(3).Kill(true);  // harmless
  EXPECT_FALSE(empty.IsActive());

  // The static Tween calls now go to this newer engine, although the fixture's engine has a
  // manager and still exists.
  Engine bare;  // no tween manager
  EXPECT_FALSE(Tween::DelayedCall(1.f, [] {}));
  EXPECT_GE(capture.Count(LogLevel::Error, "No tween manager"), 1);
}

TEST_F(TweenTest, DelayedCallAndKillAllByObject) {
  GameObject* go = engine.CreateGameObject("panel");
  int calls = 0;
  // The last argument ties the call to the object, which is how KillAll finds it.
  Tween::DelayedCall(0.5f, [&] { ++calls; }, go);
  Tween::Scale(go->transform(), 2.f, 1.f);
  float other = 0.f;
  FloatTo(other, 1.f, 1.f);
  tweens.Advance(0.4f, 0.4f);
  EXPECT_TRUE(Tween::IsTweening(go));
  // At 0.4 s the call is not due yet, so its single run comes from being completed here. The scale
  // jumps to its end value in the same way, while the unrelated float tween stays active.
  EXPECT_EQ(Tween::KillAll(go, true), 2) << "its own tween and its transform's";
  EXPECT_EQ(calls, 1) << "completing runs the call";
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.f);
  EXPECT_EQ(tweens.activeCount(), 1u);
}

}  // namespace
