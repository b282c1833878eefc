// Ray casts: layer masks, triggers, ordering, bad input and the class-wide facade.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/ShapeMeshes.h"

namespace physics_test {
namespace {

constexpr uint32_t Bit(int layer) { return 1u << layer; }

class RaycastTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    MakeFloorDisc(5.f, 9);                                            // y = 0, layer 9
    prop = Make("prop", {0.f, 1.f, 0.f}, 11);                         // box from y 0.5 to 1.5
    prop->AddComponent<BoxCollider>();
    zone = Make("zone", {0.f, 3.f, 0.f}, 11);                         // trigger ball, y 2.5 to 3.5
    auto* s = zone->AddComponent<SphereCollider>();
    s->isTrigger(true);
  }
  GameObject* prop = nullptr;
  GameObject* zone = nullptr;
};

TEST_F(RaycastTest, MaskPicksTheLayerAndTheNearestHitOnIt) {
  struct Case {
    const char* name;
    uint32_t mask;
    bool triggers;
    const char* expectHit;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {"stage only", Bit(9), true, "floor", 10.f},
      {"props and triggers", Bit(11), true, "zone", 6.5f},
      {"props without triggers", Bit(11), false, "prop", 8.5f},
      {"everything", CollisionMatrix::kAllLayers, false, "prop", 8.5f},
      {"layer with nothing on it", Bit(3), true, nullptr, 0.f},
      {"empty mask", 0u, true, nullptr, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool got = world.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 1000.f, c.mask, hit, c.triggers);
    if (!c.expectHit) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.collider->objectName(), c.expectHit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10.f - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f) << "normal faces the ray";
  }
}

TEST_F(RaycastTest, HitsNothingBeyondMaxDistanceOrOffTheStage) {
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 9.9f, Bit(9), hit, true));
  EXPECT_FALSE(world.Raycast({6.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 1000.f, Bit(9), hit, true)) << "past the rim";
  EXPECT_TRUE(world.Raycast({4.9f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 1000.f, Bit(9), hit, true));
  // Upwards from below: the floor's triangles are hit from both sides.
  ASSERT_TRUE(world.Raycast({1.f, -1.f, 1.f}, {0.f, 2.f, 0.f}, 5.f, Bit(9), hit, true));
  EXPECT_NEAR(hit.distance, 1.f, 1e-4f) << "direction length does not scale distance";
  EXPECT_NEAR(hit.normal.y, -1.f, 1e-4f);
  // An infinite distance is cut, not refused.
  EXPECT_TRUE(world.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, std::numeric_limits<float>::infinity(), Bit(9), hit,
                            true));
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
  auto hits = world.RaycastAll({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 1000.f, CollisionMatrix::kAllLayers, true);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->objectName(), "zone");
  EXPECT_EQ(hits[1].collider->objectName(), "prop");
  EXPECT_EQ(hits[2].collider->objectName(), "floor");
  EXPECT_LT(hits[0].distance, hits[1].distance);
  EXPECT_LT(hits[1].distance, hits[2].distance);
  EXPECT_EQ(world.RaycastAll({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 1000.f, Bit(11), false).size(), 1u);
}

TEST_F(RaycastTest, BadRaysAreRefusedWithALogLine) {
  LogCapture capture;
  RaycastHit hit;
  hit.distance = 42.f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(world.Raycast({0.f, 10.f, 0.f}, {0.f, 0.f, 0.f}, 100.f, Bit(9), hit, true));
  EXPECT_FALSE(world.Raycast({0.f, 10.f, 0.f}, {nan, -1.f, 0.f}, 100.f, Bit(9), hit, true));
  EXPECT_FALSE(world.Raycast({nan, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(9), hit, true));
  EXPECT_TRUE(world.RaycastAll({0.f, 10.f, 0.f}, {0.f, 0.f, 0.f}, 100.f, Bit(9)).empty());
  EXPECT_EQ(capture.Count(LogLevel::Error, "Raycast"), 4);
  EXPECT_FALSE(world.Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, -5.f, Bit(9), hit, true)) << "negative distance";
  EXPECT_FLOAT_EQ(hit.distance, 42.f) << "a miss leaves the hit alone";
}

TEST_F(RaycastTest, QueriesSeeNewCollidersAtOnceAndMovedOnesAfterAStepOrSync) {
  GameObject* late = Make("late", {3.f, 1.f, 0.f}, 4);
  late->AddComponent<BoxCollider>();
  RaycastHit hit;
  EXPECT_TRUE(world.Raycast({3.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(4), hit, true)) << "no step needed";
  late->transform()->position({-3.f, 1.f, 0.f});
  EXPECT_TRUE(world.Raycast({3.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(4), hit, true)) << "last step's pose";
  world.SyncTransforms();
  EXPECT_FALSE(world.Raycast({3.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(4), hit, true));
  EXPECT_TRUE(world.Raycast({-3.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(4), hit, true));
  // The shrinking stage: after a step, rays miss where the floor was.
  GameObject* floor = GameObject::Find("floor");
  floor->transform()->localScale({2.f, 1.f, 2.f});
  Step();
  EXPECT_FALSE(world.Raycast({3.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(9), hit, true));
  EXPECT_TRUE(world.Raycast({0.9f, 10.f, 0.f}, {0.f, -1.f, 0.f}, 100.f, Bit(9), hit, true));
}

TEST_F(RaycastTest, EachMeshFloorMeetsItsOwnTrianglesWhenFloorsShareOrLoseTheirMeshes) {
  // Floors of equal triangles share one collision tree; floors that only have as many
  // triangles do not, and a tree outlives the mesh it was first made for.
  auto raised = [](float dy) {
    MeshData m = ShapeMeshes::Box(Vector3(2.f, 1.f, 2.f));
    for (auto& v : m.vertices) v.y += dy;
    return std::make_shared<const MeshData>(std::move(m));
  };
  auto floorAt = [&](const char* name, float x, std::shared_ptr<const MeshData> mesh) {
    GameObject* go = Make(name, {x, 0.f, 0.f}, 4);
    go->AddComponent<MeshCollider>()->mesh(std::move(mesh));
    return go;
  };
  GameObject* first = floorAt("first", 10.f, raised(0.f));
  floorAt("equal", 20.f, raised(0.f));
  floorAt("higher", 30.f, raised(1.f));
  GameObject* box = MakeDynamicBox({20.f, 2.f, 0.f}, Vector3(0.5f), "box", 1.f, 4);
  Step();
  engine.Destroy(first);
  Step();
  floorAt("again", 40.f, raised(0.f));  // equal to the gone floor's mesh, which nobody holds now
  Simulate(1.5f);
  struct Case {
    float x;
    float top;
    const char* floor;
  };
  for (const Case& c : {Case{10.f, 0.f, nullptr}, Case{20.f, 0.5f, "equal"}, Case{30.f, 1.5f, "higher"},
                        Case{40.f, 0.5f, "again"}}) {
    RaycastHit hit;
    const bool got = world.Raycast({c.x + 0.7f, 10.f, 0.3f}, {0.f, -1.f, 0.f}, 100.f, Bit(4), hit, false);
    ASSERT_EQ(got, c.floor != nullptr) << c.x;
    if (!got) continue;
    EXPECT_EQ(hit.collider->objectName(), c.floor);
    EXPECT_NEAR(hit.point.y, c.top, 1e-4f) << c.floor;
  }
  EXPECT_NEAR(box->transform()->position().y, 0.75f, 0.02f) << "rests on the floor that shares its tree";
}

TEST_F(RaycastTest, RaysLandOnTheSurfaceOfConvexShapes) {
  // Straight down onto the top of a cylinder, a sphere and a box, from just above and from 1000
  // units up (the game's ground rays), over the middle and near the edge: the hit is on the top
  // face, not millimetres off it nor somewhere inside the shape.
  struct Shape {
    const char* name;
    float x;     // its centre
    float top;   // its top's height
    float edge;  // half its width
  };
  const Shape shapes[] = {{"cylinder", 20.f, 0.f, 6.f}, {"sphere", 40.f, 2.f, 2.f}, {"box", 60.f, 1.5f, 1.5f}};
  GameObject* cyl = Make("cylinder", {20.f, -1.f, 0.f}, 4);
  cyl->AddComponent<CylinderCollider>()->radius(6.f);
  cyl->GetComponent<CylinderCollider>()->height(2.f);
  Make("sphere", {40.f, 0.f, 0.f}, 4)->AddComponent<SphereCollider>()->radius(2.f);
  Make("box", {60.f, 0.f, 0.f}, 4)->AddComponent<BoxCollider>()->size(Vector3(3.f));
  for (const Shape& s : shapes) {
    for (float height : {1.f, 1000.f}) {
      for (float off : {0.f, 0.37f, 0.9f}) {
        SCOPED_TRACE(std::string(s.name) + " from " + std::to_string(height) + " at " + std::to_string(off));
        const float dx = off * s.edge;
        // A sphere's top is lower off its middle.
        const float top = s.top - (std::string(s.name) == "sphere" ? s.edge - std::sqrt(s.edge * s.edge - dx * dx) : 0.f);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({s.x + dx, top + height, 0.f}, {0.f, -1.f, 0.f}, 2.f * height, Bit(4), hit, false));
        EXPECT_EQ(hit.collider->objectName(), s.name);
        EXPECT_NEAR(hit.point.y, top, height > 10.f ? 5e-3f : 1e-4f);
        EXPECT_NEAR(hit.distance, height, height > 10.f ? 5e-3f : 1e-4f);
      }
    }
  }
}

TEST_F(RaycastTest, FacadeUsesTheCurrentEngine) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.f, 1000.f, 0.f}, {0.f, -1.f, 0.f}, 2000.f, Bit(9), hit));
  EXPECT_EQ(hit.collider->objectName(), "floor");
  EXPECT_EQ(hit.transform(), GameObject::Find("floor")->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_TRUE(Physics::Raycast({0.f, 1000.f, 0.f}, {0.f, -1.f, 0.f}, 2000.f, Bit(11)));
  EXPECT_EQ(Physics::RaycastAll({0.f, 1000.f, 0.f}, {0.f, -1.f, 0.f}, 2000.f).size(), 3u);
  {
    Engine other;  // a newer engine without a world becomes current
    EXPECT_FALSE(Physics::Raycast({0.f, 1000.f, 0.f}, {0.f, -1.f, 0.f}, 2000.f, Bit(9)));
    EXPECT_EQ(Physics::world(), nullptr);
  }
  EXPECT_EQ(Physics::world(), &world);
}

}  // namespace
}  // namespace physics_test
