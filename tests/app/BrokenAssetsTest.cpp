// Broken and missing assets never leave the game hanging on the loading page. A table of damaged
// copies of the shipped assets, each booted headless with the simulated player (the real
// program, all at once): each ends with exit status 1 and its one line. With a window the
// loading page turns into a message whose button goes on to another stage. --validate-assets
// finds each kind of broken asset.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "data/LocalStorgeConst.h"
#include "data/SimpleLSManager.h"
#include "support/MatchFixture.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so the game starts
// with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that can not be opened reads as an empty string, so a run without output shows up as
// failed line counts and not as an exception.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// The temporary stream closes at the end of the statement, so the bytes are written out before a
// game that reads them is started.
void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

// Editing the parsed document keeps the file valid JSON, so the game fails on the changed content
// and not on the syntax.
void EditJson(const fs::path& p, const std::function<void(nlohmann::json&)>& edit) {
  auto j = nlohmann::json::parse(ReadFile(p));
  edit(j);
  WriteFile(p, j.dump());
}

// One row of a damage table. The function gets the assets folder of a private copy and may change
// anything in it; the text is a fragment to look for in the output, not a whole line.
struct Broken {
  const char* name;
  std::function<void(const fs::path& assets)> damage;
  const char* line;  // the one line the run ends with
};

// Built on the first call and kept, so the returned reference stays valid. The index of a row also
// names its folder and its run in the test.
const std::vector<Broken>& Cases() {
  static const std::vector<Broken> cases = {
      {"truncated stage scene",
       [](const fs::path& a) { WriteFile(a / "Scenes/stage_01.json", ReadFile(a / "Scenes/stage_01.json").substr(0, 100)); },
       "the scene stage_01 can not be loaded"},
      {"empty stage scene", [](const fs::path& a) { WriteFile(a / "Scenes/stage_01.json", ""); },
       "the scene stage_01 can not be loaded"},
      {"wrongly typed stage scene", [](const fs::path& a) { WriteFile(a / "Scenes/stage_01.json", "{\"objects\": 5}"); },
       "the scene stage_01 can not be loaded"},
      {"deleted stage scene", [](const fs::path& a) { fs::remove(a / "Scenes/stage_01.json"); },
       "the scene stage_01 can not be loaded"},
      {"unknown component in the stage scene",
       [](const fs::path& a) {
         EditJson(a / "Scenes/stage_01.json", [](nlohmann::json& j) {
           j["objects"][0]["components"].push_back({{"type", "NoSuchComponent"}});
         });
       },
       "the scene stage_01 can not be loaded"},
      {"stage scene without its spawn points",
       [](const fs::path& a) { WriteFile(a / "Scenes/stage_01.json", "{\"objects\": [{\"name\": \"Main Camera\"}]}"); },
       "lacks PlayerPos"},
      {"blank that does not parse", [](const fs::path& a) { WriteFile(a / "Scenes/blank.json", "{ not json"); },
       "the scene blank can not be loaded"},
      {"garbage bot template", [](const fs::path& a) { WriteFile(a / "Templates/EnemyFactory.json", "garbage"); },
       "\"EnemyFactory\" can not be built"},
      {"two templates that include each other",
       [](const fs::path& a) { EditJson(a / "Templates/EnemyFactory.json", [](nlohmann::json& j) { j["template"] = "enemy"; }); },
       "\"EnemyFactory\" can not be built"},
      {"garbage player template", [](const fs::path& a) { WriteFile(a / "Templates/player.json", "[1, 2"); },
       "template \"player\") can not be built"},
      {"empty stage table", [](const fs::path& a) { WriteFile(a / "Config/stage_config.xml", ""); },
       "no stage 1 in the stage table"},
      {"garbage stage table",
       [](const fs::path& a) { WriteFile(a / "Config/stage_config.xml", std::string("\x01\xff<<<\"'>>\0zz", 13)); },
       "no stage 1 in the stage table"},
  };
  return cases;
}

// One started program. A pid of -1 means it never started. The status is -1 until the program has
// ended, -2 when it was killed at the deadline, and otherwise its exit code or 128 plus the signal
// that ended it.
struct ProgramRun {
  pid_t pid = -1;
  fs::path out;
  int status = -1;
};

/// Starts the program with output (both streams) to `out`: a headless autoplay run of two
/// matches, or (`play` false) only `extra`. `launcher` (a program and its arguments) runs it.
ProgramRun Start(const std::vector<std::string>& extra, const fs::path& out, bool play = true,
                 const std::vector<std::string>& launcher = {}) {
  ProgramRun r;
  r.out = out;
  // The launcher's words come first, so argv[0] is the launcher when there is one and the game
  // otherwise. posix_spawn does not search PATH, so that first word has to be a path.
  std::vector<std::string> args = launcher;
  args.push_back(SUMOROLL_BINARY_DIR "/src/main/sumoroll");
  if (play) args.insert(args.end(), {"--headless", "--autoplay", "--matches", "2"});
  args.insert(args.end(), extra.begin(), extra.end());
  // These pointers refer to the strings in args, which must not change from here until the spawn;
  // the list must end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The second stream is a duplicate of the first, so both share one file position and neither
  // overwrites the other's lines.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The pid is not to be relied on after a failed spawn. With -1 WaitAll skips the run, its status
  // stays -1 and the test's status check reports it.
  if (posix_spawn(&r.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return r;
}

/// Waits for every run (killing what is still running after `seconds`).
void WaitAll(std::vector<ProgramRun>& runs, double seconds) {
  // One deadline for the whole group, not one for each run, because the programs run side by side.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    bool running = false;
    for (ProgramRun& r : runs) {
      // A run that has ended must not be waited for again: its process is already reaped, waitpid
      // would fail, and the run would count as still running until the deadline.
      if (r.pid <= 0 || r.status != -1) continue;
      int st = 0;
      if (::waitpid(r.pid, &st, WNOHANG) == r.pid) {
        // Exit code 1 stays 1, while a crash by signal 11 becomes 139, so a crash can not pass for
        // an ordinary failure exit.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      } else {
        running = true;
      }
    }
    // Tested before the deadline, so runs that finished in the last round keep their real status.
    if (!running) return;
    if (std::chrono::steady_clock::now() > deadline) {
      for (ProgramRun& r : runs) {
        if (r.pid > 0 && r.status == -1) {
          ::kill(r.pid, SIGKILL);
          ::waitpid(r.pid, nullptr, 0);
          // Exit codes are 0 to 255, so -2 can not be mistaken for one. The blocking wait before
          // this collects the killed process, leaving no zombie.
          r.status = -2;  // hung
        }
      }
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int CountLines(const std::string& text, const std::string& fragment) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

class BrokenAssetRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Anything left under the same name is removed first.
    m_Root = fs::temp_directory_path() / ("sumoroll_broken_" + std::to_string(::getpid()));
    fs::remove_all(m_Root);
    fs::create_directories(m_Root);
  }
  void TearDown() override {
    // With an error code a failed clean-up is ignored; the other overload would throw out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(m_Root, ec);
  }
  fs::path m_Root;
};

}  // namespace

// Starts a game for every row before waiting for any, so the test lasts about as long as the
// slowest run. Each run has its own copy of the assets and its own data folder, so neither damage
// nor stored state passes between cases.
TEST_F(BrokenAssetRuns, EveryBrokenStageEndsAHeadlessRunWithOneLineAndStatus1) {
  const auto& cases = Cases();
  std::vector<ProgramRun> runs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const fs::path dir = m_Root / std::to_string(i);
    fs::create_directories(dir);
    fs::copy(SUMOROLL_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    cases[i].damage(dir / "assets");
    runs.push_back(Start({"--assets", (dir / "assets").string(), "--data-dir", (dir / "data").string()}, dir / "out.txt"));
  }
  WaitAll(runs, 240);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string out = ReadFile(runs[i].out);
    EXPECT_EQ(runs[i].status, 1) << (runs[i].status == -2 ? "hung; killed" : "") << "\n" << out;
    // Only the final line has this prefix directly before the words, so it occurs once, while the
    // shorter fragment below also matches the log line and occurs twice. The reason must be in
    // both lines.
    EXPECT_EQ(CountLines(out, "sumoroll: stage 1 can not be played: "), 1) << out;
    EXPECT_EQ(CountLines(out, "can not be played"), 2) << "the log line and the final line, nothing more\n" << out;
    EXPECT_EQ(CountLines(out, cases[i].line), 2) << out;
  }
}

// Permission bits bind root only without its override capabilities; setpriv drops them from the
// bounding set, so the program it starts has none.
std::vector<std::string> WithoutFileOverrides() {
  // An empty launcher makes Start run the game directly. For root, the closing "--" ends setpriv's
  // own options, so the game's options reach the game.
  if (::geteuid() != 0) return {};
  return {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
}

// Each case prepares a folder that can not be used and expects status 2, which sets a start-up
// error apart from the status 1 of a stage that can not be played.
TEST_F(BrokenAssetRuns, AMissingOrUnreadableAssetFolderIsAStartUpErrorNamingIt) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, "does not exist"},
      {"a file", [](const fs::path& p) { WriteFile(p, "{}"); }, "is not a folder"},
      {"not listable",
       [](const fs::path& p) {
         fs::copy(SUMOROLL_ASSET_DIR, p, fs::copy_options::recursive);
         // Execute without read on a folder: known names inside can be opened, but the folder can
         // not be listed.
         fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
       },
       "can not be read: Permission denied"},
      {"not searchable",
       [](const fs::path& p) {
         fs::copy(SUMOROLL_ASSET_DIR, p, fs::copy_options::recursive);
         // The reverse: the names can be listed, but nothing inside can be opened.
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "can not be read: Permission denied"},
      {"inside a folder that can not be searched",
       [](const fs::path& p) {
         fs::create_directories(p.parent_path());
         fs::copy(SUMOROLL_ASSET_DIR, p, fs::copy_options::recursive);
         // Here the asset folder itself keeps its permissions; the lookup already fails at its
         // parent.
         fs::permissions(p.parent_path(), fs::perms::owner_read);
       },
       "can not be read: Permission denied"},
  };
  // A trial run with the same options. It fails when setpriv is absent as well as when it is
  // refused, and the permission cases would mean nothing for a root that keeps its overrides.
  if (::geteuid() == 0 && std::system("/usr/bin/setpriv --bounding-set=-dac_override,-dac_read_search -- true") != 0) {
    GTEST_SKIP() << "running as root and setpriv can not drop the file-permission overrides";
  }
  std::vector<ProgramRun> runs;
  std::vector<fs::path> folders;
  for (size_t i = 0; i < cases.size(); ++i) {
    // The space in the name checks that the path travels as one argument and is printed whole.
    folders.push_back(m_Root / std::to_string(i) / "game assets");
    // Only the parent is made here, so in the "missing" case the asset folder really does not
    // exist. The output file goes beside the parent, since the last case closes the parent itself.
    fs::create_directories(m_Root / std::to_string(i));
    cases[i].make(folders[i]);
    runs.push_back(Start({"--assets", folders[i].string(), "--data-dir", (m_Root / "data").string()},
                         m_Root / (std::to_string(i) + ".txt"), true, WithoutFileOverrides()));
  }
  WaitAll(runs, 60);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string out = ReadFile(m_Root / (std::to_string(i) + ".txt"));
    EXPECT_EQ(runs[i].status, 2) << out;
    // Compares the whole output, so any extra line from either stream fails the case.
    EXPECT_EQ(out, "sumoroll: the asset folder " + folders[i].string() + " " + cases[i].why + "\n");
  }
  // The folders are readable again for the clean-up.
  for (size_t i = 0; i < cases.size(); ++i) {
    std::error_code ec;
    // The parent has to be opened first: until it can be searched, the folder inside can not be
    // reached. The error code covers the "missing" case, which has nothing to change.
    fs::permissions(m_Root / std::to_string(i), fs::perms::owner_all, ec);
    fs::permissions(folders[i], fs::perms::owner_all, ec);
  }
}

// --validate-assets loads everything the game can load: each damaged copy is one problem line
// naming what is wrong, and status 1.
TEST_F(BrokenAssetRuns, ValidationFindsEveryKindOfBrokenAsset) {
  const std::vector<Broken> cases = {
      {"truncated page template",
       [](const fs::path& a) {
         WriteFile(a / "Templates/UIPage/UIPMain.json", ReadFile(a / "Templates/UIPage/UIPMain.json").substr(0, 200));
       },
       "problem: template UIPage/UIPMain: "},
      {"deleted page template", [](const fs::path& a) { fs::remove(a / "Templates/UIPage/UIPGameFinish.json"); },
       "page template UIPage/UIPGameFinish is missing"},
      {"garbage country table", [](const fs::path& a) { WriteFile(a / "Config/player_country.xml", "this is not xml"); },
       "Config/player_country: no rows"},
      {"missing game sound", [](const fs::path& a) { fs::remove(a / "Audio/Game/countdown_go.wav"); },
       "game sound Audio/Game/countdown_go is missing"},
      {"garbage game sound", [](const fs::path& a) { WriteFile(a / "Audio/Game/Wow.wav", "junk"); },
       "problem: sound Audio/Game/Wow: "},
      {"broken material", [](const fs::path& a) { WriteFile(a / "Materials/Match/antenna.json", "{"); },
       "problem: material Materials/Match/antenna: "},
      {"broken build settings", [](const fs::path& a) { WriteFile(a / "build_settings.json", "{ bad"); },
       "problem: build settings build_settings.json: "},
      {"broken collision matrix", [](const fs::path& a) { WriteFile(a / "Physics/collision_matrix.json", "[1,"); },
       "problem: collision matrix Physics/collision_matrix: "},
  };
  std::vector<ProgramRun> runs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const fs::path dir = m_Root / ("v" + std::to_string(i));
    fs::create_directories(dir);
    fs::copy(SUMOROLL_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    cases[i].damage(dir / "assets");
    // With play false the autoplay options are left out, so the program only validates.
    runs.push_back(Start({"--validate-assets", "--assets", (dir / "assets").string(), "--data-dir", (dir / "data").string()},
                         dir / "out.txt", false));
  }
  WaitAll(runs, 240);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string out = ReadFile(runs[i].out);
    EXPECT_EQ(runs[i].status, 1) << out;
    // One line here, against two in the stage runs, because the report is the only place that
    // names the problem.
    EXPECT_EQ(CountLines(out, cases[i].line), 1) << out;
  }
}

// With a window the message stays up; its button plays the next stage that loads, for this run
// only: the stored stage stays where it was.
class BrokenStagePage : public MatchFixture {};

// Boots the game inside the test process, not as a separate program, so the page can be inspected
// and its button pressed. There is no --autoplay here, unlike in the spawned stage runs.
TEST_F(BrokenStagePage, TheLoadingPageTurnsIntoAMessageThatLeadsToAnotherStage) {
  const fs::path assets = m_Dir / "assets";
  fs::copy(SUMOROLL_ASSET_DIR, assets, fs::copy_options::recursive);
  WriteFile(assets / "Scenes/stage_01.json", "{");
  m_Host = std::make_unique<engine::Host>();
  std::vector<std::string> args = {"sumoroll", "--headless", "--seed", "7", "--data-dir", (m_Dir / "data").string(),
                                   "--assets", assets.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ASSERT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
  ASSERT_TRUE(m_Host->Boot());
  ASSERT_TRUE(AddGameSystems(m_Host->engine(), true));
  // Has to exist before the root is created, since loading begins after that and the error line is
  // counted further down.
  engine::LogCapture log;
  CreateRoot(m_Host->engine());
  UIPLoading* page = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Looked up again on every poll, because the page may not exist in the first frames.
        page = UISystem::instance().GetUIPage<UIPLoading>();
        return page && page->failureShown();
      },
      600));
  EXPECT_TRUE(page->pVisible());
  Simulate(2.f);  // nothing else happens: reported once, no hand-over
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "can not be played"), 1);
  // Holds with no match manager at all or with one that has no ball: the broken stage must not
  // leave a half-built match.
  EXPECT_FALSE(GameMgr::instance && GameMgr::instance->m_Ball);
  page->OnClickContinue();
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600)) << "the next stage never came up";
  // Stage 1 is the damaged one, so the button leads to 2. The two running values change together
  // while the stored one must not; the default of 1 lets the last check hold when nothing has been
  // stored.
  EXPECT_EQ(GameMgr::m_StageId, 2);
  EXPECT_EQ(PlayerMgr::instance().m_StageId, 2);
  EXPECT_NE(SimpleLSManager::instance().GetInt(LocalStorgeConst::STAGE_ID, 1), 2) << "the stored stage is kept";
}
