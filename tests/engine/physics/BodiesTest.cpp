// Shapes under scale, and how rigid bodies take velocity, forces and drag.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"

namespace physics_test {
namespace {

class BodiesTest : public PhysicsFixture {};

TEST_F(BodiesTest, ShapesRestAtTheHeightTheirScaledSizeGives) {
  struct Case {
    const char* name;
    Vector3 scale;
    // Runs after the scale is set and before the Rigidbody is added, so the shape is in place when
    // the body arrives.
    std::function<void(GameObject*)> add;
    float restY;
  };
  // restY is the height of the object's origin over the floor's top at y = 0: a radius of 0.5 x 3
  // gives 1.5, and a standing capsule of height 2 x 1.5 gives half of 3, again 1.5.
  const Case cases[] = {
      {"sphere r0.5 x2", Vector3(2.f), [](GameObject* g) { g->AddComponent<SphereCollider>(); }, 1.f},
      {"sphere, uneven scale uses the largest axis", {1.f, 0.5f, 3.f},
       [](GameObject* g) { g->AddComponent<SphereCollider>(); }, 1.5f},
      {"box 1 stretched on y", {1.f, 2.f, 1.f}, [](GameObject* g) { g->AddComponent<BoxCollider>(); }, 1.f},
      {"box with centre offset", Vector3(1.f),
       [](GameObject* g) {
         // The box spans 0.5 to 1.5 above the origin, so when its bottom touches the floor the
         // origin lies 0.5 below it.
         auto* b = g->AddComponent<BoxCollider>();
         b->center({0.f, 1.f, 0.f});
       },
       -0.5f},
      {"capsule lying along x", Vector3(1.f),
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->direction(0);
         c->radius(0.25f);
       },
       0.25f},
      {"capsule standing, scaled", {1.f, 1.5f, 1.f},
       [](GameObject* g) { g->AddComponent<CapsuleCollider>(); },  // height 2 x 1.5
       1.5f},
      {"cylinder standing, scaled", {2.f, 1.5f, 2.f},
       [](GameObject* g) { g->AddComponent<CylinderCollider>(); },  // height 1 x 1.5
       0.75f},
  };
  float x = -8.f;
  std::vector<std::pair<const Case*, GameObject*>> made;
  MakeFloorBox({20.f, 1.f, 20.f});
  for (const Case& c : cases) {
    GameObject* go = Make(c.name, {x, 3.f, 0.f}, 11);
    go->transform()->localScale(c.scale);
    c.add(go);
    // Without this a standing capsule or cylinder could tip over, and its height would no longer
    // tell its scaled size.
    go->AddComponent<Rigidbody>()->freezeRotation(true);
    made.push_back({&c, go});
    x += 3.f;
  }
  Simulate(3.f);
  for (auto& [c, go] : made) EXPECT_NEAR(go->transform()->position().y, c->restY, 0.02f) << c->name;
}

TEST_F(BodiesTest, ForcesImpulsesAndDragChangeVelocityByTheirRules) {
  world.gravity(Vector3(0.f));
  GameObject* go = Make("puck", Vector3(0.f), 11);
  go->AddComponent<SphereCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->mass(2.f);
  rb->AddForce({4.f, 0.f, 0.f}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().x, 2.f, 1e-5f) << "impulse / mass, at once";
  rb->AddForce({1.f, 0.f, 0.f}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().x, 3.f, 1e-5f);
  // Unlike the impulse, a force takes effect during the next step: 100 / 2 x 0.02 s gives 1 unit
  // per second.
  rb->AddForce({0.f, 0.f, 100.f}, ForceMode::Force);
  Step();
  EXPECT_NEAR(rb->velocity().z, 100.f / 2.f * dt(), 1e-4f) << "force / mass over one step";
  // Acceleration ignores the mass, so -50 over one step takes away exactly the 1 gained; a force
  // still acting from the step before would spoil the zero.
  rb->AddForce({0.f, 0.f, -50.f}, ForceMode::Acceleration);
  Step();
  EXPECT_NEAR(rb->velocity().z, 0.f, 1e-4f);
  // Drag: velocity shrinks by 1 / (1 + drag * dt) per step.
  rb->velocity({10.f, 0.f, 0.f});
  rb->drag(2.f);
  Step(5);
  float expected = 10.f;
  // With steps of 0.02 s each one divides by 1.04, so five take 10 down to about 8.22.
  for (int i = 0; i < 5; ++i) expected /= 1.f + 2.f * dt();
  EXPECT_NEAR(rb->velocity().x, expected, 1e-3f);
  EXPECT_GT(go->transform()->position().x, 0.f);
}

TEST_F(BodiesTest, GravityCanBeSwitchedOffPerBodyAndKinematicVelocityIsRefused) {
  GameObject* floating = Make("floating", {0.f, 5.f, 0.f}, 11);
  floating->AddComponent<BoxCollider>();
  floating->AddComponent<Rigidbody>()->useGravity(false);
  GameObject* falling = Make("falling", {3.f, 5.f, 0.f}, 11);
  falling->AddComponent<BoxCollider>();
  falling->AddComponent<Rigidbody>();
  Simulate(1.f);
  EXPECT_FLOAT_EQ(floating->transform()->position().y, 5.f);
  // The formula gives 0.095; moving in steps of 0.02 s falls about 0.1 further, which the
  // tolerance allows for.
  EXPECT_NEAR(falling->transform()->position().y, 5.f - 0.5f * 9.81f * 1.f, 0.15f);
  floating->GetComponent<Rigidbody>()->useGravity(true);
  Simulate(0.5f);
  EXPECT_LT(floating->transform()->position().y, 4.f);

  LogCapture capture;
  GameObject* ball = MakeKinematicSphere(Vector3(0.f), 0.5f, true);
  auto* rb = ball->GetComponent<Rigidbody>();
  // A kinematic body follows its transform, so setting a velocity only logs a warning; the capture
  // has to exist before this call to count it.
  rb->velocity({1.f, 0.f, 0.f});
  EXPECT_EQ(capture.Count(LogLevel::Warning, "kinematic"), 1);
  // Takes in the starting pose first, so the next step sees a move of 0.2 in 0.02 s, which is 10
  // units per second.
  Step();
  ball->transform()->position({0.2f, 0.f, 0.f});
  Step();
  EXPECT_NEAR(rb->velocity().x, 0.2f / dt(), 1e-2f) << "a kinematic body's velocity is that of its move";
  Step();
  EXPECT_NEAR(rb->velocity().x, 0.f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
