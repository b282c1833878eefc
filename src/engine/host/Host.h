// Host: the program around the engine — command line, engine services, the driver and the
// frame loop.
//
// Three drivers share one game:
//   window (default)  a VideoDriver window; measured frame time, capped at the target rate
//   --headless        no window, no GL; fixed 1/60 s steps as fast as the machine allows
//   --offscreen       the VideoDriver on SDL's offscreen video driver; fixed 1/60 s steps
// The loop is Host::Frame(), called once per frame (phones and browsers call it from their own
// loop); Run() calls it until the game quits or --frames is reached.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/host/AssetSearch.h"
#include "engine/host/CommandLine.h"
#include "engine/host/VideoDriver.h"

namespace engine {

class Resources;
class Templates;
class SceneManager;
class Input;
class Application;

struct HostOptions {
  bool headless = false;
  bool offscreen = false;
  int64_t frames = -1;        // stop after this many frames (-1: run until quit)
  uint64_t seed = 0;          // 0: from the clock
  bool seedGiven = false;
  std::string dataDir;        // empty: the default data folder
  std::string assetDir;       // asset root
  std::vector<std::string> sets;
  std::string lang;           // CHS | ZHT | ENG or empty
  std::string screenshot;     // PNG written after the last frame
  int width = 1280, height = 720;
  bool sizeGiven = false;     // --size given: it wins over the remembered window size
};

class Host {
 public:
  /// Declares the shared options; programs add their own before Parse.
  Host();
  ~Host();

  CommandLine& commandLine() { return m_CommandLine; }
  const CommandLine& commandLine() const { return m_CommandLine; }
  /// The program's version (the CMake project version unless set) and the commit it was built
  /// from (may be empty): --version prints them, and the version is the fixed build setting
  /// "build.game_version".
  void SetVersion(std::string version, std::string commit);
  const std::string& version() const { return m_Version; }
  /// The window's title (empty until the program sets it).
  void SetTitle(std::string title) { m_Title = std::move(title); }
  /// A program's own check of its options, run at the end of ParseArguments once the host's
  /// options are known: returns an error line, or empty when the options are good.
  void AddOptionCheck(std::function<std::string(const Host&)> check) { m_Checks.push_back(std::move(check)); }
  /// An option of the program that runs without a window (as if --headless were given).
  void SetHeadlessOption(const std::string& name) { m_HeadlessOptions.push_back(name); }
  /// Parses argv and checks every option, so nothing starts on a bad command line. Returns -1
  /// to go on, or an exit code: 0 after --help/--version/--man-page, 2 on a bad command line,
  /// a missing or unreadable asset folder or no display for a window.
  int ParseArguments(int argc, char** argv, const std::string& programName, const std::string& about);
  const HostOptions& options() const { return m_Options; }

  /// The window driver to use unless --headless (set by the program; none → headless only).
  void SetVideoDriverFactory(VideoDriverFactory factory) { m_VideoFactory = factory; }

  /// Creates the engine and its core services (build settings, resources, templates, scenes,
  /// input) and opens the driver. False (logged) when the driver can not start.
  bool Boot();

  Engine& engine() { return *m_Engine; }
  BuildSettings& buildSettings() { return *m_BuildSettings; }

  /// One frame: events, Engine::Frame, present. False once the program should stop.
  bool Frame();
  /// Frames until quit or --frames; writes --screenshot at the end. Returns the exit code.
  /// (The window's size, place, fullscreen state and frame cap are kept for the next run when
  /// the host is destroyed.)
  int Run();

  /// Called after every frame (tools such as the simulated player use it).
  std::function<void()> afterFrame;

 private:
  std::string HelpText(const std::string& programName, const std::string& about) const;
  std::string ManPage(const std::string& programName, const std::string& about) const;
  /// Build settings as --help shows them and --set is checked against (file plus fixed values).
  bool LoadSettingsFor(BuildSettings& settings) const;

  CommandLine m_CommandLine;
  HostOptions m_Options;
  std::string m_Version, m_Commit;
  std::string m_ProgramName = "game";  // the command name ParseArguments was given
  std::string m_Title;
  std::vector<std::function<std::string(const Host&)>> m_Checks;
  std::vector<std::string> m_HeadlessOptions;
  VideoDriverFactory m_VideoFactory = nullptr;
  std::unique_ptr<Engine> m_Engine;
  BuildSettings* m_BuildSettings = nullptr;
  std::unique_ptr<VideoDriver> m_Video;
  std::unique_ptr<class WindowMemory> m_WindowMemory;  // a real window only, not offscreen
  /// Keeps the window's size, place, fullscreen and frame cap for the next run.
  void RememberWindow();
  int64_t m_FramesRun = 0;
  Application* m_Application = nullptr;
  std::chrono::steady_clock::time_point m_LastFrame;
};

/// "WxH" as two whole numbers (nothing before, between or after them); false otherwise.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace engine
