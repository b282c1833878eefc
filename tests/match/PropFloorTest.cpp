// Props on the real stage floors: every kind dropped at several places of every stage comes to
// rest on the floor (none sinks through it), a crate just inside an edge (a rim, a ring's inner
// edge, a hole) stays and one just over it tips off, a shrinking stage drops what its rim passes,
// and a ball of any size that rolls over a landed function prop uses it.
#include "support/MatchFixture.h"

#include <algorithm>

#include "data/PropConfigMgr.h"
#include "data/StageConfigMgr.h"
#include "engine/physics/Rigidbody.h"
#include "match/MatchUtil.h"
#include "match/PropItem.h"
#include "match/StageFloor.h"

using engine::Vector3;

namespace {

class PropFloor : public MatchFixture {
 protected:
  /// Up to `n` prop places of the stage, spread over "PropPos", away from the player's ball.
  /// The ground props the stage placed are taken away first, so each place is free.
  std::vector<Vector3> Places(size_t n) {
    for (engine::GameObject* go : E().AllObjects()) {
      if (go->GetComponent<PropItem>()) E().Destroy(go);
    }
    Frame();
    std::vector<Vector3> all;
    engine::GameObject* pos = engine::GameObject::Find("PropPos");
    EXPECT_NE(pos, nullptr);
    if (!pos) return all;
    Vector3 ball = GM().m_Ball->transform()->position();
    for (int i = 0; i < pos->transform()->childCount(); ++i) {
      Vector3 p = pos->transform()->GetChild(i)->position();
      if (engine::math::Distance(Vector3{p.x, ball.y, p.z}, ball) > 2.f) all.push_back(p);
    }
    std::vector<Vector3> out;
    for (size_t k = 0; k < n && !all.empty(); ++k) out.push_back(all[k * all.size() / n]);
    return out;
  }
  /// Shuts the game down for the next Boot, with a fresh data folder.
  void Restart() {
    m_Observer->Uninstall();
    m_Host.reset();
    engine::ResetRegistry::RunAll();
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
  }
  static float FloorAt(const Vector3& p) {
    Vector3 hit;
    EXPECT_TRUE(match::RaycastStage(p + Vector3{0, 1000, 0}, {0, -1, 0}, 2000.f, &hit)) << "no floor at " << p.x << ", " << p.z;
    return hit.y;
  }
  /// Drops the prop as the match does: function props from 6 above the floor, falling; ground
  /// props at their resting height.
  static PropItem* Drop(const PropConfigUnit& cfg, const Vector3& at) {
    bool sky = cfg.m_Type != 0;
    float y = FloorAt(at) + (sky ? 6.f : GameMgr::PROP_HITGHT_DISTANCE);
    return PropItem::Create(cfg, {at.x, y, at.z});
  }
};

TEST_F(PropFloor, EveryPropComesToRestOnEveryStageFloor) {
  Boot();
  std::vector<int> stages;
  for (const auto& stage : StageConfigMgr::GetAllConfig()) stages.push_back(stage->m_Id);
  ASSERT_EQ(stages.size(), 13u);
  Restart();
  for (int stageId : stages) {
    SCOPED_TRACE("stage " + std::to_string(stageId));
    Boot(stageId);
    auto places = Places(5);
    ASSERT_GE(places.size(), 4u);
    for (const auto& cfg : PropConfigMgr::GetAllConfig()) {
      SCOPED_TRACE("prop " + cfg->m_PrefabName);
      std::vector<std::pair<engine::Ref<PropItem>, float>> dropped;
      for (const Vector3& at : places) {
        PropItem* item = Drop(*cfg, at);
        ASSERT_NE(item, nullptr);
        dropped.emplace_back(item, FloorAt(at));
      }
      Simulate(4.f);  // the sky props land after about 0.8 s; the reported sinking came 1 s later
      for (auto& [item, floor] : dropped) {
        ASSERT_TRUE(item) << "the prop is gone";
        Vector3 p = item->transform()->position();
        EXPECT_FALSE(item->m_Dead) << "at " << p.x << ", " << p.z;
        EXPECT_GT(p.y, floor - 0.1f) << "sank through the floor at " << p.x << ", " << p.z;
        EXPECT_LT(p.y, floor + 0.8f) << "did not come down at " << p.x << ", " << p.z;  // a rolled sphere's root is on top
        E().Destroy(item->gameObject());
      }
      Frame();
    }
    Restart();
  }
}

TEST_F(PropFloor, ACrateStaysJustInsideAnEdgeAndTipsOffJustOverIt) {
  // Every edge of the round floors of a disc stage (a cylinder), a ring stage, a holed stage and
  // the island-and-ring stage, each where nothing else lies beyond it.
  struct Edge {
    Vector3 centre;  // the round edge's centre, world
    float radius;    // world
    float outward;   // +1: the floor is inside the circle (a rim); -1: outside it (a ring's or hole's edge)
  };
  for (int stageId : {1, 3, 6, 13}) {
    SCOPED_TRACE("stage " + std::to_string(stageId));
    Boot(stageId);
    Places(1);  // clears the ground props
    GM().m_Ball->transform()->position(Void());
    std::vector<Edge> edges;
    for (engine::GameObject* go : E().AllObjects()) {
      auto* f = go->GetComponent<StageFloor>();
      if (!f || f->shape == "box") continue;
      engine::Transform* t = go->transform();
      const float k = t->lossyScale().x;
      edges.push_back({t->position(), f->radius * k, 1.f});
      if (f->shape == "ring") edges.push_back({t->position(), f->innerRadius * k, -1.f});
      for (const Vector3& h : f->holes) edges.push_back({t->TransformPoint({h.x, 0.f, h.y}), h.z * k, -1.f});
    }
    ASSERT_FALSE(edges.empty());
    auto crate = PropConfigMgr::GetAllNormalConfig().front();
    for (const Edge& e : edges) {
      // The first of eight directions with floor 1 inside the edge and none 0.8 beyond it.
      auto at = [&](float angle, float past) {
        float r = e.radius + e.outward * past;
        return Vector3{e.centre.x + r * std::sin(angle), GameMgr::PROP_HITGHT_DISTANCE, e.centre.z + r * std::cos(angle)};
      };
      auto floorUnder = [](const Vector3& p) { return match::RaycastStage(p + Vector3{0, 10, 0}, {0, -1, 0}, 20.f); };
      float angle = -1.f;
      for (int i = 0; i < 8 && angle < 0.f; ++i) {
        float a = 0.4f + 0.785398f * static_cast<float>(i);
        if (floorUnder(at(a, -1.f)) && !floorUnder(at(a, 0.8f))) angle = a;
      }
      ASSERT_GE(angle, 0.f) << "no clear stretch of the edge of radius " << e.radius;
      SCOPED_TRACE("edge of radius " + std::to_string(e.radius));
      // One crate at a time, 4 s each; true when it stayed on the floor.
      auto stays = [&](float past) {
        engine::Ref<PropItem> item(PropItem::Create(*crate, at(angle, past)));
        EXPECT_TRUE(item);
        Simulate(4.f);
        bool on = item && !item->m_Dead && item->transform()->position().y > -0.1f;
        if (item) E().Destroy(item->gameObject());
        Frame();
        return on;
      };
      EXPECT_TRUE(stays(-0.45f)) << "overhanging by nothing, it fell";
      EXPECT_FALSE(stays(0.2f)) << "held up with its middle past the edge";
    }
    Restart();
  }
}

TEST_F(PropFloor, AShrinkingRoundFloorDropsWhatItsRimPassesAndKeepsTheRest) {
  // Stage 1 is one disc (a cylinder): scaled down to 0.7 over two seconds, as the match shrinks
  // it, a crate at 0.85 of the radius falls, one at 0.4 stays where it lay, asleep throughout.
  Boot(1);
  Places(1);
  GM().m_Ball->transform()->position(Void());
  engine::GameObject* stage = engine::GameObject::FindWithTag("Stage");
  ASSERT_NE(stage, nullptr);
  StageFloor* disc = nullptr;
  for (engine::GameObject* go : E().AllObjects()) {
    if (auto* f = go->GetComponent<StageFloor>()) disc = f;
  }
  ASSERT_NE(disc, nullptr);
  const float r = disc->radius * disc->transform()->lossyScale().x;
  auto crate = PropConfigMgr::GetAllNormalConfig().front();
  const float y = GameMgr::PROP_HITGHT_DISTANCE;
  engine::Ref<PropItem> near(PropItem::Create(*crate, {0.f, y, 0.85f * r}));
  engine::Ref<PropItem> far(PropItem::Create(*crate, {-0.4f * r, y, 0.f}));
  ASSERT_TRUE(near && far);
  Simulate(3.f);
  ASSERT_TRUE(near && far);
  const Vector3 farAt = far->transform()->position();
  auto* farBody = far->GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(farBody && farBody->IsSleeping()) << "the test must cover a sleeping crate";
  bool farWoke = false;
  const Vector3 s = stage->transform()->localScale();
  for (int i = 1; i <= 120; ++i) {
    const float k = 1.f - 0.3f * static_cast<float>(i) / 120.f;
    stage->transform()->localScale({s.x * k, s.y, s.z * k});
    Frame();
    farWoke = farWoke || !farBody->IsSleeping();
  }
  EXPECT_FALSE(farWoke) << "the shrink kept its contacts: never woken";
  Simulate(2.f);
  EXPECT_TRUE(!near || near->m_Dead || near->transform()->position().y < -1.f) << "the rim passed under it";
  ASSERT_TRUE(far);
  EXPECT_FALSE(far->m_Dead);
  EXPECT_LT(engine::math::Distance(far->transform()->position(), farAt), 0.01f) << "well inside: it stays";
}

TEST_F(PropFloor, BallsOfEverySizeUseLandedFunctionProps) {
  const int stages[] = {1, 4, 10};  // a round floor, a split box floor, box floors around a courtyard
  for (int stageId : stages) {
    SCOPED_TRACE("stage " + std::to_string(stageId));
    Boot(stageId);
    auto places = Places(4);
    ASSERT_GE(places.size(), 4u);
    engine::Transform* ball = GM().m_Ball->transform();
    const Vector3 baseScale = ball->localScale();
    const float ballY = ball->position().y;
    ball->position(Void());  // out of the way while the props land
    const int growthSteps[] = {0, 3, 6, 9};
    for (const auto& cfg : PropConfigMgr::GetAllFunctionConfig()) {
      for (size_t k = 0; k < places.size(); ++k) {
        SCOPED_TRACE("prop " + cfg->m_PrefabName + " after " + std::to_string(growthSteps[k]) + " growth steps");
        PropItem* item = Drop(*cfg, places[k]);
        ASSERT_NE(item, nullptr);
        engine::Ref<PropItem> ref(item);
        int id = item->m_InstanceId;
        Simulate(2.5f);  // landed and settled
        ASSERT_TRUE(ref && !ref->m_Dead) << "used up or fallen before the ball came";
        // The ball rolls over it from 2 units away at a ball's speed.
        ball->localScale(baseScale * std::pow(1.15f, static_cast<float>(growthSteps[k])));
        Vector3 target = ref->transform()->position();
        Vector3 from{target.x - 2.f, ballY, target.z};
        bool used = false;
        for (int f = 0; f < 80 && !used; ++f) {
          ball->position(from + Vector3{0.05f * static_cast<float>(f), 0.f, 0.f});
          Frame();
          for (auto& e : Events("prop_used")) used = used || (e["prop"] == id && e["ball"] == 0);
        }
        EXPECT_TRUE(used);
        ball->localScale(baseScale);
        ball->position(Void());
        Simulate(0.5f);
        if (ref && !ref->m_Dead) E().Destroy(ref->gameObject());
      }
    }
    Restart();
  }
}

}  // namespace
