// MatchFixture: a fresh headless game on the real assets with a fixed seed, driven frame by
// frame. Every test boots the whole game (root, services, stage scene) in-process; the class-wide
// state of the game is reset before and after.
//
//   class MyTest : public MatchFixture {};
//   TEST_F(MyTest, Something) {
//     Boot(3);                 // start on stage 3
//     StartMatchAndWaitForGo();
//     Simulate(2.f);
//     EXPECT_TRUE(GameMgr::m_Gaming);
//   }
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoPlayer.h"
#include "app/GameBoot.h"
#include "app/MatchObserver.h"
#include "data/PlayerMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "match/EnemyBall.h"
#include "match/GameMgr.h"
#include "screens/RewardedVideo.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPMain.h"
#include "ui/UISystem.h"
#include "screens/UIPLoading.h"
#include "screens/UIPRate.h"
#include "screens/UIPTip.h"
#include "screens/UIPVictory.h"
#include "ui/UIPBlankRoot.h"
#include "ui/UIBlockOP.h"

class MatchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::RunAll();
    m_Dir = std::filesystem::temp_directory_path() /
            ("sumoroll_match_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
  }

  void TearDown() override {
    m_Auto.reset();
    if (m_Observer) m_Observer->Uninstall();
    m_Observer.reset();
    m_Host.reset();
    engine::ResetRegistry::RunAll();
    std::error_code ec;
    std::filesystem::remove_all(m_Dir, ec);
  }

  /// Boots the game (optionally on stage `stage`) and runs until its main page is up.
  void Boot(int stage = 0, uint64_t seed = 7) {
    m_Host = std::make_unique<engine::Host>();
    std::string seedText = std::to_string(seed), dir = m_Dir.string(), assets = SUMOROLL_ASSET_DIR;
    std::vector<std::string> args = {"sumoroll", "--headless", "--seed", seedText, "--data-dir", dir, "--assets", assets};
    args.insert(args.end(), m_ExtraArgs.begin(), m_ExtraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    ASSERT_TRUE(m_Host->Boot());
    ASSERT_TRUE(AddGameSystems(m_Host->engine(), true));
    m_Observer = std::make_unique<MatchObserver>();
    m_Observer->KeepLines(true);
    m_Observer->Install();
    CreateRoot(m_Host->engine());
    // In place of the game service's videos, before any page asks for one.
    if (m_VideosAtBoot) RewardedVideo::Install(m_VideosAtBoot);
    if (stage > 0) PlayerMgr::instance().pStageId(stage);
    ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600)) << "the main page never came up";
  }

  engine::Engine& E() { return m_Host->engine(); }
  GameMgr& GM() { return *GameMgr::instance; }
  float Dt() const { return 1.f / 60.f; }

  /// One frame, then the simulated player (when on).
  void Frame() {
    m_Host->Frame();
    if (m_Auto) m_Auto->Step();
  }
  void Simulate(float seconds) {
    int n = static_cast<int>(std::lround(seconds * 60.f));
    for (int i = 0; i < n; ++i) Frame();
  }
  bool RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  void EnableAutoPlayer() { m_Auto = std::make_unique<AutoPlayer>(E()); }

  static bool MenuReady() {
    if (!GameMgr::instance || !UISystem::isInstanceExist()) return false;
    UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
    return main && main->pVisible() && main->m_PanelShown && !GameMgr::m_Gaming &&
           !UISystem::instance().GetUIPage<UIPLoading>() && GameMgr::instance->m_Ball;
  }

  /// Presses play on the main page and runs until "go" (closing the first-match tip).
  void StartMatchAndWaitForGo() {
    UISystem::instance().GetUIPage<UIPMain>()->PlayGame();
    ASSERT_TRUE(RunUntil(
        [] {
          if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
          return GameMgr::m_Gaming;
        },
        60 * 30))
        << "no go";
  }

  /// The events recorded so far, parsed.
  std::vector<nlohmann::json> Events(const std::string& ev = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& l : m_Observer->lines()) {
      auto j = nlohmann::json::parse(l);
      if (ev.empty() || j["ev"] == ev) out.push_back(j);
    }
    return out;
  }

  std::vector<EnemyBall*> LiveBots() const {
    std::vector<EnemyBall*> out;
    for (auto& r : EnemyBall::m_EnemyBallList) {
      if (r && !r->pDead()) out.push_back(r.get());
    }
    return out;
  }

  /// A point far off every stage, over nothing.
  static engine::Vector3 Void() { return {200.f, 0.05f, 200.f}; }

  std::filesystem::path m_Dir;
  /// More command-line options for the next Boot (for example {"--size", "720x1280"}).
  std::vector<std::string> m_ExtraArgs;
  /// Rewarded videos the next Boot installs in place of the game service's (not owned).
  RewardedVideo* m_VideosAtBoot = nullptr;
  std::unique_ptr<engine::Host> m_Host;
  std::unique_ptr<MatchObserver> m_Observer;
  std::unique_ptr<AutoPlayer> m_Auto;
};
