// A fresh headless game for the service tests: the engine with the real assets, a private data
// folder and stored settings, build settings pointing the service clients at loopback, the
// connection manager running, a profile, a phone bridge that reports a fixed device, and the
// ad manager. Step() runs one frame as the root does (network dispatch first).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/PlayerMgr.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/UiComponents.h"
#include "net/NetMgr.h"
#include "service/AdsMgr.h"
#include "service/KXGame.h"

class TestPhoneBridge : public engine::PhoneBridge {
 public:
  std::vector<std::string> packages;
  std::vector<std::string> InstalledPackages() const override { return packages; }
  std::vector<uint8_t> FirstSignatureBytes() const override { return {}; }
  std::string DeviceModel() const override { return "TestPhone"; }
};

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::RunAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Dir = std::filesystem::temp_directory_path() /
            ("sumoroll_service_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir / "data");
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem<engine::Input>().SetScreenSize(720, 1280);
    settings = &eng->AddSystem<engine::BuildSettings>();
    settings->LoadFile(std::string(SUMOROLL_ASSET_DIR) + "/build_settings.json");
    settings->Set("game_service.dir_host", "");
    settings->Set("ad_service.dir_host", "");
    settings->Set("game_service.dir_fallback_ip", "127.0.0.1");
    settings->Set("ad_service.dir_fallback_ip", "127.0.0.1");
    settings->Set("game_service.dir_port", "1");  // nothing listens there unless a test says so
    settings->Set("ad_service.dir_port", "1");
    engine::RegisterUIComponents();
    auto& resources = eng->AddSystem<engine::Resources>(std::string(SUMOROLL_ASSET_DIR));
    eng->AddSystem<engine::Templates>(resources);
    eng->AddSystem<engine::SettingsStore>((m_Dir / "data").string());
    engine::ApplicationOptions ao;
    ao.dataDir = (m_Dir / "data").string();
    ao.assetRoot = SUMOROLL_ASSET_DIR;
    app = &eng->AddSystem<engine::Application>(*eng, ao);
    app->SetReachabilityOverride(true);
    engine::PhoneBridge::SetCurrent(&bridge);
    NetMgr::instance().DoInit();
    PlayerMgr::instance().InitPlayerData();
  }
  void TearDown() override {
    engine::ResetRegistry::RunAll();
    eng.reset();
    engine::PhoneBridge::SetCurrent(nullptr);
    std::filesystem::remove_all(m_Dir);
  }

  /// One frame of 1/60 s as the root runs it.
  void Step() {
    NetMgr::instance().DoUpdate(1.f / 60);
    eng->Frame(1.f / 60);
  }
  /// Steps (with a short sleep, so the sockets move) until `done` holds or `seconds` of wall
  /// time pass.
  bool Pump(const std::function<bool()>& done, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void PumpFor(double seconds) { Pump([] { return false; }, seconds); }
  /// Runs `frames` frames without waiting for the network.
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  std::filesystem::path m_Dir;
  std::unique_ptr<engine::Engine> eng;
  engine::BuildSettings* settings = nullptr;
  engine::Application* app = nullptr;
  TestPhoneBridge bridge;
};
