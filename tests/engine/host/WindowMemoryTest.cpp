// The window's size, place, fullscreen state and frame cap carry over between runs, through the
// host with a recording window driver (no display needed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/Host.h"
#include "engine/host/WindowMemory.h"
#include "engine/render/RenderSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What the last window was opened with, and what it reports when the run ends.
struct Recorded {
  // Grows by one entry per Open call, so back() is the most recent run's window.
  std::vector<VideoOptions> opened;
  WindowState leaves;
};
// A function-local static outlives the drivers, so a test can still read the options after RunOnce
// has destroyed its Host.
Recorded& recorded() {
  static Recorded r;
  return r;
}

class RecordingDriver final : public VideoDriver {
 public:
  bool Open(Engine&, const VideoOptions& options) override {
    m_Offscreen = options.offscreen;
    recorded().opened.push_back(options);
    return true;
  }
  void PumpEvents(Engine&) override {}
  void Present() override {}
  bool SaveScreenshot(const std::string&) override { return false; }
  bool CurrentWindowState(WindowState& out) const override {
    if (m_Offscreen) return false;
    out = recorded().leaves;
    return true;
  }
  void Close() override {}

 private:
  bool m_Offscreen = false;
};

std::unique_ptr<VideoDriver> MakeRecordingDriver() { return std::make_unique<RecordingDriver>(); }

class WindowMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetRegistry::RunAll();
    recorded() = Recorded{};
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    m_Dir = fs::temp_directory_path() / ("sumoroll-window-" + std::to_string(::getpid()));
    fs::remove_all(m_Dir);
    // Copied into a string first, because the setenv below may invalidate the pointer getenv
    // returned.
    if (const char* d = std::getenv("DISPLAY")) m_OldDisplay = d;
    setenv("DISPLAY", ":99", 1);  // the recording driver needs none, the host's check wants one
  }
  void TearDown() override {
    if (m_OldDisplay.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", m_OldDisplay.c_str(), 1);
    }
    fs::remove_all(m_Dir);
    // These settings are static and a run can change the frame cap, so they are put back for the
    // next test.
    RenderSettings::Reset();
  }
  // One run of one frame (the host remembers the window when it goes); returns the options
  // the window was opened with.
  VideoOptions RunOnce(std::vector<std::string> extra = {}) {
    Host host;
    host.SetVideoDriverFactory(&MakeRecordingDriver);
    std::vector<std::string> args = {"sumoroll", "--frames", "1", "--assets", SUMOROLL_ASSET_DIR, "--data-dir",
                                     m_Dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers refer to the text inside args, so args must be complete before this loop and
    // outlive the calls that read argv.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Here -1 is the result that lets the program go on to Boot.
    EXPECT_EQ(host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    EXPECT_TRUE(host.Boot());
    EXPECT_EQ(host.Run(), 0);
    return recorded().opened.back();
  }

  fs::path m_Dir;
  std::string m_OldDisplay;
};

TEST_F(WindowMemoryTest, TheNextRunOpensWhereThePlayerLeftTheWindow) {
  VideoOptions first = RunOnce();
  EXPECT_EQ(first.width, 1280);
  EXPECT_EQ(first.height, 720);
  EXPECT_FALSE(first.positioned);
  EXPECT_FALSE(first.fullscreen);

  recorded().leaves = WindowState{900, 500, 40, 50, true, true, 30};
  RunOnce();  // this run reports the state above at its end
  // Puts the cap in memory back to 60, so the 30 seen after the next run must have come from
  // storage.
  ResetRegistry::RunAll();
  EXPECT_EQ(RenderSettings::frameCap(), 60);

  VideoOptions again = RunOnce();
  EXPECT_EQ(again.width, 900);
  EXPECT_EQ(again.height, 500);
  EXPECT_TRUE(again.positioned);
  EXPECT_EQ(again.x, 40);
  EXPECT_EQ(again.y, 50);
  EXPECT_TRUE(again.fullscreen);
  EXPECT_EQ(RenderSettings::frameCap(), 30);

  // --size wins over the remembered size (and drops the remembered place with it).
  VideoOptions sized = RunOnce({"--size", "640x480"});
  EXPECT_EQ(sized.width, 640);
  EXPECT_EQ(sized.height, 480);
  EXPECT_FALSE(sized.positioned);
  // The command line replaces size and place only; fullscreen still comes from the stored state.
  EXPECT_TRUE(sized.fullscreen);
}

TEST_F(WindowMemoryTest, OffscreenRunsNeitherReadNorWriteIt) {
  recorded().leaves = WindowState{900, 500, 40, 50, true, false, 30};
  RunOnce({"--offscreen"});
  EXPECT_FALSE(fs::exists(m_Dir / WindowMemory::kFileName));
  RunOnce();
  ASSERT_TRUE(fs::exists(m_Dir / WindowMemory::kFileName));
  // The file now holds 900x500, yet this run opens at the default width of 1280, so it ignores the
  // file rather than finding none.
  VideoOptions offscreen = RunOnce({"--offscreen"});
  EXPECT_EQ(offscreen.width, 1280);
  EXPECT_FALSE(offscreen.positioned);
}

TEST_F(WindowMemoryTest, BrokenStoredValuesFallBackToTheDefaults) {
  struct Case {
    int width, height, x, y, cap;
    bool usable;
    bool positioned;
    int expectCap;
  };
  // A width of 10 or a height of 100000 rejects the whole state, an x of 1 << 30 drops only the
  // position, and a cap of 45 loads as 0 while size and place are kept.
  const std::vector<Case> cases = {
      {800, 600, 10, 20, 30, true, true, 30},       {10, 600, 0, 0, 60, false, false, 0},
      {800, 100000, 0, 0, 60, false, false, 0},     {800, 600, 1 << 30, 5, 60, true, false, 60},
      {800, 600, 0, 0, 45, true, true, 0},
  };
  for (const auto& c : cases) {
    fs::remove_all(m_Dir);
    {
      // The store has its own scope, so it is gone before Load opens the same file.
      SettingsStore store(m_Dir.string(), WindowMemory::kFileName);
      store.SetInt("width", c.width);
      store.SetInt("height", c.height);
      store.SetInt("x", c.x);
      store.SetInt("y", c.y);
      store.SetInt("frame_cap", c.cap);
      ASSERT_TRUE(store.Save());
    }
    auto state = WindowMemory(m_Dir.string()).Load();
    ASSERT_EQ(state.has_value(), c.usable) << c.width << "x" << c.height;
    // Rejected rows stop here, so their expectCap of 0 is never compared.
    if (!state) continue;
    EXPECT_EQ(state->positioned, c.positioned) << c.x;
    EXPECT_EQ(state->frameCap, c.expectCap) << c.cap;
  }
}

}  // namespace
