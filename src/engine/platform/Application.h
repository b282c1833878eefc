// Application: what the game asks of the application as a whole — frame rate, running in the
// background, the system language, the life-cycle notifications, the data and streaming-asset
// folders, opening web addresses and whether the network is reachable.
//
// The host makes one with the engine (engine.AddSystem<Application>(engine, options)) after
// it has registered BuildSettings and Resources; game code reaches it through
// Application::Current(). Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/UrlLauncher.h"

namespace engine {

enum class InternetReachability { NotReachable, Reachable };

struct ApplicationOptions {
  /// Folder of the stored settings and downloads (--data-dir); empty: DefaultDataDir(appName).
  std::string dataDir;
  /// The program's command name (its data folder's name).
  std::string appName = "game";
  /// Asset root; empty: the registered Resources' root, else "assets".
  std::string assetRoot;
  /// Locale lookup for the system language; empty: the process environment (tests set this).
  std::function<const char*(const char*)> getenv;
};

class Application : public EngineSystem {
 public:
  /// Build setting that forces the reachability answer ("0" or "1").
  static constexpr const char* kReachableSetting = "net.reachable";

  /// `engine` must outlive the Application (true when the engine owns it).
  explicit Application(Engine& engine, ApplicationOptions options = {});
  ~Application() override;

  /// The current engine's Application, or null.
  static Application* Current();

  // [Frame rate and background]
  /// Frames per second the window driver aims for; 0 or less means the driver's default.
  int targetFrameRate() const { return m_TargetFrameRate; }
  void targetFrameRate(int fps) { m_TargetFrameRate = fps; }
  /// Whether the game keeps running while its window is in the background.
  bool runInBackground() const { return m_RunInBackground; }
  void runInBackground(bool run) { m_RunInBackground = run; }

  // [Language]
  /// The language detected from the locale at start-up, or the one set by SetSystemLanguage.
  SystemLanguage systemLanguage() const { return m_Language.language; }
  /// Its lower-case code ("zh", "en", "ja") or "Unknown".
  const std::string& systemLanguageCode() const { return m_Language.code; }
  /// Overrides what systemLanguage() reports (the host's --lang option).
  void SetSystemLanguage(SystemLanguage language);
  /// Applies a --lang value: "CHS", "ZHT" or "ENG" (any case). Anything else is logged and
  /// leaves the language as it was; returns whether it was applied.
  bool SetLanguageOption(const std::string& option);

  // [Life cycle] The engine delivers these to every component; the events are the engine's.
  Event<bool>& onApplicationPause() { return m_Engine.onApplicationPause; }
  Event<bool>& onApplicationFocus() { return m_Engine.onApplicationFocus; }
  Event<>& onApplicationQuit() { return m_Engine.onApplicationQuit; }
  /// Called by the window driver when the app is paused or resumed / gains or loses focus.
  void NotifyPause(bool paused) { m_Engine.SendApplicationPause(paused); }
  void NotifyFocus(bool focused) { m_Engine.SendApplicationFocus(focused); }
  /// Sends the quit notification (the driver calls it once, as the loop ends).
  void NotifyQuit();
  bool isPaused() const { return m_Paused; }
  bool isFocused() const { return m_Focused; }
  /// Asks the driver to end the loop after this frame.
  void Quit() { m_Engine.RequestQuit(); }

  // [Folders]
  /// Folder for data the game keeps between runs (the stored settings live here).
  const std::string& persistentDataPath() const { return m_DataPath; }
  /// Folder of files shipped as they are: <asset root>/StreamingAssets.
  const std::string& streamingAssetsPath() const { return m_StreamingPath; }

  // [Web addresses]
  /// Opens an http or https address in the desktop's browser. market: addresses, other
  /// schemes and malformed addresses are logged and give false. True once the opener started.
  bool OpenURL(const std::string& url);
  /// Replaces the program starter (not owned; null restores the real one). For tests.
  void SetUrlLauncher(UrlLauncher* launcher) { m_Launcher = launcher; }

  // [Network]
  /// Reachable when a non-loopback interface is up with an address. The answer is forced by
  /// SetReachabilityOverride, else by the build setting "net.reachable" (--set). The probe's
  /// answer is kept for one second.
  InternetReachability internetReachability();
  void SetReachabilityOverride(std::optional<bool> reachable) { m_ReachOverride = reachable; }

  void EndFrame() override;

 private:
  std::optional<bool> ReachableFromSettings();

  Engine& m_Engine;
  int m_TargetFrameRate = -1;
  bool m_RunInBackground = false;
  bool m_Paused = false;
  bool m_Focused = true;
  bool m_QuitSent = false;
  LanguageInfo m_Language;
  std::string m_DataPath;
  std::string m_StreamingPath;
  SpawnLauncher m_Spawner;
  UrlLauncher* m_Launcher = nullptr;
  std::optional<bool> m_ReachOverride;
  std::string m_BadReachSetting;
  bool m_ProbeValid = false;
  bool m_ProbeAnswer = false;
  std::chrono::steady_clock::time_point m_ProbeAt;
  Subscription m_PauseSub;
  Subscription m_FocusSub;
};

}  // namespace engine
