// Straight-down stage probes answered from the floors' shapes give the ray casts' answers: on
// every stage, at its full size and shrunk, from far above, just above, inside the slab and
// below it; right beside every kind of outline they agree with the outline worked out edge by
// edge; and they step aside for the ray where a floor or another collider is unusual.
#include "support/MatchFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/StageConfigMgr.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/LayerIdx.h"
#include "match/MatchUtil.h"
#include "match/StageFloor.h"
#include "engine/render/MeshFilter.h"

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

/// How far inside a floor's top outline a point is, in the floor's own unscaled frame (negative
/// outside), worked out edge by edge in doubles: the answer the quick tests must agree with.
double Inside(const StageFloor& f, double x, double z) {
  auto polygon = [](double r, int n, double px, double pz) {
    double m = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * M_PI * i / n, b = 2.0 * M_PI * (i + 1) / n;
      const double ax = r * std::cos(a), az = r * std::sin(a), bx = r * std::cos(b), bz = r * std::sin(b);
      const double len = std::hypot(bx - ax, bz - az);
      m = std::min(m, ((bx - ax) * (pz - az) - (bz - az) * (px - ax)) / len);
    }
    return m;
  };
  if (f.shape == "box") return std::min(f.size.x * 0.5 - std::fabs(x), f.size.z * 0.5 - std::fabs(z));
  if (f.shape == "ring") return std::min(polygon(f.radius, f.segments, x, z), -polygon(f.innerRadius, f.segments, x, z));
  if (f.thickness > 0.f) return f.radius - std::hypot(x, z);  // a round slab collides as a cylinder
  return polygon(f.radius, f.segments, x, z);
}

/// Points of the floor's own frame on both sides of its outline and close to it: at and beside
/// each corner, across the band between a polygon's inscribed circle and its corners' circle
/// (mid-edge and off it), on a ring's inner rim, at a box's corners and mid-edges.
std::vector<engine::Vector2> PointsBesideTheOutline(const StageFloor& f) {
  std::vector<engine::Vector2> out;
  auto around = [&](float r, float a) {
    for (float k : {0.9998f, 1.0002f}) out.push_back({r * k * std::cos(a), r * k * std::sin(a)});
  };
  auto polygon = [&](float r, int n) {
    const float sector = 2.f * engine::math::kPi / static_cast<float>(n);
    const float apothem = r * std::cos(0.5f * sector);
    for (int i = 0; i < n; i += std::max(1, n / 9)) {
      const float a = sector * static_cast<float>(i);
      around(r, a);                                     // the corner
      around(apothem, a + 0.5f * sector);               // mid-edge
      out.push_back({0.5f * (apothem + r) * std::cos(a + 0.5f * sector),  // in the band, past the edge
                     0.5f * (apothem + r) * std::sin(a + 0.5f * sector)});
      for (float off : {0.2f, 0.8f}) {  // the edge away from its middle, in the band
        const float edge = apothem / std::cos((off - 0.5f) * sector);
        around(edge, a + off * sector);
      }
    }
  };
  if (f.shape == "box") {
    const float hx = f.size.x * 0.5f, hz = f.size.z * 0.5f;
    for (float sx : {-1.f, 1.f}) {
      for (float sz : {-1.f, 1.f}) {
        for (float kx : {0.9998f, 1.0002f}) {
          for (float kz : {0.9998f, 1.0002f}) out.push_back({sx * hx * kx, sz * hz * kz});
          out.push_back({sx * hx * kx, 0.f});
          out.push_back({0.f, sz * hz * kx});
        }
      }
    }
  } else if (f.shape == "disc" && f.thickness > 0.f) {
    for (int i = 0; i < 16; ++i) around(f.radius, 0.39f * static_cast<float>(i));
  } else {
    polygon(f.radius, f.segments);
    if (f.shape == "ring") polygon(f.innerRadius, f.segments);
  }
  return out;
}

TEST_F(StageProbe, AnswersHoldRightAtTheOutlines) {
  Boot(13);  // a round slab, a ring and four box bridges that lie across both
  // Floors the stages do not have, well away from the arena: a thin disc (a heptagon), a
  // pentagon ring turned and widened, a box turned and scaled unevenly.
  struct Extra {
    const char* shape;
    float radius, innerRadius, thickness;
    int segments;
    Vector3 size, at, scale;
    float turn;
  };
  const Extra extras[] = {
      {"disc", 3.f, 0.f, 0.f, 7, {}, {40.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, 0.f},
      {"ring", 4.f, 2.5f, 0.3f, 5, {}, {40.f, 0.4f, 20.f}, {1.3f, 1.f, 1.3f}, 20.f},
      {"box", 0.f, 0.f, 0.f, 0, {3.f, 0.4f, 1.f}, {50.f, 0.2f, 0.f}, {1.5f, 1.f, 0.5f}, 37.f},
  };
  std::vector<StageFloor*> floors = GM().m_Stage->GetComponentsInChildren<StageFloor>();
  ASSERT_EQ(floors.size(), 6u);
  for (const Extra& x : extras) {
    E().HoldAwake();
    engine::GameObject* go = E().CreateGameObject(std::string("Extra ") + x.shape);
    go->layer(LayerIdx::LAYER_STAGE);
    go->transform()->position(x.at);
    go->transform()->rotation(engine::math::AngleAxis(x.turn, Vector3{0, 1, 0}));
    go->transform()->localScale(x.scale);
    auto* f = go->AddComponent<StageFloor>();
    f->shape = x.shape;
    f->radius = x.radius;
    f->innerRadius = x.innerRadius;
    f->thickness = x.thickness;
    f->segments = x.segments;
    f->size = x.size;
    E().ReleaseAwake(go);
    floors.push_back(f);
  }
  Frame();

  engine::Transform* stage = GM().m_Stage->transform();
  const Vector3 full = stage->localScale();
  for (float k : {1.f, 0.71f, 0.43f}) {
    for (float turn : {0.f, 25.f}) {
      SCOPED_TRACE("stage scale " + std::to_string(k) + ", turned " + std::to_string(turn));
      stage->localScale(full * k);
      stage->rotation(engine::math::AngleAxis(turn, Vector3{0, 1, 0}));
      engine::Physics::world()->SyncTransforms();
      int hits = 0, misses = 0, unclear = 0;
      for (const StageFloor* f : floors) {
        for (const engine::Vector2& p : PointsBesideTheOutline(*f)) {
          const Vector3 w = f->transform()->TransformPoint({p.x, 0.f, p.y});
          // The highest top among the floors covering the point, each judged in its own frame.
          float expected = -std::numeric_limits<float>::infinity();
          bool clear = true;
          for (const StageFloor* g : floors) {
            const Vector3 l = g->transform()->InverseTransformPoint(w);
            const double in = Inside(*g, l.x, l.z);
            clear = clear && std::fabs(in) > 1e-5;  // not on another floor's outline as well
            if (in > 0.0) expected = std::max(expected, g->transform()->position().y);
          }
          if (!clear) {
            ++unclear;
            continue;
          }
          float y = 0.f;
          const StageFloor::Probe got = StageFloor::CastDown({w.x, 5.f, w.z}, 10.f, &y);
          const std::string where = f->gameObject()->name() + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
          ASSERT_NE(got, StageFloor::Probe::Unknown) << where;
          if (expected == -std::numeric_limits<float>::infinity()) {
            EXPECT_EQ(got, StageFloor::Probe::Miss) << where;
            ++misses;
          } else {
            EXPECT_EQ(got, StageFloor::Probe::Hit) << where;
            EXPECT_NEAR(y, expected, 1e-5f) << where;
            ++hits;
          }
        }
      }
      EXPECT_GT(hits, 150);
      EXPECT_GT(misses, 150);
      EXPECT_LT(unclear, 10);
    }
  }
}

TEST_F(StageProbe, FloorsWithTheSameSettingsShareWhatTheyAreBuiltInto) {
  Boot(13);
  struct Settings {
    const char* shape;
    int segments;
    float patternSize;
  };
  auto add = [&](const Settings& x, float at) {
    E().HoldAwake();
    engine::GameObject* go = E().CreateGameObject("Floor");
    go->layer(LayerIdx::LAYER_STAGE);
    go->transform()->position({at, 0.f, 40.f});
    auto* f = go->AddComponent<StageFloor>();
    f->shape = x.shape;
    f->radius = 4.f;
    f->innerRadius = 2.5f;
    f->segments = x.segments;
    f->patternSize = x.patternSize;
    E().ReleaseAwake(go);
    return go;
  };
  auto picture = [](engine::GameObject* go) { return go->GetComponent<engine::MeshFilter>()->mesh(); };
  auto triangles = [](engine::GameObject* go) { return go->GetComponent<engine::MeshCollider>()->mesh(); };

  engine::GameObject* a = add({"ring", 24, 2.f}, 0.f);
  engine::GameObject* same = add({"ring", 24, 2.f}, 10.f);
  EXPECT_EQ(picture(same), picture(a));
  EXPECT_EQ(triangles(same), triangles(a));
  // Any setting changed is a floor of its own, built from its own settings.
  engine::GameObject* pattern = add({"ring", 24, 4.f}, 20.f);
  engine::GameObject* finer = add({"ring", 32, 2.f}, 30.f);
  engine::GameObject* disc = add({"disc", 24, 2.f}, 40.f);
  for (engine::GameObject* other : {pattern, finer, disc}) {
    SCOPED_TRACE(other->GetComponent<StageFloor>()->shape);
    EXPECT_NE(picture(other), picture(a));
  }
  ASSERT_EQ(picture(pattern)->uvs.size(), picture(a)->uvs.size());
  for (size_t i = 0; i < picture(a)->uvs.size(); ++i) ASSERT_EQ(picture(pattern)->uvs[i], picture(a)->uvs[i] * 0.5f);
  EXPECT_GT(triangles(finer)->triangleCount(), triangles(a)->triangleCount());
  EXPECT_EQ(disc->GetComponent<engine::MeshCollider>(), nullptr) << "a round slab is a cylinder";
  float y = 0.f;
  EXPECT_EQ(StageFloor::CastDown({23.3f, 1.f, 40.f}, 2.f, &y), StageFloor::Probe::Hit) << "on the ring";
  EXPECT_EQ(StageFloor::CastDown({20.f, 1.f, 40.f}, 2.f, &y), StageFloor::Probe::Miss) << "in its hole";

  // A stage loaded again: the floors gone, the same settings come back to what was built.
  const auto kept = picture(a);
  E().Destroy(a);
  E().Destroy(same);
  Frame();
  engine::GameObject* again = add({"ring", 24, 2.f}, 0.f);
  EXPECT_EQ(picture(again), kept);
}

TEST_F(StageProbe, ABatchAnswersAsSingleProbesDo) {
  Boot(13);
  engine::Transform* stage = GM().m_Stage->transform();
  stage->localScale(stage->localScale() * 0.71f);
  engine::Physics::world()->SyncTransforms();
  auto compare = [](int* hits) {
    const StageFloor::Batch batch;
    const match::FloorProbes floor;
    for (float x = -17.03f; x < 17.f; x += 0.29f) {
      for (float z = -16.97f; z < 17.f; z += 0.31f) {
        for (float y0 : {0.5f, -0.2f, 1000.f}) {
          const Vector3 o{x, y0, z};
          const float length = y0 > 100.f ? 2000.f : 1.f;
          float one = -1.f, many = -2.f;
          const StageFloor::Probe single = StageFloor::CastDown(o, length, &one);
          ASSERT_EQ(batch.CastDown(o, length, &many), single) << x << ", " << y0 << ", " << z;
          if (single == StageFloor::Probe::Hit) {
            ASSERT_EQ(many, one);
            ++*hits;
          }
          ASSERT_EQ(floor.Below(o, length), match::FloorBelow(o, length));
        }
      }
    }
  };
  int hits = 0;
  compare(&hits);
  EXPECT_GT(hits, 1000);
  // A crate on the stage layer: the batch, too, leaves it to the ray, which meets the crate.
  engine::GameObject* crate = E().CreateGameObject("Crate");
  crate->layer(LayerIdx::LAYER_STAGE);
  crate->transform()->position({30.f, -0.2f, 0.f});
  crate->AddComponent<engine::BoxCollider>();
  EXPECT_EQ(StageFloor::Batch().CastDown({30.f, 0.5f, 0.f}, 1.f, nullptr), StageFloor::Probe::Unknown);
  EXPECT_TRUE(match::FloorProbes().Below({30.f, 0.5f, 0.f}, 1.f));
  hits = 0;
  compare(&hits);
}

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
