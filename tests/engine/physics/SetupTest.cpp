// The collision matrix asset and format, and the component registry entries.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"

namespace physics_test {
namespace {

// The input mixes good and bad entries, and one bad entry must not stop the rest from being read.
// [3, 3] is a valid pair that keeps a layer from meeting itself. The refused ones are [40, 1], "x"
// and [1] among the pairs and -1 among the isolated layers, which gives the four errors counted
// below.
TEST(CollisionMatrix, ReadsPairsAndIsolatedLayersAndSkipsBadEntries) {
  LogCapture capture;
  auto j = nlohmann::json::parse(R"({"ignore": [[1, 2], [3, 3], [40, 1], "x", [1]], "isolated": [5, -1]})");
  CollisionMatrix m = CollisionMatrix::FromJson(j, "test");
  EXPECT_FALSE(m.Collides(1, 2));
  EXPECT_FALSE(m.Collides(2, 1)) << "symmetric";
  EXPECT_FALSE(m.Collides(3, 3));
  EXPECT_TRUE(m.Collides(1, 3));
  for (int l = 0; l < 32; ++l) EXPECT_FALSE(m.Collides(5, l));
  EXPECT_TRUE(m.Collides(0, 31));
  // A layer outside 0 to 31 collides with nothing, although no entry mentions it.
  EXPECT_FALSE(m.Collides(0, 32));
  // The pair was written as [1, 2], so layer 2's mask losing bit 1 shows that the masks are kept
  // symmetric as well.
  EXPECT_EQ(m.Mask(2) & (1u << 1), 0u);
  EXPECT_EQ(capture.Count(LogLevel::Error), 4) << "three bad pairs and one bad layer";
  // A root that is not an object yields the default matrix, in which even a layer paired with
  // itself collides.
  CollisionMatrix notObject = CollisionMatrix::FromJson(nlohmann::json::array(), "test");
  EXPECT_TRUE(notObject.Collides(5, 5));
}

TEST(CollisionMatrix, QuietTriggerPairsAreReadBothWaysAndBadOnesSkipped) {
  LogCapture capture;
  auto j = nlohmann::json::parse(R"({"quietTriggers": [[12, 9], [3, 3], [12, 40], 7]})");
  CollisionMatrix m = CollisionMatrix::FromJson(j, "test");
  EXPECT_TRUE(m.QuietTriggers(12, 9));
  EXPECT_TRUE(m.QuietTriggers(9, 12)) << "symmetric";
  EXPECT_TRUE(m.QuietTriggers(3, 3));
  EXPECT_FALSE(m.QuietTriggers(12, 12));
  EXPECT_FALSE(m.QuietTriggers(12, 32));
  EXPECT_TRUE(m.Collides(12, 9)) << "quiet triggers still meet";
  // Comparing the whole mask, not one bit, also proves that no other pair leaked into layer 9.
  EXPECT_EQ(m.QuietTriggerMask(9), 1u << 12);
  EXPECT_EQ(capture.Count(LogLevel::Error), 2) << "a layer out of range and a non-pair";
  auto wrong = nlohmann::json::parse(R"({"quietTriggers": {"12": 9}})");
  // A value that is not a list is refused as a whole. It adds one error to the running count, from
  // 2 to 3, and leaves every mask bit of layer 12 clear.
  EXPECT_EQ(CollisionMatrix::FromJson(wrong, "test").QuietTriggerMask(12), 0u);
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

TEST(CollisionMatrix, TheGamesAssetKeepsRenderTextureObjectsApart) {
  Engine engine;
  Resources& res = engine.AddSystem<Resources>(SUMOROLL_ASSET_DIR);
  // Capture starts after Resources is set up, so the zero below speaks for the matrix load alone.
  LogCapture capture;
  CollisionMatrix m = CollisionMatrix::Load(res);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  for (int l : {0, 9, 11, 12, 13}) EXPECT_FALSE(m.Collides(13, l)) << l;
  EXPECT_TRUE(m.Collides(12, 12)) << "balls bump balls";
  EXPECT_TRUE(m.Collides(12, 11)) << "balls push props";
  EXPECT_TRUE(m.Collides(11, 9)) << "props land on the stage";
  EXPECT_TRUE(m.Collides(12, 9));
  EXPECT_TRUE(m.QuietTriggers(12, 9)) << "the bump triggers ignore the stage";
  EXPECT_FALSE(m.QuietTriggers(12, 12)) << "but hear the other balls";
  EXPECT_FALSE(m.QuietTriggers(12, 11)) << "and the props";
  // This load comes after the error count is checked, so anything it logs cannot upset that check.
  CollisionMatrix missing = CollisionMatrix::Load(res, "Physics/no_such_matrix");
  EXPECT_TRUE(missing.Collides(13, 13)) << "missing asset: the all-collide default";
}

// Makes a component from JSON through the registry: finds the type, creates a detached instance,
// runs one setter per field, then hands it to the object. On failure it returns null with the
// reason in `error`, and `go` gains no component. On success `error` is left as it was, and the
// returned pointer is owned by `go`.
Component* Build(const std::string& type, GameObject* go, const Json& fields, std::string& error) {
  const ComponentType* t = ComponentRegistry::Global().Find(type);
  if (!t) {
    error = "unknown type";
    return nullptr;
  }
  auto owned = t->create();
  std::vector<std::function<bool(std::string&)>> deferred;
  FieldContext ctx{go, go, type, &deferred};
  for (auto& [name, value] : fields.items()) {
    auto f = t->fields.find(name);
    if (f == t->fields.end()) {
      error = "unknown field " + name;
      return nullptr;
    }
    // A setter that refuses its value fills `error` itself. Fields already applied are dropped
    // along with the unattached component.
    if (!f->second(*owned, value, ctx, error)) return nullptr;
  }
  // Attaching comes last, so the component joins the object with its fields already set.
  return go->AddComponentOwned(std::move(owned));
}

class RegistryTest : public PhysicsFixture {
 protected:
  // Runs before each test of this fixture, so registration has to bear being repeated within one
  // process.
  void SetUp() override { RegisterPhysicsComponents(); }
};

TEST_F(RegistryTest, TemplateFieldsReachTheComponents) {
  GameObject* go = Make("player", Vector3(0.f), 12);
  std::string err;
  // The cast gives null both when Build fails and when the registry makes another type; `err` is
  // empty in the second case.
  auto* s = dynamic_cast<SphereCollider*>(
      Build("SphereCollider", go, Json::parse(R"({"radius": 0.7, "isTrigger": true, "center": [0, 1, 0]})"), err));
  ASSERT_NE(s, nullptr) << err;
  EXPECT_FLOAT_EQ(s->radius(), 0.7f);
  EXPECT_TRUE(s->isTrigger());
  EXPECT_EQ(s->center(), Vector3(0.f, 1.f, 0.f));
  auto* rb = dynamic_cast<Rigidbody*>(Build(
      "Rigidbody", go, Json::parse(R"({"isKinematic": true, "mass": 2, "useGravity": false, "drag": 0.5})"), err));
  ASSERT_NE(rb, nullptr) << err;
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FLOAT_EQ(rb->mass(), 2.f);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  auto* cap = dynamic_cast<CapsuleCollider*>(
      Build("CapsuleCollider", Make("c", Vector3(0.f)), Json::parse(R"({"height": 3, "direction": 2})"), err));
  ASSERT_NE(cap, nullptr) << err;
  EXPECT_EQ(cap->direction(), 2);
  auto* cyl = dynamic_cast<CylinderCollider*>(
      Build("CylinderCollider", Make("d", Vector3(0.f)), Json::parse(R"({"radius": 2, "height": 0.5})"), err));
  ASSERT_NE(cyl, nullptr) << err;
  EXPECT_FLOAT_EQ(cyl->radius(), 2.f);
  EXPECT_FLOAT_EQ(cyl->height(), 0.5f);
  GameObject* stage = Make("stage", Vector3(0.f), 9);
  // The built-in disc is one unit across, so a scale of 20 gives a radius of 10. The ray below at
  // x = 9 hits only if that scale is applied.
  stage->transform()->localScale({20.f, 1.f, 20.f});
  ASSERT_NE(Build("MeshCollider", stage, Json::parse(R"({"mesh": "disc"})"), err), nullptr) << err;
  Build("BoxCollider", Make("crate", Vector3(0.f, 2.f, 0.f), 11), Json::parse(R"({"size": [1, 1, 1]})"), err);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({9.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, 1u << 9, hit, true));
  EXPECT_EQ(hit.collider->objectName(), "stage");
}

TEST_F(RegistryTest, BadFieldValuesAreErrors) {
  struct Case {
    const char* type;
    const char* json;
  };
  // The cases cover wrong JSON types ("big", 1.5 for a flag) and numbers out of range. Direction 3
  // is one past the 2 that the test above accepts.
  const Case cases[] = {
      {"SphereCollider", R"({"radius": -1})"},       {"SphereCollider", R"({"radius": "big"})"},
      {"BoxCollider", R"({"size": [1, 0, 1]})"},    {"CapsuleCollider", R"({"direction": 3})"},
      {"CapsuleCollider", R"({"height": 0})"},      {"Rigidbody", R"({"mass": 0})"},
      {"Rigidbody", R"({"drag": -2})"},             {"SphereCollider", R"({"isTrigger": 1.5})"},
      {"CylinderCollider", R"({"radius": 0})"},     {"CylinderCollider", R"({"height": -1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.json);
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the check.
    std::string err;
    EXPECT_EQ(Build(c.type, Make("x", Vector3(0.f)), Json::parse(c.json), err), nullptr);
    EXPECT_FALSE(err.empty());
  }
}

TEST_F(RegistryTest, UnknownMeshNameIsLoggedUntilTheMeshIsRegistered) {
  LogCapture capture;
  GameObject* go = Make("stage", Vector3(0.f), 9);
  go->AddComponent<MeshCollider>()->meshName("no_such_mesh");
  Step();
  // Setting the name and then stepping still gives a single error, not one for each attempt.
  EXPECT_EQ(capture.Count(LogLevel::Error, "no_such_mesh"), 1);
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, 1u << 9, hit, true));
  world.RegisterMesh("no_such_mesh", std::make_shared<const MeshData>(ShapeMeshes::Disc(1.f)));
  // No step runs after RegisterMesh, so the waiting collider must pick up its mesh by the time of
  // this query.
  EXPECT_TRUE(world.Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, 1u << 9, hit, true));
}

TEST(PhysicsWithoutWorld, CollidersIdleWithOneWarning) {
  Engine engine;
  // Capture has to start before the components are added, or a warning given at that moment would
  // be missed.
  LogCapture capture;
  GameObject* go = engine.CreateGameObject("lonely");
  auto* s = go->AddComponent<SphereCollider>();
  go->AddComponent<Rigidbody>()->velocity({1.f, 0.f, 0.f});
  // Switching the object off and on, then running three frames, gives both components repeated
  // chances to warn; the total must still be one.
  go->SetActive(false);
  go->SetActive(true);
  for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
  EXPECT_EQ(s->world(), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "No physics world"), 1);
}

}  // namespace
}  // namespace physics_test
