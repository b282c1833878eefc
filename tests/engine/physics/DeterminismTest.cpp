// The same inputs give bit-identical results: a match-like scene hashed over 1,000 steps.
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;  // FNV-1a step
}

/// Builds the scene in a fresh engine, runs it and returns the hash of every pose at every step.
/// `quiet`: the balls' triggers hear nothing of the floor's layer; `cylinder`: the floor is a
/// cylinder rather than the mesh disc; `ballY`: the balls' height (0.4 sinks them into the floor).
uint64_t RunScene(int steps, int& contactCalls, bool quiet = false, bool cylinder = false, float ballY = 0.5f,
                  int* floorTriggerCalls = nullptr) {
  class Scene : public PhysicsFixture {
   public:
    void TestBody() override {}
    using PhysicsFixture::engine;
    using PhysicsFixture::log;
    using PhysicsFixture::MakeDynamicBox;
    using PhysicsFixture::MakeFloorCylinder;
    using PhysicsFixture::MakeFloorDisc;
    using PhysicsFixture::world;
    using PhysicsFixture::MakeKinematicSphere;
    using PhysicsFixture::Record;
    using PhysicsFixture::Step;
  } s;
  if (quiet) {
    CollisionMatrix m;
    m.SetQuietTriggers(12, 9, true);
    s.world.collisionMatrix(m);
  }
  GameObject* floor = cylinder ? s.MakeFloorCylinder(5.f) : s.MakeFloorDisc(6.f);
  std::vector<GameObject*> moving;
  // A pile on the balls' path when their triggers sink into the floor: props touching one
  // another and the floor, whose contacts the solver takes in the order Bullet keeps them.
  for (int i = 0; ballY < 0.5f && i < 8; ++i) {
    moving.push_back(s.MakeDynamicBox({4.f + 0.3f * static_cast<float>(i % 3), 0.3f + 0.45f * static_cast<float>(i),
                                       0.2f * static_cast<float>(i % 2)},
                                      Vector3(0.4f), "prop"));
  }
  for (int i = 0; i < 10; ++i) {
    float a = static_cast<float>(i) * 0.63f;
    moving.push_back(s.MakeDynamicBox({std::cos(a) * 3.f, 1.f + 0.3f * static_cast<float>(i), std::sin(a) * 3.f},
                                      Vector3(0.4f + 0.05f * static_cast<float>(i % 3)), "prop"));
  }
  std::vector<GameObject*> balls;
  for (int i = 0; i < 6; ++i) {
    balls.push_back(s.MakeKinematicSphere({0.f, ballY, 0.f}, 0.5f, i % 2 == 0, "ball"));
    s.Record(balls.back(), false);
  }
  uint64_t h = 1469598103934665603ull;
  for (int step = 0; step < steps; ++step) {
    float t = static_cast<float>(step) * 0.02f;
    for (size_t i = 0; i < balls.size(); ++i) {
      float a = t * (0.5f + 0.1f * static_cast<float>(i)) + static_cast<float>(i);
      balls[i]->transform()->position({std::cos(a) * 4.f, ballY, std::sin(a) * 4.f});
    }
    if (step == 500) floor->transform()->localScale(cylinder ? Vector3(0.5f, 1.f, 0.5f) : Vector3(6.f, 1.f, 6.f));
    s.Step();
    for (GameObject* go : moving) {
      Vector3 p = go->transform()->position();
      Quaternion q = go->transform()->rotation();
      for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = Mix(h, v);
    }
  }
  contactCalls = static_cast<int>(s.log.lines.size());
  if (floorTriggerCalls) {
    *floorTriggerCalls = 0;
    for (const std::string& l : s.log.Matching("Trigger")) *floorTriggerCalls += l.ends_with(" floor") ? 1 : 0;
  }
  return h;
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneAreBitIdentical) {
  int callsA = 0, callsB = 0, callsShort = 0;
  uint64_t a = RunScene(1000, callsA);
  uint64_t b = RunScene(1000, callsB);
  EXPECT_EQ(a, b);
  EXPECT_EQ(callsA, callsB);
  EXPECT_GT(callsA, 0) << "the balls must actually meet things";
  EXPECT_NE(RunScene(999, callsShort), a) << "the hash must depend on the run";
}

// Triggers that hear nothing of the floor change nothing else: every pose at every step is the
// same bit for bit, on a mesh floor and on a convex one.
TEST(PhysicsDeterminism, QuietTriggersLeaveEveryOtherContactAsItWas) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder ? "cylinder floor" : "mesh disc floor");
    int calls = 0, quietCalls = 0, floorCalls = 0, quietFloorCalls = 0;
    uint64_t heard = RunScene(800, calls, false, cylinder, 0.4f, &floorCalls);
    uint64_t quiet = RunScene(800, quietCalls, true, cylinder, 0.4f, &quietFloorCalls);
    EXPECT_EQ(quiet, heard);
    EXPECT_GT(floorCalls, 0) << "the balls' triggers must reach the floor";
    EXPECT_EQ(quietFloorCalls, 0);
    EXPECT_EQ(calls - floorCalls, quietCalls) << "every other call is still made";
  }
}

}  // namespace
}  // namespace physics_test
