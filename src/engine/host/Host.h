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
#include <vector>

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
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
};

class Host {
 public:
  /// Declares the shared options; programs add their own before Parse.
  Host();
  ~Host();

  CommandLine& commandLine() { return m_CommandLine; }
  /// Parses argv. Returns -1 to go on, or an exit code: 0 after --help, 2 on a bad command line.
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
  int Run();

  /// Called after every frame (tools such as the simulated player use it).
  std::function<void()> afterFrame;

 private:
  CommandLine m_CommandLine;
  HostOptions m_Options;
  VideoDriverFactory m_VideoFactory = nullptr;
  std::unique_ptr<Engine> m_Engine;
  BuildSettings* m_BuildSettings = nullptr;
  std::unique_ptr<VideoDriver> m_Video;
  int64_t m_FramesRun = 0;
  Application* m_Application = nullptr;
  std::chrono::steady_clock::time_point m_LastFrame;
};

/// The asset root: $SUMOROLL_ASSETS, else "assets" beside or above the executable, else the
/// source tree's assets folder the build was made from.
std::string FindAssetRoot(const char* argv0);

}  // namespace engine
