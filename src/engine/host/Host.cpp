#include "engine/host/Host.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/storage/SettingsStore.h"

#ifndef SUMOROLL_SOURCE_ASSET_DIR
#define SUMOROLL_SOURCE_ASSET_DIR "assets"
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {
constexpr const char* kTag = "Host";
constexpr float kFixedFrame = 1.f / 60.f;
}  // namespace

std::string FindAssetRoot(const char* argv0) {
  if (const char* env = std::getenv("SUMOROLL_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec);
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "assets" / "build_settings.json", ec)) return (dir / "assets").string();
    if (dir == dir.root_path()) break;
  }
  return SUMOROLL_SOURCE_ASSET_DIR;
}

Host::Host() {
  m_CommandLine.Add({"help", "", "show this help and exit"});
  m_CommandLine.Add({"headless", "", "run without a window or GL: fixed 1/60 s steps (tests, simulation)"});
  m_CommandLine.Add({"offscreen", "", "render without a display (SDL offscreen driver), fixed 1/60 s steps"});
  m_CommandLine.Add({"frames", "N", "stop after N frames"});
  m_CommandLine.Add({"seed", "N", "seed of the game's random numbers, so a run repeats exactly"});
  m_CommandLine.Add({"data-dir", "DIR", "where stored settings live (default $XDG_DATA_HOME/sumoroll)"});
  m_CommandLine.Add({"assets", "DIR", "the asset folder (default: found beside the program)"});
  m_CommandLine.Add({"set", "NAME=VALUE", "override a build setting (repeatable; see the list below)", true});
  m_CommandLine.Add({"lang", "CHS|ZHT|ENG", "text language instead of the system's"});
  m_CommandLine.Add({"screenshot", "FILE", "write the last frame as a PNG (window or --offscreen)"});
  m_CommandLine.Add({"size", "WxH", "window size in pixels (default 1280x720)"});
}

Host::~Host() {
  if (m_Video) m_Video->Close();
  m_Video.reset();
  m_Engine.reset();
}

int Host::ParseArguments(int argc, char** argv, const std::string& programName, const std::string& about) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::string error;
  auto bad = [&](const std::string& msg) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), msg.c_str());
    return 2;
  };
  if (!m_CommandLine.Parse(args, error)) return bad(error);

  HostOptions& o = m_Options;
  o.assetDir = m_CommandLine.Value("assets").value_or(FindAssetRoot(argc > 0 ? argv[0] : nullptr));
  if (m_CommandLine.Has("help")) {
    BuildSettings settings;
    settings.LoadFile(o.assetDir + "/build_settings.json");
    std::cout << "Usage: " << programName << " [options]\n" << about << "\n\nOptions:\n"
              << m_CommandLine.OptionsHelp() << "\nBuild settings (--set NAME=VALUE):\n";
    for (auto& [k, v] : settings.All()) std::cout << "  " << k << " = " << v << "\n";
    return 0;
  }
  o.headless = m_CommandLine.Has("headless");
  o.offscreen = m_CommandLine.Has("offscreen");
  if (o.headless && o.offscreen) return bad("--headless and --offscreen exclude each other");
  int64_t n = 0;
  if (m_CommandLine.Has("frames")) {
    if (!m_CommandLine.IntValue("frames", 0, INT64_MAX, n, error)) return bad(error);
    o.frames = n;
  }
  if (m_CommandLine.Has("seed")) {
    if (!m_CommandLine.IntValue("seed", 0, INT64_MAX, n, error)) return bad(error);
    o.seed = static_cast<uint64_t>(n);
    o.seedGiven = true;
  }
  o.dataDir = m_CommandLine.Value("data-dir").value_or("");
  if (m_CommandLine.Has("data-dir") && o.dataDir.empty()) return bad("--data-dir needs a folder");
  for (const auto& s : m_CommandLine.Values("set")) {
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return bad("--set needs NAME=VALUE, got '" + s + "'");
    o.sets.push_back(s);
  }
  if (auto lang = m_CommandLine.Value("lang")) {
    if (*lang != "CHS" && *lang != "ZHT" && *lang != "ENG") return bad("--lang takes CHS, ZHT or ENG, got '" + *lang + "'");
    o.lang = *lang;
  }
  o.screenshot = m_CommandLine.Value("screenshot").value_or("");
  if (!o.screenshot.empty() && o.headless) return bad("--screenshot needs a picture: use --offscreen or a window");
  if (auto size = m_CommandLine.Value("size")) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(size->c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 8192 ||
        h > 8192) {
      return bad("--size takes WxH between 64 and 8192, got '" + *size + "'");
    }
    o.width = w;
    o.height = h;
  }
  return -1;
}

bool Host::Boot() {
  EngineOptions eo;
  eo.seed = m_Options.seedGiven ? m_Options.seed
                                : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  m_Engine = std::make_unique<Engine>(eo);
  Engine& e = *m_Engine;
  e.random().fixedSeed(m_Options.seedGiven);

  m_BuildSettings = &e.AddSystem<BuildSettings>();
  for (const auto& s : m_Options.sets) m_BuildSettings->SetFromAssignment(s);
  m_BuildSettings->LoadFile(m_Options.assetDir + "/build_settings.json");

  auto& resources = e.AddSystem<Resources>(m_Options.assetDir);
  auto& templates = e.AddSystem<Templates>(resources);
  e.AddSystem<SceneManager>(e, resources, templates);
  auto& input = e.AddSystem<Input>();
  input.SetScreenSize(m_Options.width, m_Options.height);

  std::string dataDir = ResolveDataDir(m_Options.dataDir);
  e.AddSystem<SettingsStore>(dataDir);
  ApplicationOptions ao;
  ao.dataDir = dataDir;
  ao.assetRoot = m_Options.assetDir;
  auto& app = e.AddSystem<Application>(e, ao);
  if (!m_Options.lang.empty()) app.SetLanguageOption(m_Options.lang);
  m_Application = &app;

  if (!m_Options.headless) {
    if (!m_VideoFactory) {
      Debug::LogError(kTag, "This build has no window driver; run with --headless");
      return false;
    }
    m_Video = m_VideoFactory();
    VideoOptions vo;
    vo.offscreen = m_Options.offscreen;
    vo.width = m_Options.width;
    vo.height = m_Options.height;
    if (!m_Video || !m_Video->Open(e, vo)) {
      Debug::LogError(kTag, m_Options.offscreen ? "Can not open the offscreen surface" : "Can not open the game window");
      m_Video.reset();
      return false;
    }
  }
  m_LastFrame = std::chrono::steady_clock::now();
  return true;
}

bool Host::Frame() {
  Engine& e = *m_Engine;
  if (m_Video) m_Video->PumpEvents(e);
  float dt = kFixedFrame;
  bool measured = m_Video && !m_Options.offscreen;
  auto now = std::chrono::steady_clock::now();
  if (measured) {
    // The window driver runs on the clock, capped at the target frame rate.
    int rate = m_Application->targetFrameRate() > 0 ? m_Application->targetFrameRate() : 60;
    auto budget = std::chrono::duration<double>(1.0 / rate);
    auto elapsed = now - m_LastFrame;
    if (elapsed < budget) {
      std::this_thread::sleep_for(budget - elapsed);
      now = std::chrono::steady_clock::now();
    }
    dt = std::chrono::duration<float>(now - m_LastFrame).count();
  }
  m_LastFrame = now;
  e.Frame(dt);
  if (m_Video) m_Video->Present();
  ++m_FramesRun;
  if (afterFrame) afterFrame();
  if (e.quitRequested()) return false;
  return m_Options.frames < 0 || m_FramesRun < m_Options.frames;
}

int Host::Run() {
  if (m_Options.frames == 0) return 0;
  while (Frame()) {
  }
  m_Application->NotifyQuit();
  if (!m_Options.screenshot.empty()) {
    if (!m_Video || !m_Video->SaveScreenshot(m_Options.screenshot)) {
      Debug::LogError(kTag, "Can not write the screenshot " + m_Options.screenshot);
      return 1;
    }
  }
  return 0;
}

}  // namespace engine
