/*
 * Checks how a Host takes its command line, finds its asset folder and runs without a window. Most
 * tests go through ParseCapturing, which hands the arguments to ParseArguments and keeps the exit
 * code and both output streams. The code steers everything after it: -1 means carry on to Boot, 0
 * means the request was answered by printing, 2 means the line was refused. Tests that depend on
 * the environment set it through ScopedEnv, so the variables are put back when the scope ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/Host.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Parsed {
  int code;
  std::string out, err;
};

// The argument list is taken by value because argv needs writable buffers. They are gone once the
// call ends, so options read later by a test must not point into them. Both captures are ended
// right after parsing, since gtest allows only one capture per stream at a time.
Parsed ParseCapturing(Host& host, std::vector<std::string> args) {
  std::vector<char*> argv;
  static std::string prog = "sumoroll";
  argv.push_back(prog.data());
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int code = host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", "test");
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {code, out, err};
}

int Parse(Host& host, std::vector<std::string> args) { return ParseCapturing(host, std::move(args)).code; }

// Sets (or clears) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_Name(name) {
    // The value is copied at once, because the setenv below may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Scopes for the same variable may nest: they unwind in reverse, each putting back what it
  // found.
  ~ScopedEnv() {
    if (m_Old) {
      setenv(m_Name.c_str(), m_Old->c_str(), 1);
    } else {
      unsetenv(m_Name.c_str());
    }
  }

 private:
  std::string m_Name;
  // Empty when the variable was not set, which is different from set to an empty string; the
  // destructor then unsets it again.
  std::optional<std::string> m_Old;
};

TEST(HostTest, BadCommandLinesExitWithTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},           {"--frames"},           {"--frames", "-1"},     {"--frames", "ten"},
      {"--seed", "1.5"},     {"--lang", "FR"},       {"--set", "novalue"},   {"--set", "=1"},
      {"stray"},             {"--headless", "--offscreen"}, {"--headless=1"}, {"--size", "10x10"},
      {"--headless", "--screenshot", "x.png"},       {"--frames", "1", "--frames", "2"},
  };
  for (const auto& args : bad) {
    Host host;
    // A valid asset folder is given, so that a missing one is not the reason for the 2.
    std::vector<std::string> full = {"--assets", SUMOROLL_ASSET_DIR};
    full.insert(full.end(), args.begin(), args.end());
    EXPECT_EQ(Parse(host, full), 2) << args.front();
  }
}

TEST(HostTest, OptionsAreCheckedBeforeAnythingStarts) {
  // Each is refused by ParseArguments with 2, so no window, audio or engine is ever made.
  const std::vector<std::vector<std::string>> bad = {
      {"--size", "64x64junk"},          {"--size", "64x"},
      {"--size", "x64"},                {"--size", "+64x64"},
      {"--size", "64 x64"},             {"--set", "nosuch=1"},
      {"--set", "build.version_code=abc"}, {"--set", "build.sp_id=1.5"},
      {"--set", "game_service.dir_port="}, {"--assets", "/nonexistent/sumoroll-assets"},
      {"-x"},                           {"-"},
  };
  for (const auto& args : bad) {
    Host host;
    // Running headless keeps the display check out of the result, since a window without a display
    // is refused with 2 as well.
    std::vector<std::string> full = {"--headless", "--assets", SUMOROLL_ASSET_DIR};
    full.insert(full.end(), args.begin(), args.end());
    Parsed p = ParseCapturing(host, full);
    EXPECT_EQ(p.code, 2) << args.front() << " " << args.back();
    EXPECT_NE(p.err.find("sumoroll: "), std::string::npos) << p.err;
  }
}

TEST(HostTest, GoodCommandLinesFillTheOptions) {
  Host host;
  // Covers both spellings of a value, --frames=30 and --seed 7, and a setting whose value itself
  // contains an equals sign.
  ASSERT_EQ(Parse(host, {"--headless", "--frames=30", "--seed", "7", "--set", "build.version_code=0x10", "--set",
                         "build.store_url=https://x.example/?a=b", "--lang", "ZHT", "--data-dir", "/tmp/d",
                         "--size", "640x480", "--assets", SUMOROLL_ASSET_DIR}),
            -1);
  const HostOptions& o = host.options();
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.seed, 7u);
  // The settings are kept as typed and in order: 0x10 stays text here, and only the first equals
  // sign separates name from value.
  EXPECT_EQ(o.sets, (std::vector<std::string>{"build.version_code=0x10", "build.store_url=https://x.example/?a=b"}));
  EXPECT_EQ(o.lang, "ZHT");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  for (const char* flag : {"--help", "-h", "--version", "-v", "--man-page"}) {
    Host help;
    // Neither --headless nor --offscreen is given, so these must be answered with 0 even where no
    // display exists.
    EXPECT_EQ(Parse(help, {flag, "--assets", SUMOROLL_ASSET_DIR}), 0) << flag;
  }
}

TEST(HostTest, VersionIsOneLineAndTheFixedGameVersion) {
  Host host;
  host.SetVersion("2.5", "0123abcd");
  Parsed p = ParseCapturing(host, {"-v"});
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(p.out, "sumoroll 2.5 (commit 0123abcd)\n");
  Host noCommit;
  // With an empty commit the whole bracket is left out, not printed empty.
  noCommit.SetVersion("2.5", "");
  EXPECT_EQ(ParseCapturing(noCommit, {"--version"}).out, "sumoroll 2.5\n");

  Host booted;
  booted.SetVersion("2.5", "");
  ASSERT_EQ(Parse(booted, {"--headless", "--frames", "1", "--assets", SUMOROLL_ASSET_DIR}), -1);
  ASSERT_TRUE(booted.Boot());
  // The version handed to the host has to reach the build settings by the time Boot is done.
  EXPECT_EQ(booted.buildSettings().GetString("build.game_version"), "2.5");
  // The default is the build's own version, never empty.
  EXPECT_FALSE(Host().version().empty());
}

TEST(HostTest, ManPageListsEveryOptionOfTheHelp) {
  Host host;
  // Options a program adds must be in place before parsing; this one is then looked for in both
  // texts like the built-in ones.
  host.commandLine().Add({"extra-thing", "FILE", "an option a program adds"});
  Parsed help = ParseCapturing(host, {"--help", "--assets", SUMOROLL_ASSET_DIR});
  Host same;
  same.commandLine().Add({"extra-thing", "FILE", "an option a program adds"});
  Parsed man = ParseCapturing(same, {"--man-page", "--assets", SUMOROLL_ASSET_DIR});
  // Searching backwards from position 0 can only match at the start, so this asks whether the page
  // begins with a roff comment.
  ASSERT_EQ(man.out.rfind(".\\\"", 0), 0u);
  EXPECT_NE(man.out.find(".TH SUMOROLL 6"), std::string::npos);
  int listed = 0;
  for (const auto& o : host.commandLine().options()) {
    ASSERT_NE(help.out.find("--" + o.name), std::string::npos) << o.name;
    std::string escaped = "\\-\\-";
    // A plain hyphen in roff may be set as a typographic one, so each is escaped: data-dir is
    // looked for as \-\-data\-dir.
    for (char c : o.name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.out.find("\\fB" + escaped + "\\fR"), std::string::npos) << o.name;
    ++listed;
  }
  // Keeps the loop from passing on an empty or shortened list.
  EXPECT_GE(listed, 14);
  // Both list the build settings of the asset folder.
  EXPECT_NE(help.out.find("net.scramble_byte = "), std::string::npos);
  EXPECT_NE(man.out.find("net.scramble_byte"), std::string::npos);
}

TEST(HostTest, ProgramOptionsCanImplyHeadlessAndBeChecked) {
  auto make = [](Host& host) {
    host.commandLine().Add({"check-only", "", "runs without a window"});
    host.commandLine().Add({"count", "N", "a number the program checks"});
    host.SetHeadlessOption("check-only");
    // A check returns the message to refuse with, and an empty string to accept.
    host.AddOptionCheck([](const Host& h) -> std::string {
      auto v = h.commandLine().Value("count");
      // The option may not have been given, so v is tested before it is read.
      return v && *v == "13" ? "unlucky --count" : "";
    });
  };
  Host implied;
  make(implied);
  ASSERT_EQ(Parse(implied, {"--check-only", "--assets", SUMOROLL_ASSET_DIR}), -1);
  EXPECT_TRUE(implied.options().headless);
  Host clash;
  make(clash);
  // The implied headless mode has to clash with --offscreen just as a typed --headless does.
  EXPECT_EQ(Parse(clash, {"--check-only", "--offscreen", "--assets", SUMOROLL_ASSET_DIR}), 2);
  Host checked;
  make(checked);
  Parsed p = ParseCapturing(checked, {"--headless", "--count", "13", "--assets", SUMOROLL_ASSET_DIR});
  EXPECT_EQ(p.code, 2);
  EXPECT_NE(p.err.find("unlucky --count"), std::string::npos);
}

TEST(HostTest, AWindowWithoutADisplayIsRefusedWithALine) {
  // All three are cleared, as a desktop session or a CI setup may have any of them set and would
  // change the outcome.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  Host window;
  Parsed p = ParseCapturing(window, {"--assets", SUMOROLL_ASSET_DIR});
  EXPECT_EQ(p.code, 2);
  // The message must name a way out that works without a display.
  EXPECT_NE(p.err.find("--offscreen"), std::string::npos) << p.err;
  for (const char* mode : {"--offscreen", "--headless"}) {
    Host ok;
    EXPECT_EQ(Parse(ok, {mode, "--assets", SUMOROLL_ASSET_DIR}), -1) << mode;
  }
  // Overrides the cleared DISPLAY until the test ends. Only parsing follows, so no server has to
  // answer on :99.
  ScopedEnv x11("DISPLAY", ":99");
  Host withDisplay;
  EXPECT_EQ(Parse(withDisplay, {"--assets", SUMOROLL_ASSET_DIR}), -1);
}

TEST(HostTest, AssetFolderIsFoundInItsOrder) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("sumoroll-assetsearch-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "empty" / "sumoroll");
  fs::create_directories(root / "full" / "sumoroll");
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // search. That it exists is what marks the folder as an asset folder.
  std::ofstream(root / "full" / "sumoroll" / "build_settings.json") << "{}";
  std::string dirs = "relative/dir:" + (root / "empty").string() + ":" + (root / "full").string();
  ScopedEnv xdg("XDG_DATA_DIRS", dirs.c_str());
  {
    ScopedEnv none("SUMOROLL_ASSETS", nullptr);
    std::vector<AssetPlace> places = AssetSearchPath(nullptr, "sumoroll");
    // Three fixed places plus the two absolute directories make five. This is an ASSERT because
    // the lines below index into the list.
    ASSERT_GE(places.size(), 5u);
    EXPECT_EQ(places[0].origin, "beside the program");
    EXPECT_EQ(places[1].origin, "the program's prefix");
    EXPECT_EQ(places[2].path, InstalledAssetDir("sumoroll"));
    // The relative entry of $XDG_DATA_DIRS is skipped; the two absolute ones come last, in order.
    EXPECT_EQ(places[places.size() - 2].path, (root / "empty" / "sumoroll").string());
    EXPECT_EQ(places.back().path, (root / "full" / "sumoroll").string());
    // The installed folder is searched before $XDG_DATA_DIRS, so on a machine with an installed
    // copy the result would rightly be another one.
    if (!fs::exists(fs::path(InstalledAssetDir("sumoroll")) / "build_settings.json")) {
      // A folder without build_settings.json is passed over.
      EXPECT_EQ(FindAssetRoot(nullptr, "sumoroll"), (root / "full" / "sumoroll").string());
    }
  }
  {
    ScopedEnv env("SUMOROLL_ASSETS", "/from/the/environment");
    EXPECT_EQ(AssetSearchPath(nullptr, "sumoroll").front().path, "/from/the/environment");
    // A folder named by the variable is taken as it is, without looking for build_settings.json in
    // it.
    EXPECT_EQ(FindAssetRoot(nullptr, "sumoroll"), "/from/the/environment");
  }
  {
    // Another program's folders and variable follow its own name, never this game's.
    ScopedEnv env("SUMOROLL_ASSETS", "/from/the/environment");
    ScopedEnv other("ROLL_TEST_2_ASSETS", nullptr);
    // Letters go to upper case and both the hyphen and the dot become underscores, since neither
    // may stand in a shell variable name.
    EXPECT_EQ(ProgramEnvVar("roll-test.2", "ASSETS"), "ROLL_TEST_2_ASSETS");
    std::vector<AssetPlace> places = AssetSearchPath(nullptr, "roll-test.2");
    ASSERT_GE(places.size(), 5u);
    EXPECT_EQ(places[0].origin, "beside the program");
    EXPECT_EQ(fs::path(places[1].path).filename(), "roll-test.2");
    EXPECT_EQ(places[2].path, InstalledAssetDir("roll-test.2"));
    EXPECT_EQ(fs::path(places[2].path).filename(), "roll-test.2");
    // This folder was not created above: the search path lists candidates, and whether they exist
    // matters only to FindAssetRoot.
    EXPECT_EQ(places.back().path, (root / "full" / "roll-test.2").string());
  }
  fs::remove_all(root);
}

TEST(HostTest, HeadlessRunStepsFixedFramesAndSettingsOverrideTheFile) {
  Host host;
  ASSERT_EQ(Parse(host, {"--headless", "--frames", "120", "--seed", "3", "--set", "build.game_version=9.9",
                         "--assets", SUMOROLL_ASSET_DIR}),
            -1);
  ASSERT_TRUE(host.Boot());
  // The value from --set is the one to be read after Boot.
  EXPECT_EQ(host.buildSettings().GetString("build.game_version"), "9.9");
  EXPECT_EQ(host.Run(), 0);
  EXPECT_EQ(host.engine().time().frameCount(), 120);
  // 120 frames make 2 seconds, so each headless frame advances the clock by a fixed 1/60 second,
  // however long it really took.
  EXPECT_NEAR(host.engine().time().time(), 2.0, 1e-4);
  EXPECT_EQ(host.engine().random().seed(), 3u);
}

}  // namespace
