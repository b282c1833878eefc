/*
 * Starts coroutines on a component and runs frames by hand to check when each kind of wait lets
 * them go on and what ends them. The Cor functions write to the Probe's log around their co_await,
 * so the log after a known number of frames shows when each one resumed. StartRoutine runs the
 * body at once up to its first wait; after that only Engine::Frame moves it forward. Stopping is
 * seen through FrameGuard, a local whose destructor sets a flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Host : public Component {};

struct Probe {
  std::vector<std::string> log;
  bool destroyedLocal = false;
};

// Local whose destructor tells whether a stopped routine's frame was really destroyed.
struct FrameGuard {
  Probe* p;
  ~FrameGuard() { p->destroyedLocal = true; }
};

Routine CorSeconds(Probe* p, float s) {
  p->log.push_back("start");
  co_await WaitSeconds{s};
  p->log.push_back("after");
}

Routine CorRealtime(Probe* p, float s) {
  co_await WaitRealtime{s};
  p->log.push_back("real");
}

Routine CorFrames(Probe* p, const TimeState* t) {
  for (int i = 0; i < 3; ++i) {
    // Logged before the wait, so the first entry is written inside StartRoutine.
    p->log.push_back("f" + std::to_string(t->frameCount()));
    co_await WaitFrame{};
  }
}

Routine CorUntil(Probe* p, const bool* flag) {
  // Captures the pointer and not the value, so each check sees the flag as the test has set it by
  // then.
  co_await WaitUntil{[flag] { return *flag; }};
  p->log.push_back("until");
}

Routine CorEndOfFrame(Probe* p) {
  co_await WaitEndOfFrame{};
  p->log.push_back("eof");
}

Routine CorFixed(Probe* p) {
  co_await WaitFixedStep{};
  p->log.push_back("fixed");
}

Routine CorChild(Probe* p) {
  p->log.push_back("child-in");
  co_await WaitFrame{};
  p->log.push_back("child-out");
}

Routine CorParent(Probe* p) {
  p->log.push_back("parent-in");
  // Awaiting a routine runs it straight away to its first wait, with no frame in between.
  co_await CorChild(p);
  p->log.push_back("parent-out");
}

Routine CorGuarded(Probe* p) {
  // The loop never ends, so this local is destroyed only when the coroutine frame itself is.
  FrameGuard g{p};
  while (true) co_await WaitFrame{};
}

class RoutineTest : public ::testing::Test {
 public:
  Engine engine;
  Probe probe;
  Host* owner = nullptr;
  void SetUp() override { owner = engine.CreateGameObject("owner")->AddComponent<Host>(); }
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

TEST_F(RoutineTest, SecondsFollowScaledTime) {
  owner->StartRoutine(CorSeconds(&probe, 0.5f));
  EXPECT_EQ(probe.log, (std::vector<std::string>{"start"})) << "runs at once to the first wait";
  // 29 frames of 1/60 s make about 0.483 s and 31 make about 0.517 s. The wait ends near frame 30,
  // so one frame on either side leaves room for rounding.
  Frames(29);
  EXPECT_EQ(probe.log.size(), 1u);
  Frames(2);
  EXPECT_EQ(probe.log.back(), "after");

  probe.log.clear();
  engine.time().timeScale(0.5f);
  owner->StartRoutine(CorSeconds(&probe, 0.5f));
  // At half speed 40 frames are about 0.33 s of game time, and 65 are about 0.54 s.
  Frames(40);
  EXPECT_EQ(probe.log.size(), 1u) << "half speed: 0.5 s of game time needs 60 frames";
  Frames(25);
  EXPECT_EQ(probe.log.back(), "after");
}

TEST_F(RoutineTest, RealtimeIgnoresTimeScale) {
  engine.time().timeScale(0.f);
  owner->StartRoutine(CorRealtime(&probe, 0.1f));
  // Five frames are about 0.083 s of real time and eight about 0.133 s, either side of the 0.1 s
  // wait, while game time stands still.
  Frames(5);
  EXPECT_TRUE(probe.log.empty());
  Frames(3);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"real"}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
  owner->StartRoutine(CorSeconds(&probe, 0.f));
  EXPECT_EQ(probe.log.size(), 1u);
  Frames(1);
  EXPECT_EQ(probe.log.back(), "after");
}

TEST_F(RoutineTest, FrameWaitResumesOncePerFrame) {
  owner->StartRoutine(CorFrames(&probe, &engine.time()));
  Frames(3);
  // The third frame resumes the routine once more, but its loop is over and it ends without
  // logging.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(RoutineTest, UntilEndOfFrameAndFixedStep) {
  bool flag = false;
  owner->StartRoutine(CorUntil(&probe, &flag));
  Frames(3);
  EXPECT_TRUE(probe.log.empty());
  flag = true;
  Frames(1);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"until"}));

  probe.log.clear();
  owner->StartRoutine(CorEndOfFrame(&probe));
  EXPECT_TRUE(probe.log.empty());
  Frames(1);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"eof"}));

  probe.log.clear();
  owner->StartRoutine(CorFixed(&probe));
  // The five frames before this made about 0.083 s: four steps of 0.02 s with 0.003 s left over.
  // Adding 0.01 s gives 0.013 s, still short, and the next 0.01 s reaches 0.023 s.
  engine.Frame(0.01f);  // no fixed step due yet
  EXPECT_TRUE(probe.log.empty());
  engine.Frame(0.01f);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"fixed"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  owner->StartRoutine(CorParent(&probe));
  EXPECT_EQ(probe.log, (std::vector<std::string>{"parent-in", "child-in"}));
  Frames(1);
  // The parent goes on in the same frame in which its child ends, and afterwards neither is
  // counted as live.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"parent-in", "child-in", "child-out", "parent-out"}));
  EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, StoppingDestroysTheFrame) {
  struct Case {
    const char* name;
    std::function<void(RoutineTest&, RoutineId)> stop;
  };
  std::vector<Case> cases{
      {"StopRoutine", [](RoutineTest& t, RoutineId id) { t.owner->StopRoutine(id); }},
      {"StopAllRoutines", [](RoutineTest& t, RoutineId) { t.owner->StopAllRoutines(); }},
      {"deactivation", [](RoutineTest& t, RoutineId) { t.owner->gameObject()->SetActive(false); }},
      {"destruction",
       [](RoutineTest& t, RoutineId) {
         t.engine.Destroy(t.owner->gameObject());
         t.engine.Frame(0.01f);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new owner each time, as the later cases leave theirs inactive or destroyed.
    owner = engine.CreateGameObject("o")->AddComponent<Host>();
    probe.destroyedLocal = false;
    RoutineId id = owner->StartRoutine(CorGuarded(&probe));
    ASSERT_NE(id, 0u);
    Frames(2);
    // Shows that the guard was still alive after two frames, so the flag checked below can only
    // come from the stop.
    EXPECT_FALSE(probe.destroyedLocal);
    c.stop(*this, id);
    EXPECT_TRUE(probe.destroyedLocal);
    EXPECT_FALSE(engine.routines().IsRunning(id));
  }
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
  RoutineId id = owner->StartRoutine(CorGuarded(&probe));
  // Unlike deactivating the object, turning off just the component leaves its routines running.
  owner->enabled(false);
  Frames(2);
  EXPECT_TRUE(engine.routines().IsRunning(id));
}

TEST_F(RoutineTest, ResumeOrderIsStartOrder) {
  std::vector<int> order;
  // The pointer and number are passed as parameters because a coroutine copies those into its
  // frame. Captures would stay in the lambda object instead.
  auto cor = [](std::vector<int>* o, int n) -> Routine {
    co_await WaitFrame{};
    o->push_back(n);
  };
  for (int i = 0; i < 5; ++i) owner->StartRoutine(cor(&order, i));
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace

namespace {

// A predicate that owns heap data must survive until the routine resumes, and be freed once.
Routine CorOwnedPredicate(Probe* p, const bool* flag) {
  auto owned = std::make_shared<std::string>(64, 'x');
  WaitUntil wait{std::function<bool()>([owned, flag] { return *flag && owned->size() == 64; })};
  // Leaves the copy inside the predicate as the sole owner of the string, so losing that predicate
  // early would free what it reads.
  owned.reset();
  co_await std::move(wait);
  p->log.push_back("owned");
}

TEST_F(RoutineTest, PredicateOwningHeapDataIsKeptUntilResumed) {
  bool flag = false;
  owner->StartRoutine(CorOwnedPredicate(&probe, &flag));
  // With the flag still off, the predicate has to last through checks that fail before the one
  // that succeeds.
  Frames(2);
  flag = true;
  Frames(1);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"owned"}));
}

}  // namespace
