// Props on the real stage floors: every kind dropped at several places of every stage comes to
// rest on the floor (none sinks through it), and a ball of any size that rolls over a landed
// function prop uses it.
#include "support/MatchFixture.h"

#include <algorithm>

#include "data/PropConfigMgr.h"
#include "data/StageConfigMgr.h"
#include "match/MatchUtil.h"
#include "match/PropItem.h"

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
