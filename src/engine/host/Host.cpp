#include "engine/host/Host.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <iostream>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/host/WebPlatform.h"
#include "engine/host/WindowMemory.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/platform/Application.h"
#include "engine/storage/SettingsStore.h"

#ifndef SUMOROLL_VERSION
#define SUMOROLL_VERSION ""
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {
constexpr const char* kTag = "Host";
constexpr float kFixedFrame = 1.f / 60.f;

// What --help and the manual page say about the environment of program `app`; one table for both.
struct EnvironmentEntry {
  std::string name;
  std::string help;
};
std::vector<EnvironmentEntry> Environment(const std::string& app) {
  return {
      {ProgramEnvVar(app, "ASSETS"), "the asset folder, when --assets is not given"},
      {"XDG_DATA_HOME", "stored settings live in its " + app + " folder (default ~/.local/share/" + app + ")"},
      {"XDG_DATA_DIRS", "folders whose " + app + " folder is the last place the assets are looked for"},
      {ProgramEnvVar(app, "GLES"), "1: ask for an OpenGL ES 3 context first"},
      {"SDL_AUDIODRIVER, SDL_VIDEODRIVER", "the sound and video drivers SDL uses"},
  };
}

// Option texts say "<program>" where the program's own name goes.
std::string NamedFor(std::string text, const std::string& programName) {
  static const std::string kPlaceholder = "<program>";
  for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + programName.size())) {
    text.replace(at, kPlaceholder.size(), programName);
  }
  return text;
}

bool WindowSystemPresent() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas is the window
#else
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
#endif
}
}  // namespace

Host::Host() : m_Version(SUMOROLL_VERSION) {
  m_CommandLine.Add({"help", "", "show this help and exit", false, 'h'});
  m_CommandLine.Add({"version", "", "print the name, version and commit, and exit", false, 'v'});
  m_CommandLine.Add({"man-page", "", "print this help as a manual page (troff, section 6) and exit"});
  m_CommandLine.Add({"headless", "", "run without a window or GL: fixed 1/60 s steps (tests, simulation)"});
  m_CommandLine.Add({"offscreen", "", "render without a display (SDL offscreen driver), fixed 1/60 s steps"});
  m_CommandLine.Add({"frames", "N", "stop after N frames"});
  m_CommandLine.Add({"seed", "N", "seed of the game's random numbers, so a run repeats exactly"});
  m_CommandLine.Add({"data-dir", "DIR", "where stored settings live (default $XDG_DATA_HOME/<program>)"});
  m_CommandLine.Add({"assets", "DIR", "the asset folder (default: the first found, see FILES)"});
  m_CommandLine.Add({"set", "NAME=VALUE", "override a build setting (repeatable; see the list below)", true});
  m_CommandLine.Add({"lang", "CHS|ZHT|ENG", "text language instead of the system's"});
  m_CommandLine.Add({"screenshot", "FILE", "write the last frame as a PNG (window or --offscreen)"});
  m_CommandLine.Add({"size", "WxH", "window size in pixels (default 1280x720)"});
}

void Host::SetVersion(std::string version, std::string commit) {
  m_Version = std::move(version);
  m_Commit = std::move(commit);
}

bool Host::LoadSettingsFor(BuildSettings& settings) const {
  if (!m_Version.empty()) settings.SetFixed("build.game_version", m_Version);
  return !m_Options.assetDir.empty() && settings.LoadFile(m_Options.assetDir + "/build_settings.json");
}

std::string Host::HelpText(const std::string& programName, const std::string& about) const {
  std::string out = "Usage: " + programName + " [options]\n" + about + "\n\nOptions:\n" +
                    NamedFor(m_CommandLine.OptionsHelp(), programName);
  out += "\nBuild settings (--set NAME=VALUE):\n";
  BuildSettings settings;
  if (LoadSettingsFor(settings)) {
    for (auto& [k, v] : settings.All()) out += "  " + k + " = " + v + "\n";
  } else {
    out += "  (no asset folder found, so none listed)\n";
  }
  out += "\nEnvironment:\n";
  for (const auto& e : Environment(programName)) {
    std::string left = "  " + e.name;
    left.resize(std::max<size_t>(left.size() + 2, 36), ' ');
    out += left + e.help + "\n";
  }
  out += "\nThe asset folder is --assets, else the first of:\n";
  for (const auto& place : AssetSearchPath(nullptr, programName)) out += "  " + place.path + "  (" + place.origin + ")\n";
  out += "\nExit status: 0 done, 1 a failure while running, 2 a bad command line or no place to run.\n";
  return out;
}

std::string Host::ManPage(const std::string& programName, const std::string& about) const {
  std::string upper = programName;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string out = ".\\\" Written by " + programName + " --man-page from its option table; do not edit.\n";
  out += ".TH " + upper + " 6 \"\" \"" + programName + " " + TroffEscape(m_Version) + "\" \"Games\"\n";
  out += ".SH NAME\n" + TroffEscape(programName) + " \\- " + TroffEscape(about) + "\n";
  out += ".SH SYNOPSIS\n.B " + TroffEscape(programName) + "\n[\\fIoptions\\fR]\n";
  out += ".SH OPTIONS\n" + NamedFor(m_CommandLine.OptionsManPage(), TroffEscape(programName));
  out += ".SH BUILD SETTINGS\nValues of this build, each changed for one run with \\fB\\-\\-set\\fR "
         "\\fINAME\\fR=\\fIVALUE\\fR. An unknown name or a value of the wrong kind is an error.\n";
  BuildSettings settings;
  if (LoadSettingsFor(settings)) {
    for (auto& [k, v] : settings.All()) out += ".TP\n.B " + TroffEscape(k) + "\n" + TroffEscape(v) + "\n";
  }
  out += ".SH ENVIRONMENT\n";
  for (const auto& e : Environment(programName)) out += ".TP\n.B " + TroffEscape(e.name) + "\n" + TroffEscape(e.help) + "\n";
  const std::string app = TroffEscape(programName);
  out += ".SH FILES\nThe asset folder is \\fB\\-\\-assets\\fR, else the first of: \\fB$" +
         TroffEscape(ProgramEnvVar(programName, "ASSETS")) + "\\fR; \\fIassets\\fR beside the program; \\fI../share/" +
         app + "\\fR from the program's folder; \\fI" + TroffEscape(InstalledAssetDir(programName)) + "\\fR; \\fI" + app +
         "\\fR in each folder of \\fB$XDG_DATA_DIRS\\fR.\n.PP\n"
         "The profile is kept in \\fIsettings.dat\\fR in the data folder "
         "(\\fI$XDG_DATA_HOME/" + app + "\\fR unless \\fB\\-\\-data\\-dir\\fR is given), "
         "saved atomically with a checksum and a \\fI.bak\\fR copy. The window's size, place, fullscreen state "
         "and frame cap are kept in \\fIwindow.dat\\fR beside it.\n";
  out += ".SH EXIT STATUS\n0 when done, 1 on a failure while running (for example a broken asset with "
         "\\fB\\-\\-validate\\-assets\\fR), 2 on a bad command line, a missing or unreadable asset folder or no display "
         "for a window.\n";
  return out;
}

Host::~Host() {
  RememberWindow();
  if (m_Video) m_Video->Close();
  m_Video.reset();
  m_Engine.reset();
}

int Host::ParseArguments(int argc, char** argv, const std::string& programName, const std::string& about) {
  if (!programName.empty()) m_ProgramName = programName;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::string error;
  auto bad = [&](const std::string& msg) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), msg.c_str());
    return 2;
  };
  if (!m_CommandLine.Parse(args, error)) return bad(error);

  HostOptions& o = m_Options;
  if (auto dir = m_CommandLine.Value("assets")) {
    o.assetDir = *dir;
  } else {
    o.assetDir = FindAssetRoot(argc > 0 ? argv[0] : nullptr, m_ProgramName);
  }
  if (m_CommandLine.Has("version")) {
    std::cout << programName << " " << (m_Version.empty() ? "(unknown version)" : m_Version)
              << (m_Commit.empty() ? "" : " (commit " + m_Commit + ")") << "\n";
    return 0;
  }
  if (m_CommandLine.Has("help")) {
    std::cout << HelpText(programName, about);
    return 0;
  }
  if (m_CommandLine.Has("man-page")) {
    std::cout << ManPage(programName, about);
    return 0;
  }
  if (o.assetDir.empty()) {
    std::string msg = "no asset folder found; give --assets DIR or set " + ProgramEnvVar(m_ProgramName, "ASSETS") +
                      ". Looked in:";
    for (const auto& place : AssetSearchPath(argc > 0 ? argv[0] : nullptr, m_ProgramName)) msg += " " + place.path;
    return bad(msg);
  }
  if (std::string why = AssetFolderProblem(o.assetDir); !why.empty()) return bad("the asset folder " + o.assetDir + " " + why);
  o.headless = m_CommandLine.Has("headless");
  o.offscreen = m_CommandLine.Has("offscreen");
  if (o.headless && o.offscreen) return bad("--headless and --offscreen exclude each other");
  for (const auto& name : m_HeadlessOptions) {
    if (!m_CommandLine.Has(name)) continue;
    if (o.offscreen) return bad("--" + name + " runs without a window; it excludes --offscreen");
    o.headless = true;
  }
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
  if (m_CommandLine.Has("set")) {
    BuildSettings known;
    if (!LoadSettingsFor(known)) return bad("--set: can not read " + o.assetDir + "/build_settings.json");
    for (const auto& s : m_CommandLine.Values("set")) {
      size_t eq = s.find('=');
      if (eq == std::string::npos || eq == 0) return bad("--set needs NAME=VALUE, got '" + s + "'");
      if (!known.CheckOverride(s.substr(0, eq), s.substr(eq + 1), error)) return bad("--set: " + error);
      o.sets.push_back(s);
    }
  }
  if (auto lang = m_CommandLine.Value("lang")) {
    if (*lang != "CHS" && *lang != "ZHT" && *lang != "ENG") return bad("--lang takes CHS, ZHT or ENG, got '" + *lang + "'");
    o.lang = *lang;
  }
  o.screenshot = m_CommandLine.Value("screenshot").value_or("");
  if (!o.screenshot.empty() && o.headless) return bad("--screenshot needs a picture: use --offscreen or a window");
  if (auto size = m_CommandLine.Value("size")) {
    int w = 0, h = 0;
    if (!ParseSize(*size, w, h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
      return bad("--size takes WxH between 64 and 8192, got '" + *size + "'");
    }
    o.width = w;
    o.height = h;
    o.sizeGiven = true;
  }
  for (const auto& check : m_Checks) {
    std::string msg = check(*this);
    if (!msg.empty()) return bad(msg);
  }
  // Last, so a bad option is reported first: a window needs a display to open on.
  if (!o.headless && !o.offscreen && !WindowSystemPresent()) {
    return bad("no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); run with --offscreen "
               "or --headless, or set SDL_VIDEODRIVER");
  }
  return -1;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto whole = [](const std::string& part, int& out) {
    auto r = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && r.ec == std::errc() && r.ptr == part.data() + part.size();
  };
  return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

bool Host::Boot() {
#ifdef __EMSCRIPTEN__
  WebPrepareOptions(m_Options);
#endif
  EngineOptions eo;
  eo.seed = m_Options.seedGiven ? m_Options.seed
                                : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  m_Engine = std::make_unique<Engine>(eo);
  Engine& e = *m_Engine;
  e.random().fixedSeed(m_Options.seedGiven);
  e.SetFramesDrawn(!m_Options.headless);

  m_BuildSettings = &e.AddSystem<BuildSettings>();
  for (const auto& s : m_Options.sets) m_BuildSettings->SetFromAssignment(s);
  LoadSettingsFor(*m_BuildSettings);

  auto& resources = e.AddSystem<Resources>(m_Options.assetDir);
  auto& templates = e.AddSystem<Templates>(resources);
  e.AddSystem<SceneManager>(e, resources, templates);
  auto& input = e.AddSystem<Input>();
  input.SetScreenSize(m_Options.width, m_Options.height);

  std::string dataDir = ResolveDataDir(m_Options.dataDir, m_ProgramName);
  e.AddSystem<SettingsStore>(dataDir);
  ApplicationOptions ao;
  ao.dataDir = dataDir;
  ao.appName = m_ProgramName;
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
    vo.title = m_Title;
    const char* gles = std::getenv(ProgramEnvVar(m_ProgramName, "GLES").c_str());
    vo.preferGles = gles && *gles == '1';
    vo.width = m_Options.width;
    vo.height = m_Options.height;
    vo.keepFrames = !m_Options.screenshot.empty();
    std::optional<WindowState> remembered;
    if (!m_Options.offscreen) {
      // Offscreen runs (tests, screenshots) neither use nor change what the player left.
      m_WindowMemory = std::make_unique<WindowMemory>(dataDir);
      remembered = m_WindowMemory->Load();
    }
    if (remembered) {
      if (!m_Options.sizeGiven) {
        vo.width = remembered->width;
        vo.height = remembered->height;
        vo.x = remembered->x;
        vo.y = remembered->y;
        vo.positioned = remembered->positioned;
      }
      vo.fullscreen = remembered->fullscreen;
    }
    if (!m_Video || !m_Video->Open(e, vo)) {
      Debug::LogError(kTag, m_Options.offscreen ? "Can not open the offscreen surface" : "Can not open the game window");
      m_Video.reset();
      m_WindowMemory.reset();
      return false;
    }
    if (remembered && remembered->frameCap != 0) RenderSettings::frameCap(remembered->frameCap);
  }
#ifdef __EMSCRIPTEN__
  WebAttach(*this);
#endif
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
#ifndef __EMSCRIPTEN__  // the page's animation frames pace the browser build
    int rate = m_Application->targetFrameRate() > 0 ? m_Application->targetFrameRate() : 60;
    auto budget = std::chrono::duration<double>(1.0 / rate);
    auto elapsed = now - m_LastFrame;
    if (elapsed < budget) {
      std::this_thread::sleep_for(budget - elapsed);
      now = std::chrono::steady_clock::now();
    }
#endif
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

void Host::RememberWindow() {
  if (!m_Video || !m_WindowMemory) return;
  WindowState state;
  if (m_Video->CurrentWindowState(state)) m_WindowMemory->Save(state);
}

int Host::Run() {
  if (m_Options.frames == 0) return 0;
#ifdef __EMSCRIPTEN__
  WebRunFrames(*this);  // the page runs the frames from here on
  return 0;
#endif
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
