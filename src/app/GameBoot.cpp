/*
 * Turns a booted host into the running game. The option check runs while the command line is
 * parsed and refuses bad values early; RunGame then adds the engine systems, hooks up the match
 * observer, creates the root, applies the difficulty and stage options and hands control to the
 * host's frame loop. Order matters there, because the stage table and the services exist only once
 * the root has been created. The hooks given to the host and the scene manager refer to locals of
 * RunGame, so they are taken off again after the loop. Asset validation shares the system setup
 * but runs no frames.
 */
#include "app/GameBoot.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AutoPlayer.h"
#include "app/BlankObj.h"
#include "app/LoadableAssetCheck.h"
#include "app/MainObj.h"
#include "app/MatchAssetCheck.h"
#include "app/MatchObserver.h"
#include "app/SceneMgr.h"
#include "data/PlayerMgr.h"
#include "data/StageConfigMgr.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/physics/PhysicsWorld.h"
#include "ui/UIFrameworkComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/TweenManager.h"
#include "engine/input/TextInput.h"
#include "engine/render/UiRenderPass.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"
#include "match/MatchComponents.h"

namespace {
constexpr const char* kTag = "GameBoot";
constexpr int64_t kMaxMatches = 1000000;
// Also keeps a stage id well inside the range of int, so the casts from int64_t lose nothing.
constexpr int64_t kMaxStageId = 1000000;
}

// Returns at the first bad option, so one error is reported at a time. The parsed numbers are
// thrown away here; RunGame reads the options again.
std::string CheckGameOptions(const engine::Host& host) {
  const engine::CommandLine& cl = host.commandLine();
  int64_t n = 0;
  std::string error;
  if (cl.Has("matches") && !cl.IntValue("matches", 1, kMaxMatches, n, error)) return error;
  if (cl.Has("stage")) {
    if (!cl.IntValue("stage", 1, kMaxStageId, n, error)) return error;
    // The id must be one of the stage table's; read the table from the chosen asset folder.
    engine::Resources resources(host.options().assetDir);
    auto text = resources.LoadText(StageConfigMgr::CONFIG_PATH);
    if (!text) return "--stage: can not read the stage table in " + host.options().assetDir;
    // The table is static and shared, so it is emptied first: the lookup and the id list below
    // then reflect only the text just read.
    StageConfigMgr::Clear();
    StageConfigMgr::LoadFromText(*text);
    std::string ids;
    // Builds the list for the error line, with a separator before each id but the first: ids 1, 2
    // and 3 give "1, 2, 3".
    for (const auto& unit : StageConfigMgr::GetAllConfig()) ids += (ids.empty() ? "" : ", ") + std::to_string(unit->m_Id);
    bool known = StageConfigMgr::GetConfigUnit(static_cast<int>(n)) != nullptr;
    StageConfigMgr::Clear();  // the root loads the table again when the game starts
    if (!known) return "--stage: no stage " + std::to_string(n) + " in the stage table (ids: " + ids + ")";
  }
  float difficulty = 0.f;
  if (auto text = cl.Value("difficulty"); text && !ParseDifficulty(*text, difficulty)) {
    return "option '--difficulty' needs a number from 0 to 1, got '" + *text + "'";
  }
  return {};
}

void AddGameOptions(engine::Host& host) {
  auto& cl = host.commandLine();
  cl.Add({"autoplay", "", "a simulated player plays whole matches (balancing)"});
  cl.Add({"matches", "N", "stop after N matches; print a summary line per match and a total"});
  cl.Add({"stage", "ID", "start from stage ID (an id of the stage table)"});
  cl.Add({"event-log", "FILE", "write every match event as one JSON object per line"});
  cl.Add({"difficulty", "D", "bot difficulty 0..1 for this whole run; the stored value is not changed by it"});
  host.AddOptionCheck(&CheckGameOptions);
}

bool ParseDifficulty(const std::string& text, float& out) {
  // Plain decimals only: no sign, no leading blanks, no "inf" or "nan".
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  float v = std::strtof(begin, &end);
  // The whole text has to be used up: "0.5x" stops at the x and is refused, while "1.5" converts
  // fully but fails the range. Both 0 and 1 are accepted.
  if (text.empty() || end != begin + text.size() || !(v >= 0.f && v <= 1.f)) return false;
  out = v;
  return true;
}

void RegisterGameComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterAudioComponents();
  engine::RegisterUIComponents();
  RegisterUIFrameworkComponents();
  RegisterMatchComponents();
  auto& reg = engine::ComponentRegistry::Global();
  reg.Register<BlankObj>("BlankObj").Field("m_ProgressSpeed", &BlankObj::m_ProgressSpeed);
  reg.Register<MainObj>("MainObj").Field("VERSION_CODE", &MainObj::VERSION_CODE);
}

// Each system is added only when the engine has none of that type, so one the host made earlier is
// kept. In that case silentAudio has no effect on an existing audio engine. Resources come first
// because the collision matrix and the audio engine are built from them.
bool AddGameSystems(engine::Engine& e, bool silentAudio) {
  engine::Resources* res = e.system<engine::Resources>();
  if (!res) {
    engine::Debug::LogError(kTag, "The engine has no resources");
    return false;
  }
  if (!e.system<engine::PhysicsWorld>()) {
    e.AddSystem<engine::PhysicsWorld>(e, engine::CollisionMatrix::Load(*res));
  }
  if (!e.system<engine::TweenManager>()) e.AddSystem<engine::TweenManager>(e);
  if (!e.system<engine::AudioEngine>()) {
    e.AddSystem<engine::AudioEngine>(*res, silentAudio ? engine::AudioBackendChoice::Silent
                                                       : engine::AudioBackendChoice::Auto);
  }
  // The UI: pointer events for canvases, typed text for input fields, and the pass that draws
  // canvases over the 3D picture (added after the renderer the window driver made, so it draws
  // last; without a GL context it draws nothing).
  if (!e.system<engine::EventSystem>()) e.AddSystem<engine::EventSystem>(e);
  if (!e.system<engine::TextInput>()) e.AddSystem<engine::TextInput>();
  if (!e.system<engine::UiRenderPass>()) e.AddSystem<engine::UiRenderPass>(e);
  RegisterGameComponents();
  return true;
}

MainObj* CreateRoot(engine::Engine& e) {
  e.SetActiveScene(e.CreateScene("boot"));
  engine::GameObject* root = e.CreateGameObject("MainObj");
  return root->AddComponent<MainObj>();
}

int ValidateGameAssets(engine::Host& host, std::ostream& out) {
  if (!AddGameSystems(host.engine(), true)) return 1;
  // Both checks run before either result is looked at, so a failure in the first does not hide the
  // report of the second. The first non-zero result is returned.
  const int loadable = ValidateLoadableAssets(host.engine(), out);
  const int match = ValidateMatchAssets(host.engine(), out);
  return loadable != 0 ? loadable : match;
}

int RunGame(engine::Host& host) {
  engine::Engine& e = host.engine();
  if (!AddGameSystems(e, host.options().headless)) return 1;

  // The values were checked by CheckGameOptions when the command line was parsed.
  const engine::CommandLine& cl = host.commandLine();
  // Stays -1 without --matches, which turns off the summary lines, the stop condition and the
  // total, all guarded by matches > 0.
  int64_t matches = -1;
  std::string error;
  if (cl.Has("matches")) cl.IntValue("matches", 1, kMaxMatches, matches, error);
  int64_t stage = 0;
  if (cl.Has("stage")) cl.IntValue("stage", 1, kMaxStageId, stage, error);

  float difficulty = 0.f;
  auto difficultyText = cl.Value("difficulty");
  if (difficultyText && !ParseDifficulty(*difficultyText, difficulty)) {
    std::fprintf(stderr, "sumoroll: option '--difficulty' needs a number from 0 to 1, got '%s'\n", difficultyText->c_str());
    return 2;
  }

  auto observer = std::make_unique<MatchObserver>();
  if (auto path = cl.Value("event-log")) {
    // A log that can not be opened ends the run here, before any hook is installed, so nothing has
    // to be undone.
    if (!observer->OpenLog(*path)) return 1;
  }
  observer->Install();
  // With --matches 3, each match prints its line and the quit request comes once three summaries
  // are stored. The observer and engine are captured by reference, so both must outlive this
  // callback.
  observer->onMatchEnd = [&, matches](const MatchSummary& s) {
    if (matches > 0) std::printf("%s\n", MatchObserver::SummaryLine(s).c_str());
    if (matches > 0 && static_cast<int64_t>(observer->summaries().size()) >= matches) e.RequestQuit();
  };

  // Nobody can answer the failure message of a run without a window: a stage that can not be
  // played ends it with one line and exit status 1.
  bool stageFailed = false;
  if (host.options().headless) {
    SceneMgr::instance().onStageFailed = [&e, &stageFailed](const std::string& line) {
      std::fprintf(stderr, "sumoroll: %s\n", line.c_str());
      stageFailed = true;
      e.RequestQuit();
    };
  }

  // The first scene: the root, which starts every service as it is created.
  CreateRoot(e);
  // Applied after the root is made and before the first frame runs.
  if (difficultyText) PlayerMgr::OverrideDifficulty(difficulty);
  if (stage > 0) {
    // Needs the table the root has loaded, since the option check emptied its own copy; moved
    // above CreateRoot, this lookup would find no stage.
    if (StageConfigMgr::GetConfigUnit(static_cast<int>(stage))) {
      PlayerMgr::instance().pStageId(static_cast<int>(stage));
    } else {
      engine::Debug::LogError(kTag, "No stage " + std::to_string(stage) + " in the stage table; starting from the profile's stage");
    }
  }

  std::unique_ptr<AutoPlayer> autoplay;
  if (cl.Has("autoplay")) {
    // Ads close themselves: a simulated viewer watches or skips as a seeded choice.
    if (auto* settings = engine::BuildSettings::Current()) settings->Set("ads.autoviewer", "1");
    autoplay = std::make_unique<AutoPlayer>(e);
    host.afterFrame = [&autoplay] { autoplay->Step(); };
  }
  int code = host.Run();
  // The callback refers to the local autoplay pointer and must not stay on the host after this
  // function returns.
  host.afterFrame = nullptr;
  // Same reason: the handler writes to the local stageFailed. The existence test avoids asking for
  // a scene manager that is not there.
  if (SceneMgr::isInstanceExist()) SceneMgr::instance().onStageFailed = nullptr;
  // A failed stage overrides whatever the loop returned, and the total is left out because the
  // requested matches were not all played.
  if (stageFailed) code = 1;
  if (matches > 0 && !stageFailed) std::printf("%s\n", MatchObserver::TotalLine(observer->summaries()).c_str());
  observer->Uninstall();
  PlayerMgr::ClearDifficultyOverride();
  return code;
}
