#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/Host.h"

using namespace engine;

namespace {

int Parse(Host& host, std::vector<std::string> args) {
  std::vector<char*> argv;
  static std::string prog = "sumoroll";
  argv.push_back(prog.data());
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int code = host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", "test");
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return code;
}

TEST(HostTest, BadCommandLinesExitWithTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},           {"--frames"},           {"--frames", "-1"},     {"--frames", "ten"},
      {"--seed", "1.5"},     {"--lang", "FR"},       {"--set", "novalue"},   {"--set", "=1"},
      {"stray"},             {"--headless", "--offscreen"}, {"--headless=1"}, {"--size", "10x10"},
      {"--headless", "--screenshot", "x.png"},       {"--frames", "1", "--frames", "2"},
  };
  for (const auto& args : bad) {
    Host host;
    EXPECT_EQ(Parse(host, args), 2) << args.front();
  }
}

TEST(HostTest, GoodCommandLinesFillTheOptions) {
  Host host;
  ASSERT_EQ(Parse(host, {"--headless", "--frames=30", "--seed", "7", "--set", "a.b=1", "--set", "c=x=y", "--lang",
                         "ZHT", "--data-dir", "/tmp/d"}),
            -1);
  const HostOptions& o = host.options();
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.sets, (std::vector<std::string>{"a.b=1", "c=x=y"}));
  EXPECT_EQ(o.lang, "ZHT");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  Host help;
  EXPECT_EQ(Parse(help, {"--help"}), 0);
}

TEST(HostTest, HeadlessRunStepsFixedFramesAndSettingsOverrideTheFile) {
  Host host;
  ASSERT_EQ(Parse(host, {"--headless", "--frames", "120", "--seed", "3", "--set", "build.game_version=9.9",
                         "--assets", SUMOROLL_ASSET_DIR}),
            -1);
  ASSERT_TRUE(host.Boot());
  EXPECT_EQ(host.buildSettings().GetString("build.game_version"), "9.9");
  EXPECT_EQ(host.Run(), 0);
  EXPECT_EQ(host.engine().time().frameCount(), 120);
  EXPECT_NEAR(host.engine().time().time(), 2.0, 1e-4);
  EXPECT_EQ(host.engine().random().seed(), 3u);
}

}  // namespace
