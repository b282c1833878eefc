// Straight-down stage probes answered from the floors' shapes give the ray casts' answers: on
// every stage, at its full size and shrunk, from far above, just above, inside the slab and
// below it; and they step aside for the ray where a floor or another collider is unusual.
#include "support/MatchFixture.h"

#include <string>

#include "data/StageConfigMgr.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/LayerIdx.h"
#include "match/MatchUtil.h"
#include "match/StageFloor.h"

using engine::Vector3;

namespace {

class StageProbe : public MatchFixture {
 protected:
  struct Tally {
    int probes = 0, hits = 0, answered = 0, mismatches = 0;
    std::string first;
  };

  static bool NearOutline(const Vector3& p, float length, StageFloor::Probe answer) {
    constexpr float kSlack = 0.005f;
    for (Vector3 d : {Vector3{kSlack, 0, 0}, Vector3{-kSlack, 0, 0}, Vector3{0, 0, kSlack}, Vector3{0, 0, -kSlack}}) {
      if (StageFloor::CastDown(p + d, length, nullptr) != answer) return true;
    }
    return false;
  }

  /// Probes a jittered grid over the arena both ways and tallies where they differ.
  static void Compare(Tally& t) {
    struct Start {
      float y, length;
    };
    const Start starts[] = {{1000.f, 2000.f}, {0.5f, 1.f}, {-0.2f, 1.f}, {-0.6f, 1.f}, {0.3f, 0.25f}};
    for (float x = -22.013f; x < 22.f; x += 0.37f) {
      for (float z = -21.991f; z < 22.f; z += 0.41f) {
        for (const Start& s : starts) {
          Vector3 origin{x, s.y, z};
          float y = 0.f;
          StageFloor::Probe shape = StageFloor::CastDown(origin, s.length, &y);
          engine::RaycastHit hit;
          bool ray = engine::Physics::Raycast(origin, {0, -1, 0}, s.length, 1u << LayerIdx::LAYER_STAGE, hit, false);
          ++t.probes;
          t.hits += ray ? 1 : 0;
          if (shape == StageFloor::Probe::Unknown) continue;
          ++t.answered;
          // A ray into a round floor (a cylinder) is Bullet's convex cast, good to about a
          // centimetre over 2000 units; into a mesh it is exact.
          bool same = (shape == StageFloor::Probe::Hit) == ray && (!ray || std::fabs(hit.point.y - y) < 1e-2f);
          // Bullet widens each triangle's edges by a tolerance that grows with the triangle, so
          // within a few millimetres of an outline the ray may still hit: not counted there.
          if (!same && NearOutline(origin, s.length, shape)) continue;
          // A convex cast that starts inside a solid floor now and then reports its own start
          // (mostly it passes out of it, as the shapes say): not counted either.
          if (!same && ray && hit.distance == 0.f) continue;
          if (!same && t.mismatches++ == 0) {
            t.first = "at " + std::to_string(x) + ", " + std::to_string(s.y) + ", " + std::to_string(z) + " down " +
                      std::to_string(s.length) + ": ray " + (ray ? std::to_string(hit.point.y) : "misses") +
                      ", shapes " + (shape == StageFloor::Probe::Hit ? std::to_string(y) : "miss");
          }
        }
      }
    }
  }
};

TEST_F(StageProbe, ShapesAnswerLikeTheRayOnEveryStageFullAndShrunk) {
  Boot();
  std::vector<int> stages;
  for (const auto& stage : StageConfigMgr::GetAllConfig()) stages.push_back(stage->m_Id);
  ASSERT_EQ(stages.size(), 13u);
  int answeredStages = 0;
  for (int stageId : stages) {
    SCOPED_TRACE("stage " + std::to_string(stageId));
    TearDown();
    SetUp();
    Boot(stageId);
    engine::Transform* stage = GM().m_Stage->transform();
    const Vector3 full = stage->localScale();
    bool answered = false;
    for (float k : {1.f, 0.71f, 0.43f}) {
      SCOPED_TRACE("scale " + std::to_string(k));
      stage->localScale(full * k);
      engine::Physics::world()->SyncTransforms();
      Tally t;
      Compare(t);
      EXPECT_EQ(t.mismatches, 0) << t.first;
      EXPECT_GT(t.hits, t.probes / 50) << "the grid should find floor";
      answered = answered || t.answered == t.probes;
      EXPECT_TRUE(t.answered == 0 || t.answered == t.probes) << "a stage is answered whole or not at all";
    }
    answeredStages += answered ? 1 : 0;
  }
  // Every stage is answered without rays (those with holes by their floors' own triangles).
  EXPECT_EQ(answeredStages, 13);
}

TEST_F(StageProbe, UnusualFloorsAndOtherStageCollidersLeaveItToTheRay) {
  Boot(1);
  const Vector3 above{2.f, 0.5f, 1.f};
  float y = 1.f;
  ASSERT_EQ(StageFloor::CastDown(above, 1.f, &y), StageFloor::Probe::Hit);
  EXPECT_EQ(y, 0.f);
  EXPECT_EQ(StageFloor::CastDown({40.f, 0.5f, 0.f}, 1.f, &y), StageFloor::Probe::Miss);
  EXPECT_EQ(StageFloor::CastDown(above, 0.f, &y), StageFloor::Probe::Miss) << "no length, no hit, as a ray";

  // A crate on the stage layer: the shapes can not know it, so the ray answers (and meets it).
  engine::GameObject* crate = E().CreateGameObject("Crate");
  crate->layer(LayerIdx::LAYER_STAGE);
  crate->transform()->position({2.f, -0.2f, 1.f});
  crate->AddComponent<engine::BoxCollider>();
  EXPECT_EQ(StageFloor::CastDown(above, 1.f, &y), StageFloor::Probe::Unknown);
  Vector3 hit;
  ASSERT_TRUE(match::RaycastStage(above, {0, -1, 0}, 1.f, &hit));
  EXPECT_NEAR(hit.y, 0.3f, 1e-4f) << "the crate's top, not the floor";
  E().Destroy(crate);
  Frame();
  EXPECT_EQ(StageFloor::CastDown(above, 1.f, &y), StageFloor::Probe::Hit);

  // A floor switched off between two steps is gone for the very next probe, and back when on.
  engine::Transform* floor = GM().m_Stage->GetComponentInChildren<StageFloor>()->transform();
  floor->gameObject()->SetActive(false);
  EXPECT_EQ(StageFloor::CastDown(above, 1.f, &y), StageFloor::Probe::Miss);
  EXPECT_FALSE(match::RaycastStage(above, {0, -1, 0}, 1.f, &hit));
  floor->gameObject()->SetActive(true);
  EXPECT_EQ(StageFloor::CastDown(above, 1.f, &y), StageFloor::Probe::Hit);

  // A floor tipped over is not flat any more: the ray answers.
  floor->rotation(engine::math::AngleAxis(10.f, Vector3{1, 0, 0}));
  engine::Physics::world()->SyncTransforms();
  EXPECT_EQ(StageFloor::CastDown(above, 1.f, &y), StageFloor::Probe::Unknown);
  EXPECT_TRUE(match::FloorBelow(above, 1.f));
}

}  // namespace
