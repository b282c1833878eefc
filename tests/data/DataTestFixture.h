// A fresh game for each data test: an engine with the real asset root (or a private one) and a
// stored-settings file in a private folder; every class-wide table and singleton is reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/storage/SettingsStore.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::RunAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Dir = std::filesystem::temp_directory_path() /
            ("sumoroll_data_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir / "assets");
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->AddSystem<engine::Resources>(UseRealAssets() ? std::string(SUMOROLL_ASSET_DIR) : (m_Dir / "assets").string());
    m_Engine->AddSystem<engine::SettingsStore>((m_Dir / "store").string());
  }
  void TearDown() override {
    engine::ResetRegistry::RunAll();
    m_Engine.reset();
    std::filesystem::remove_all(m_Dir);
  }
  /// Tests that read the shipped data override this.
  virtual bool UseRealAssets() const { return false; }

  /// Writes a file under the private asset root ("Config/x.xml").
  void WriteAsset(const std::string& rel, const std::string& text) {
    const auto p = m_Dir / "assets" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  engine::SettingsStore& store() { return *m_Engine->system<engine::SettingsStore>(); }
  engine::Resources& resources() { return *m_Engine->system<engine::Resources>(); }

  std::filesystem::path m_Dir;
  std::unique_ptr<engine::Engine> m_Engine;
};

class RealAssetTest : public DataTest {
 protected:
  bool UseRealAssets() const override { return true; }
};
