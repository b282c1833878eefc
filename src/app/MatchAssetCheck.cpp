/*
 * Builds every template and loads every scene on lists drawn from fixed names and the config
 * tables, printing what is present and what is wrong. Templates are built and destroyed again;
 * scenes are loaded in turn, given one frame, and then searched for the objects a match relies on.
 * Each problem goes through one lambda that prints and counts it, and that count decides the
 * result.
 */
#include "app/MatchAssetCheck.h"

#include <string>
#include <vector>

#include "data/CharacterConfigMgr.h"
#include "data/PropConfigMgr.h"
#include "data/StageConfigMgr.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "match/LayerIdx.h"
#include "match/MatchUtil.h"

int ValidateMatchAssets(engine::Engine& e, std::ostream& out) {
  auto* res = e.system<engine::Resources>();
  auto* scenes = e.system<engine::SceneManager>();
  if (!res || !scenes) {
    out << "match assets: no engine resources\n";
    return 1;
  }
  // The tables come first because they supply the prop, character and scene names for both lists.
  StageConfigMgr::DoInit();
  CharacterConfigMgr::DoInit();
  PropConfigMgr::DoInit();
  int problems = 0, present = 0;
  auto problem = [&](const std::string& what) {
    out << "problem: " << what << "\n";
    ++problems;
  };

  std::vector<std::string> templates = {"player", "EnemyFactory", "CatTrail", "cup", "enemy", "star", "smoke",
                                        "fire_ball", "huoqiu", "Key", "BombExplosion", "Props/acceleration_flag",
                                        "Props/decelerate_flag", "Props/spring_flag", "Particle/HappyFinish"};
  for (auto& p : PropConfigMgr::GetAllConfig()) templates.push_back("Props/" + p->m_PrefabName);
  for (auto& c : CharacterConfigMgr::GetAllConfig(false)) templates.push_back(c->m_PrefabName);
  for (const auto& t : templates) {
    engine::LogCapture log;
    // A template that does not exist is never built, so its log stays empty and it reads "is
    // missing". One that exists but fails to build is reported with its first log line, if it left
    // one.
    engine::GameObject* go = res->Exists(t, engine::AssetKind::Template) ? engine::InstantiateTemplate(t) : nullptr;
    if (!go) {
      problem("template " + t + (log.Lines().empty() ? " is missing" : ": " + log.Lines()[0].text));
      continue;
    }
    e.Destroy(go);
    out << "present: template " << t << "\n";
    ++present;
  }

  std::vector<std::string> sceneNames = {"blank"};
  // Names are not made unique: a scene shared by two stages is loaded and reported twice.
  for (auto& s : StageConfigMgr::GetAllConfig()) sceneNames.push_back(s->m_SceneName);
  for (const auto& name : sceneNames) {
    engine::LogCapture log;
    if (!scenes->LoadScene(name)) {
      problem("scene " + name + (log.Lines().empty() ? " is missing" : ": " + log.Lines()[0].text));
      continue;
    }
    e.Frame(1.f / 60.f);  // the floors build and the physics world takes them in
    // The blank scene is only a stop on the way to a stage, so it needs none of the stage objects.
    if (name != "blank") {
      engine::GameObject* stage = engine::GameObject::FindWithTag("Stage");
      engine::GameObject* players = engine::GameObject::Find("PlayerPos");
      engine::GameObject* props = engine::GameObject::Find("PropPos");
      engine::GameObject* smallest = engine::GameObject::Find("StageMinScale");
      if (!stage || stage->layer() != LayerIdx::LAYER_STAGE) problem("scene " + name + ": no Stage-tagged floor on layer 9");
      // Both limits are included: 6 and 12 spawn points pass, 5 and 13 do not.
      if (!players || players->transform()->childCount() < 6 || players->transform()->childCount() > 12) {
        problem("scene " + name + ": PlayerPos needs 6 to 12 spawn points");
      } else {
        for (engine::Transform* c : players->transform()->children()) {
          // Probes from 0.05 above the point, so that one lying exactly on the floor's surface
          // still finds the floor beneath it.
          if (!match::FloorBelow(c->position() + engine::Vector3{0, 0.05f, 0}, 1.f)) {
            problem("scene " + name + ": spawn point " + c->name() + " is over no floor");
          }
        }
      }
      if (!props || props->transform()->childCount() < 8 || props->transform()->childCount() > 24) {
        problem("scene " + name + ": PropPos needs 8 to 24 places");
      }
      // Only the x scales are compared, and equal is not enough: with a stage of 10, a minimum of
      // 10 is a problem and 9.9 passes. A missing stage is reported here as well as above.
      if (!smallest || !stage || smallest->transform()->localScale().x >= stage->transform()->localScale().x) {
        problem("scene " + name + ": StageMinScale missing or not smaller than the stage");
      }
    }
    // Covers the load, the frame and the checks above. Warnings alone do not make a scene a
    // problem.
    if (log.Count(engine::LogLevel::Error) > 0) problem("scene " + name + ": " + log.Lines()[0].text);
    // A scene that loaded counts as present even with problems: one lacking both PropPos and
    // StageMinScale adds one present and two problems.
    out << "present: scene " << name << "\n";
    ++present;
  }
  out << "match assets: " << present << " present, " << problems << " problem(s)\n";
  return problems == 0 ? 0 : 1;
}
