/*
 * Settles the language and the folder paths in the constructor and answers later queries from
 * members. The pause and focus flags follow the engine's events, so a call to NotifyPause comes
 * back to isPaused() by way of the engine. OpenURL hands an address to a launcher only after
 * CheckUrl has accepted it, and EndFrame collects the programs that m_Spawner started.
 */
#include "engine/platform/Application.h"

#include "engine/assets/Resources.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {
constexpr const char* kTag = "Application";

// Changes ASCII letters only, whatever the C locale; other bytes pass through.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}
}  // namespace

Application::Application(Engine& engine, ApplicationOptions options) : m_Engine(engine) {
  m_Language = DetectSystemLanguage(options.getenv);
  m_DataPath = options.dataDir.empty() ? DefaultDataDir(options.appName) : options.dataDir;
  std::string root = options.assetRoot;
  // Resources is looked up here, once, so it has to be registered before this constructor runs or
  // the fallback "assets" is taken.
  if (root.empty()) {
    Resources* res = engine.system<Resources>();
    root = res ? res->root() : "assets";
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // The trailing slashes are gone by now, so a root of "data//" gives "data/StreamingAssets".
  m_StreamingPath = root + "/StreamingAssets";
  // Both callbacks capture `this`, so they must not be called once this object is destroyed.
  m_PauseSub = engine.onApplicationPause.Subscribe([this](bool paused) { m_Paused = paused; });
  m_FocusSub = engine.onApplicationFocus.Subscribe([this](bool focused) { m_Focused = focused; });
}

Application::~Application() = default;

Application* Application::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<Application>() : nullptr;
}

void Application::SetSystemLanguage(SystemLanguage language) {
  m_Language.language = language;
  // The three Chinese values share "zh", so the code alone can not tell them apart. Other comes
  // here without a locale to name it and gets "Unknown", whereas detection keeps a code such as
  // "ja".
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional:
      m_Language.code = "zh";
      break;
    case SystemLanguage::English:
      m_Language.code = "en";
      break;
    case SystemLanguage::Unknown:
    case SystemLanguage::Other:
      m_Language.code = "Unknown";
      break;
  }
}

bool Application::SetLanguageOption(const std::string& option) {
  const std::string v = Upper(option);
  if (v == "CHS") {
    SetSystemLanguage(SystemLanguage::ChineseSimplified);
  } else if (v == "ZHT") {
    SetSystemLanguage(SystemLanguage::ChineseTraditional);
  } else if (v == "ENG") {
    SetSystemLanguage(SystemLanguage::English);
  } else {
    Debug::LogError(kTag, "Unknown language \"" + option + "\" (use CHS, ZHT or ENG); keeping " +
                              SystemLanguageName(m_Language.language));
    return false;
  }
  return true;
}

void Application::NotifyQuit() {
  if (m_QuitSent) return;
  // Set before sending, so a quit handler that calls NotifyQuit again returns at once instead of
  // recursing.
  m_QuitSent = true;
  m_Engine.SendApplicationQuit();
}

bool Application::OpenURL(const std::string& url) {
  UrlVerdict verdict = CheckUrl(url);
  if (verdict.kind == UrlKind::Rejected) {
    // The address may be long or odd; log a bounded, printable copy.
    std::string shown;
    // Bytes outside 0x20..0x7E become '?', so a line break in the address can not split the log
    // line.
    for (char c : url.substr(0, 200)) shown.push_back((c >= 0x20 && c < 0x7F) ? c : '?');
    Debug::LogError(kTag, "OpenURL refused \"" + shown + "\": " + verdict.reason);
    return false;
  }
  if (verdict.kind == UrlKind::Market) {
    Debug::LogWarning(kTag, "OpenURL: market addresses have no handler on this platform: " + url);
    return false;
  }
  // The address is an argument of its own and m_Spawner uses no shell, so characters such as '&'
  // or ';' need no quoting.
  UrlLauncher& launcher = m_Launcher ? *m_Launcher : m_Spawner;
  return launcher.Launch({"xdg-open", url});
}

std::optional<bool> Application::ReachableFromSettings() {
  BuildSettings* settings = m_Engine.system<BuildSettings>();
  if (!settings) return std::nullopt;
  std::optional<std::string> raw = settings->Get(kReachableSetting);
  if (!raw) return std::nullopt;
  // The same words BuildSettings::GetBool takes, checked here so a bad value is logged once.
  std::string v = Upper(*raw);
  if (v == "1" || v == "TRUE" || v == "YES" || v == "ON") return true;
  if (v == "0" || v == "FALSE" || v == "NO" || v == "OFF") return false;
  // Remembers the last bad text: asking again with the same value stays quiet, while a different
  // bad value is logged anew.
  if (*raw != m_BadReachSetting) {
    m_BadReachSetting = *raw;
    Debug::LogError(kTag, std::string("Setting ") + kReachableSetting + " must be 0 or 1, not \"" + *raw +
                              "\"; asking the system instead");
  }
  return std::nullopt;
}

InternetReachability Application::internetReachability() {
  auto answer = [](bool r) { return r ? InternetReachability::Reachable : InternetReachability::NotReachable; };
  // The order is the priority: an override hides the setting, and the setting hides the probe. An
  // empty optional passes the question on to the next source.
  if (m_ReachOverride) return answer(*m_ReachOverride);
  if (auto forced = ReachableFromSettings()) return answer(*forced);
  auto now = std::chrono::steady_clock::now();
  // An answer 0.4 s old is reused; at 1 s or more the probe runs again. m_ProbeValid forces the
  // first probe, when m_ProbeAt holds no real time yet.
  if (!m_ProbeValid || now - m_ProbeAt >= std::chrono::seconds(1)) {
    m_ProbeAnswer = ProbeNetworkReachable();
    m_ProbeAt = now;
    m_ProbeValid = true;
  }
  return answer(m_ProbeAnswer);
}

// Collects openers that have exited, so they do not linger as zombies until the next launch.
void Application::EndFrame() { m_Spawner.Reap(); }

}  // namespace engine
