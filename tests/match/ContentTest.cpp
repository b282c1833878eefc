// The match's content: every stage scene of the stage table and every template the match
// builds exist, build without errors and carry what the rules need.
#include "support/MatchFixture.h"

#include <fstream>
#include <set>
#include <sstream>

#include "app/MatchAssetCheck.h"

#include "data/CharacterConfigMgr.h"
#include "data/PropConfigMgr.h"
#include "data/StageConfigMgr.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Templates.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "match/LayerIdx.h"
#include "match/MatchUtil.h"
#include "match/PropItem.h"

// Checks real content rather than samples: the tests boot the game, then take their names from the
// config tables and load, probe or build what each row points to. Scenes go through the current
// SceneManager and get one frame before objects are looked up by tag or name. Templates are built
// one at a time under a log capture, so an error fails the test even when an object comes back.
// The last test runs the asset check on its own and reads its printed report.
class Content : public MatchFixture {};

TEST_F(Content, EveryStageSceneHasWhatTheMatchNeeds) {
  Boot(1);
  auto stages = StageConfigMgr::GetAllConfig();
  // The count is fixed, so adding or dropping a stage fails here until this number is changed too.
  ASSERT_EQ(stages.size(), 13u);
  std::set<size_t> spawnCounts;
  for (auto& st : stages) {
    SCOPED_TRACE(st->m_SceneName);
    // The capture lives for one pass and starts before the load, so an error is charged to the
    // scene that logged it.
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::Current()->LoadScene(st->m_SceneName));
    Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    engine::GameObject* stage = engine::GameObject::FindWithTag("Stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->layer(), LayerIdx::LAYER_STAGE);
    engine::GameObject* players = engine::GameObject::Find("PlayerPos");
    engine::GameObject* props = engine::GameObject::Find("PropPos");
    engine::GameObject* smallest = engine::GameObject::Find("StageMinScale");
    ASSERT_TRUE(players && props && smallest);
    int n = players->transform()->childCount();
    // One point is the player's and each further one gets a bot, so 6 to 12 points mean 5 to 11
    // bots.
    EXPECT_GE(n, 6);
    EXPECT_LE(n, 12);
    spawnCounts.insert(static_cast<size_t>(n));
    EXPECT_GE(props->transform()->childCount(), 8);
    EXPECT_LE(props->transform()->childCount(), 24);
    EXPECT_LT(smallest->transform()->localScale().x, stage->transform()->localScale().x);
    for (engine::Transform* c : players->transform()->children()) {
      // The probe starts 0.05 above the point, so a marker lying level with the floor is not
      // tested from the surface itself.
      EXPECT_TRUE(match::FloorBelow(c->position() + engine::Vector3{0, 0.05f, 0}, 1.f)) << c->name();
    }
    for (engine::Transform* c : props->transform()->children()) {
      EXPECT_TRUE(match::FloorBelow(c->position() + engine::Vector3{0, 0.05f, 0}, 1.f)) << c->name();
    }
    // The player starts rolling towards +z: there is floor ahead of its spawn point.
    engine::Vector3 p0 = players->transform()->GetChild(0)->position();
    EXPECT_TRUE(match::FloorBelow(p0 + engine::Vector3{0, 0.05f, 2.f}, 1.f));
  }
  EXPECT_GE(spawnCounts.size(), 3u);  // stages differ in size
}

TEST_F(Content, StageTableNamesTheScenesAsTheyNameThemselves) {
  Boot(1);
  for (auto& st : StageConfigMgr::GetAllConfig()) {
    std::ifstream in(std::string(SUMOROLL_ASSET_DIR) + "/Scenes/" + st->m_SceneName + ".json");
    ASSERT_TRUE(in) << st->m_SceneName;
    // With exceptions switched off, malformed JSON gives a discarded value, which the is_object
    // check turns into a failure naming the scene.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << st->m_SceneName;
    EXPECT_EQ(doc.value("about", ""), "Stage " + std::to_string(st->m_Id) + ": " + st->m_Name);
  }
}

TEST_F(Content, StagesDifferInShape) {
  Boot(1);
  // Holes, rings and gaps: on some stages the straight line between two floor points crosses
  // empty space, so the edge turn and the detour planning matter.
  int stagesWithGaps = 0;
  for (auto& st : StageConfigMgr::GetAllConfig()) {
    ASSERT_TRUE(engine::SceneManager::Current()->LoadScene(st->m_SceneName));
    Frame();
    engine::GameObject* players = engine::GameObject::Find("PlayerPos");
    bool gap = false;
    for (engine::Transform* a : players->transform()->children()) {
      for (engine::Transform* b : players->transform()->children()) {
        // Samples lie 5% of the distance apart: for points 10 units apart that is every 0.5, so a
        // narrower hole can slip through. Once a gap is found, the condition also ends the loops
        // of the remaining pairs at their first step.
        for (float t = 0.05f; t < 1.f && !gap; t += 0.05f) {
          engine::Vector3 p = a->position() + (b->position() - a->position()) * t + engine::Vector3{0, 0.05f, 0};
          gap = !match::FloorBelow(p, 1.f);
        }
      }
    }
    stagesWithGaps += gap ? 1 : 0;
  }
  // Seven of the thirteen stages are enough; the others may have unbroken floor between their
  // spawn points.
  EXPECT_GE(stagesWithGaps, 7);
}

TEST_F(Content, EveryTemplateTheMatchBuildsExists) {
  Boot(1);
  std::vector<std::string> names = {"player", "EnemyFactory", "CatTrail", "cup", "enemy", "star", "smoke",
                                    "fire_ball", "huoqiu", "Key", "BombExplosion", "Props/acceleration_flag",
                                    "Props/decelerate_flag", "Props/spring_flag", "Particle/HappyFinish"};
  for (auto& p : PropConfigMgr::GetAllConfig()) names.push_back("Props/" + p->m_PrefabName);
  for (auto& c : CharacterConfigMgr::GetAllConfig(false)) names.push_back(c->m_PrefabName);
  engine::LogCapture log;
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    engine::GameObject* go = engine::InstantiateTemplate(n);
    ASSERT_NE(go, nullptr);
    // rfind from position 0 is a prefix test. The flags, such as Props/spring_flag, lack the
    // "prop_" part and so need no PropItem, body or collider.
    if (n.rfind("Props/prop_", 0) == 0) {
      EXPECT_NE(go->GetComponent<PropItem>(), nullptr);
      EXPECT_NE(go->GetComponent<engine::Rigidbody>(), nullptr);
      EXPECT_NE(go->GetComponent<engine::Collider>(), nullptr);
      EXPECT_EQ(go->layer(), LayerIdx::LAYER_PROP);
    }
    if (n.rfind("Characters/", 0) == 0) {
      auto* a = go->GetComponentInChildren<engine::Animator>(true);
      ASSERT_NE(a, nullptr);
      // Nothing is checked on the spot; an error logged by the trigger shows up in the count after
      // the loop.
      a->SetTrigger("kick");
    }
    E().Destroy(go);
  }
  Frame();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(Content, AssetCheckReportsEverySceneAndTemplatePresent) {
  Boot(1);
  std::ostringstream out;
  EXPECT_EQ(ValidateMatchAssets(E(), out), 0) << out.str();
  std::string text = out.str();
  EXPECT_NE(text.find("present: scene blank"), std::string::npos);
  EXPECT_NE(text.find("present: scene stage_13"), std::string::npos);
  EXPECT_NE(text.find("present: template EnemyFactory"), std::string::npos);
  EXPECT_NE(text.find("present: template Characters/cat_king"), std::string::npos);
  // The leading space matters: without it a report of "10 problem(s)" would match as well.
  EXPECT_NE(text.find(" 0 problem(s)"), std::string::npos);
}
