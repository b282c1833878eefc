/*
 * Checks how the engine meets its host: the system language, which web addresses may be opened,
 * whether a network is present, folders, life cycle notices and device answers. Environment
 * lookups go through a callback, opened addresses through RecordingLauncher, interface lists
 * through FakeInterfaces and phone data through FakeBridge, so those results do not hang on the
 * machine. The shell, the real network probe and temporary files are used where the effect itself
 * is tested. The ApplicationTest fixture holds an Engine, and a test adds its Application with
 * AddSystem before calling it. Where a message matters, a LogCapture is created before the call
 * whose lines it counts.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Handheld.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/platform/Reachability.h"

using namespace engine;

namespace {

// [SECTION] Language

struct LangCase {
  // A variable missing from the map is reported as unset (null), while an entry with an empty
  // string is set but empty; the cases need both.
  std::map<std::string, std::string> env;
  SystemLanguage language;
  const char* code;
};

TEST(SystemLanguage, LocaleVariablesInOrderOfPrecedence) {
  using L = SystemLanguage;
  // A script tag outranks the region: zh_HK is Traditional, but zh-Hans-HK is Simplified, and zh
  // with neither stays plain Chinese. LANGUAGE may be a colon list whose first non-empty entry
  // counts, so ":fr_FR:en" gives fr. An incomplete tag such as "en_" is Unknown rather than
  // English.
  const LangCase cases[] = {
      {{}, L::Unknown, "Unknown"},
      {{{"LANG", "zh_CN.UTF-8"}}, L::ChineseSimplified, "zh"},
      {{{"LANG", "zh_SG"}}, L::ChineseSimplified, "zh"},
      {{{"LANG", "zh_Hans"}}, L::ChineseSimplified, "zh"},
      {{{"LANG", "zh-Hans-HK"}}, L::ChineseSimplified, "zh"},
      {{{"LANG", "zh_TW.Big5"}}, L::ChineseTraditional, "zh"},
      {{{"LANG", "zh_HK.UTF-8"}}, L::ChineseTraditional, "zh"},
      {{{"LANG", "zh_MO"}}, L::ChineseTraditional, "zh"},
      {{{"LANG", "zh_Hant"}}, L::ChineseTraditional, "zh"},
      {{{"LANG", "zh"}}, L::Chinese, "zh"},
      {{{"LANG", "en_US.UTF-8"}}, L::English, "en"},
      {{{"LANG", "EN_gb"}}, L::English, "en"},
      {{{"LANG", "en"}}, L::English, "en"},
      {{{"LANG", "ja_JP.eucJP"}}, L::Other, "ja"},
      {{{"LANG", "de_DE@euro"}}, L::Other, "de"},
      {{{"LANG", "fil_PH"}}, L::Other, "fil"},
      {{{"LANG", "C.UTF-8"}}, L::Unknown, "Unknown"},
      {{{"LANG", "POSIX"}}, L::Unknown, "Unknown"},
      {{{"LANG", "12_34"}}, L::Unknown, "Unknown"},
      {{{"LANG", "en_"}}, L::Unknown, "Unknown"},
      // Precedence: LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG; empty values are skipped.
      {{{"LANGUAGE", "zh_TW:en"}, {"LC_ALL", "ja_JP"}, {"LANG", "en_US"}}, L::ChineseTraditional, "zh"},
      {{{"LANGUAGE", ":fr_FR:en"}, {"LANG", "en_US"}}, L::Other, "fr"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "zh_CN"}, {"LANG", "en_US"}}, L::Other, "ja"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "zh_CN"}, {"LANG", "en_US"}}, L::ChineseSimplified, "zh"},
      {{{"LC_MESSAGES", ""}, {"LANG", "en_US"}}, L::English, "en"},
      {{{"LC_ALL", "C"}, {"LANG", "zh_CN"}}, L::Unknown, "Unknown"},  // an explicit C locale wins
  };
  for (const LangCase& c : cases) {
    std::string shown;
    for (auto& [k, v] : c.env) shown += k + "=" + v + " ";
    LanguageInfo got = DetectSystemLanguage([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(SystemLanguageName(got.language), std::string(SystemLanguageName(c.language))) << shown;
    EXPECT_EQ(got.code, c.code) << shown;
  }
}

TEST(SystemLanguage, UnreadableLocaleIsLogged) {
  LogCapture log;
  LanguageInfo got = DetectSystemLanguage(
      [](const char* name) -> const char* { return std::string(name) == "LANG" ? "!!bogus" : nullptr; });
  // Unknown is also the answer when nothing is set, so the warning is what tells an unreadable
  // locale from a missing one.
  EXPECT_EQ(got.language, SystemLanguage::Unknown);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Unrecognised locale in LANG"), 1);
}

class ApplicationTest : public ::testing::Test {
 protected:
  // Hides the real environment, so the language of the machine running the tests can't leak into a
  // result.
  static const char* NoEnv(const char*) { return nullptr; }
  // Tests change the returned copy before handing it to AddSystem. The asset root ends in a slash,
  // which the folder test expects to be joined without doubling.
  ApplicationOptions Options() {
    ApplicationOptions o;
    o.dataDir = "/data/here";
    o.assetRoot = "/game/assets/";
    o.getenv = NoEnv;
    return o;
  }
  Engine engine;
};

TEST_F(ApplicationTest, LanguageOptionOverridesTheLocale) {
  ApplicationOptions o = Options();
  o.getenv = [](const char* name) -> const char* { return std::string(name) == "LANG" ? "ja_JP.UTF-8" : nullptr; };
  Application& app = engine.AddSystem<Application>(engine, o);
  EXPECT_EQ(app.systemLanguage(), SystemLanguage::Other);
  EXPECT_EQ(app.systemLanguageCode(), "ja");
  // The codes are matched without regard to case, as "chs" shows, and each replaces the language
  // set before it, including the one found in the locale.
  const std::pair<const char*, SystemLanguage> options[] = {{"ZHT", SystemLanguage::ChineseTraditional},
                                                            {"chs", SystemLanguage::ChineseSimplified},
                                                            {"ENG", SystemLanguage::English}};
  for (auto& [text, expected] : options) {
    EXPECT_TRUE(app.SetLanguageOption(text)) << text;
    EXPECT_EQ(app.systemLanguage(), expected) << text;
  }
  LogCapture log;
  // A refused code leaves the last accepted one in place, here English, and does not fall back to
  // the locale's.
  EXPECT_FALSE(app.SetLanguageOption("FRA"));
  EXPECT_EQ(app.systemLanguage(), SystemLanguage::English);
  EXPECT_EQ(log.Count(LogLevel::Error, "Unknown language"), 1);
}

// [SECTION] Web addresses

TEST(UrlCheck, OnlyWellFormedWebAndMarketAddressesPass) {
  struct Case {
    const char* url;
    UrlKind kind;
  };
  // The scheme is matched without case, but a bare host, a missing slash pair or an empty host is
  // rejected. A percent sign needs two hex digits, so %20 passes and %4 does not; a port must fit
  // 65535, so 99999 fails. Letters outside ASCII are refused in raw form.
  const Case cases[] = {
      {"https://example.com", UrlKind::Web},
      {"http://example.com/path?q=1&r=2#frag", UrlKind::Web},
      {"HTTPS://Example.COM:8443/a%20b", UrlKind::Web},
      {"https://user@example.com/", UrlKind::Web},
      {"http://192.168.1.10:80/", UrlKind::Web},
      {"http://[2001:db8::1]:8080/x", UrlKind::Web},
      {"https://example.com/a;b&c=$(id)'x'!*", UrlKind::Web},  // shell characters are legal URL text
      {"market://details?id=com.example.game", UrlKind::Market},
      {"", UrlKind::Rejected},
      {"javascript:alert(1)", UrlKind::Rejected},
      {"JavaScript://example.com/%0aalert(1)", UrlKind::Rejected},
      {"file:///etc/passwd", UrlKind::Rejected},
      {"ftp://example.com/", UrlKind::Rejected},
      {"data:text/html,hi", UrlKind::Rejected},
      {"example.com", UrlKind::Rejected},
      {"//example.com", UrlKind::Rejected},
      {"-https://example.com", UrlKind::Rejected},
      {"https:example.com", UrlKind::Rejected},
      {"https://", UrlKind::Rejected},
      {"https:///path", UrlKind::Rejected},
      {"https://exa mple.com", UrlKind::Rejected},
      {"https://example.com/a b", UrlKind::Rejected},
      {"https://example.com/\tx", UrlKind::Rejected},
      {"https://example.com/\nx", UrlKind::Rejected},
      {"https://example.com/`id`", UrlKind::Rejected},
      {"https://example.com/a|b", UrlKind::Rejected},
      {"https://example.com/\"x\"", UrlKind::Rejected},
      {"https://example.com/<x>", UrlKind::Rejected},
      {"https://example.com/a\\b", UrlKind::Rejected},
      {"https://example.com/%zz", UrlKind::Rejected},
      {"https://example.com/%4", UrlKind::Rejected},
      {"https://ex\xc3\xa4mple.com/", UrlKind::Rejected},
      {"https://example.com:99999/", UrlKind::Rejected},
      {"https://example.com:80a/", UrlKind::Rejected},
      {"https://[zz::1]/", UrlKind::Rejected},
      {"market:", UrlKind::Rejected},
  };
  for (const Case& c : cases) {
    UrlVerdict v = CheckUrl(c.url);
    EXPECT_EQ(static_cast<int>(v.kind), static_cast<int>(c.kind)) << "\"" << c.url << "\": " << v.reason;
    EXPECT_EQ(v.reason.empty(), c.kind != UrlKind::Rejected) << c.url;
  }
  // The length is passed by hand: 20 characters of address, a zero byte and an x make 22. As a
  // plain C string it would end before the zero byte and look like a valid address.
  EXPECT_EQ(CheckUrl(std::string_view("https://example.com/\0x", 22)).kind, UrlKind::Rejected);
  EXPECT_EQ(CheckUrl("https://example.com/" + std::string(kMaxUrlBytes, 'a')).kind, UrlKind::Rejected);
}

// Keeps each argument list instead of starting a process, and answers with whatever result the
// test has set.
class RecordingLauncher : public UrlLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return result;
  }
  std::vector<std::vector<std::string>> calls;
  bool result = true;
};

TEST_F(ApplicationTest, OpenUrlPassesTheAddressAsOneArgument) {
  Application& app = engine.AddSystem<Application>(engine, Options());
  RecordingLauncher launcher;
  app.SetUrlLauncher(&launcher);
  const std::string url = "https://example.com/a;rm$IFS-rf&b=$(id)'x'";
  EXPECT_TRUE(app.OpenURL(url));
  ASSERT_EQ(launcher.calls.size(), 1u);
  // The address is one whole element of the argument list, so no command line is parsed on the way
  // to the opener and its ;, $( ) and quotes stay plain text.
  EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"xdg-open", url}));

  launcher.result = false;
  EXPECT_FALSE(app.OpenURL("https://example.com/"));  // the opener could not start

  LogCapture log;
  launcher.calls.clear();
  EXPECT_FALSE(app.OpenURL("javascript:alert(1)"));
  EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(app.OpenURL("https://example.com/; rm -rf ~"));
  EXPECT_EQ(log.Count(LogLevel::Error, "OpenURL refused"), 3);
  // CheckUrl accepts a market address as well formed, so it is turned down with a warning and is
  // not counted among the three errors.
  EXPECT_FALSE(app.OpenURL("market://details?id=com.example"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "market addresses"), 1);
  EXPECT_TRUE(launcher.calls.empty());
}

TEST(SpawnLauncher, ArgumentsReachTheProgramUnchanged) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("sumoroll-spawn-" + std::to_string(::getpid()))).string();
  // A file left from a run with the same process id would end the wait below at once and be
  // compared instead.
  std::filesystem::remove(out);
  const std::string arg = "https://example.com/a;b&c=$(touch /tmp/x)'q'\"`id`\"";
  SpawnLauncher spawner;
  // After the script, sh becomes $0, arg $1 and out $2. The shell expands "$1" without reading its
  // content as commands. Writing to a .part file and renaming it makes the result appear whole, so
  // the wait can't catch half of it.
  ASSERT_TRUE(
      spawner.Launch({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\"", "sh", arg, out}));
  // Launch may return before the program has finished, so the file is polled for up to 500 x 10 ms
  // = 5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), arg);
  std::filesystem::remove(out);

  LogCapture log;
  // A program that can't be found makes Launch itself return false; the failure is not left in the
  // child process.
  EXPECT_FALSE(spawner.Launch({"sumoroll-no-such-program"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "Can not start sumoroll-no-such-program"), 1);
}

// [SECTION] Reachability

struct FakeInterface {
  const char* name;
  unsigned flags;
  int family;  // AF_INET, AF_INET6 or 0 (no address)
  const char* address;
};

// Builds a getifaddrs-style list over storage owned by the holder.
class FakeInterfaces {
 public:
  // The nodes point at each other and at the addresses, so both vectors get their full size first;
  // growing them later could move the elements and leave the pointers dangling.
  explicit FakeInterfaces(const std::vector<FakeInterface>& list) : m_Nodes(list.size()), m_Addrs(list.size()) {
    for (size_t i = 0; i < list.size(); ++i) {
      ifaddrs& n = m_Nodes[i];
      // Clearing the node leaves ifa_addr null, which is how family 0 stands for an interface with
      // no address.
      n = {};
      n.ifa_name = const_cast<char*>(list[i].name);
      n.ifa_flags = list[i].flags;
      n.ifa_next = i + 1 < list.size() ? &m_Nodes[i + 1] : nullptr;
      sockaddr_storage& s = m_Addrs[i];
      s = {};
      if (list[i].family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&s);
        a->sin_family = AF_INET;
        inet_pton(AF_INET, list[i].address, &a->sin_addr);
        n.ifa_addr = reinterpret_cast<sockaddr*>(&s);
      } else if (list[i].family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&s);
        a->sin6_family = AF_INET6;
        inet_pton(AF_INET6, list[i].address, &a->sin6_addr);
        n.ifa_addr = reinterpret_cast<sockaddr*>(&s);
      }
    }
  }
  const ifaddrs* head() const { return m_Nodes.empty() ? nullptr : &m_Nodes[0]; }

 private:
  std::vector<ifaddrs> m_Nodes;
  std::vector<sockaddr_storage> m_Addrs;
};

TEST(Reachability, NeedsAnInterfaceThatIsUpWithARealAddress) {
  const FakeInterface lo = {"lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1"};
  const FakeInterface lo6 = {"lo", IFF_UP | IFF_LOOPBACK, AF_INET6, "::1"};
  const FakeInterface ethDown = {"eth0", 0, AF_INET, "10.0.0.2"};
  const FakeInterface ethNoAddr = {"eth0", IFF_UP, 0, nullptr};
  const FakeInterface ethLinkLocal = {"eth0", IFF_UP, AF_INET6, "fe80::1"};
  const FakeInterface eth4 = {"eth0", IFF_UP, AF_INET, "10.0.0.2"};
  const FakeInterface wlan6 = {"wlan0", IFF_UP, AF_INET6, "2001:db8::5"};
  struct Case {
    const char* name;
    std::vector<FakeInterface> list;
    bool reachable;
  };
  const Case cases[] = {
      {"no interfaces", {}, false},
      {"loopback only", {lo, lo6}, false},
      {"interface down", {lo, ethDown}, false},
      {"up without address", {lo, ethNoAddr}, false},
      {"link-local IPv6 only", {lo, ethLinkLocal}, false},
      {"IPv4 address", {lo, ethLinkLocal, eth4}, true},
      {"global IPv6 address", {lo, wlan6}, true},
  };
  for (const Case& c : cases) {
    FakeInterfaces fake(c.list);
    EXPECT_EQ(HasUsableInterface(fake.head()), c.reachable) << c.name;
  }
}

TEST_F(ApplicationTest, ReachabilityCanBeForced) {
  Application& app = engine.AddSystem<Application>(engine, Options());
  BuildSettings& settings = engine.AddSystem<BuildSettings>();
  // The machine's real state is read once as the reference, so the test passes online and offline
  // alike.
  const auto probe = ProbeNetworkReachable() ? InternetReachability::Reachable : InternetReachability::NotReachable;
  EXPECT_EQ(app.internetReachability(), probe);

  // The order is the setter, then net.reachable, then the probe. The answer follows an assignment
  // made after the Application was added, so it isn't fixed at that time.
  settings.SetFromAssignment("net.reachable=0");
  EXPECT_EQ(app.internetReachability(), InternetReachability::NotReachable);
  settings.SetFromAssignment("net.reachable=1");
  EXPECT_EQ(app.internetReachability(), InternetReachability::Reachable);

  app.SetReachabilityOverride(false);  // the setter wins over the build setting
  EXPECT_EQ(app.internetReachability(), InternetReachability::NotReachable);
  app.SetReachabilityOverride(std::nullopt);
  EXPECT_EQ(app.internetReachability(), InternetReachability::Reachable);

  LogCapture log;
  // A value that can't be read counts as no setting and falls back to the probe. Asking twice
  // shows that the error isn't repeated.
  settings.SetFromAssignment("net.reachable=maybe");
  EXPECT_EQ(app.internetReachability(), probe);
  EXPECT_EQ(app.internetReachability(), probe);
  EXPECT_EQ(log.Count(LogLevel::Error, "net.reachable"), 1);  // once, not every frame
}

// [SECTION] Folders and life cycle

TEST_F(ApplicationTest, FoldersComeFromTheHost) {
  Application& app = engine.AddSystem<Application>(engine, Options());
  EXPECT_EQ(app.persistentDataPath(), "/data/here");
  EXPECT_EQ(app.streamingAssetsPath(), "/game/assets/StreamingAssets");
  EXPECT_EQ(Application::Current(), &app);

  Engine other;
  // With assetRoot left unset, the folder comes from the Resources system, which is added before
  // the Application here.
  other.AddSystem<Resources>(SUMOROLL_ASSET_DIR);
  ApplicationOptions o;
  o.dataDir = "/d";
  o.getenv = [](const char*) -> const char* { return nullptr; };
  Application& fromResources = other.AddSystem<Application>(other, o);
  EXPECT_EQ(fromResources.streamingAssetsPath(), std::string(SUMOROLL_ASSET_DIR) + "/StreamingAssets");
}

// The three callbacks write to one list, so the order between pause, focus and quit is checked as
// well as the counts.
class LifeCycleProbe : public Component {
 public:
  std::vector<std::string> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(ApplicationTest, LifeCycleNotificationsReachComponentsAndEvents) {
  Application& app = engine.AddSystem<Application>(engine, Options());
  auto* probe = engine.CreateGameObject("probe")->AddComponent<LifeCycleProbe>();
  engine.Frame(1.f / 60.f);  // components hear notifications once started
  int quits = 0;
  Subscription sub = app.onApplicationQuit().Subscribe([&] { ++quits; });
  EXPECT_FALSE(app.isPaused());
  app.NotifyPause(true);
  EXPECT_TRUE(app.isPaused());
  app.NotifyFocus(false);
  EXPECT_FALSE(app.isFocused());
  app.NotifyPause(false);
  app.NotifyFocus(true);
  app.NotifyQuit();
  app.NotifyQuit();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"pause", "blur", "resume", "focus", "quit"}));
  EXPECT_EQ(quits, 1);
  // NotifyQuit only tells listeners; it is Quit that asks the engine to stop.
  EXPECT_FALSE(engine.quitRequested());
  app.Quit();
  EXPECT_TRUE(engine.quitRequested());
}

// [SECTION] Device

TEST(Handheld, VibrateOnTheDesktopLogsOnceAndCanBeRouted) {
  // Clears what earlier tests left behind, as a notice that is logged once could otherwise be
  // already spent.
  ResetRegistry::RunAll();
  {
    LogCapture log;
    Handheld::Vibrate();
    Handheld::Vibrate();
    EXPECT_EQ(log.Count(LogLevel::Info, "Vibration is not available"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  int rumbles = 0;
  Handheld::SetVibrateHandler([&] { ++rumbles; });
  Handheld::Vibrate();
  EXPECT_EQ(rumbles, 1);
  // The handler holds a reference to the local counter, so it has to go before the test returns.
  Handheld::SetVibrateHandler({});
}

class FakeBridge : public PhoneBridge {
 public:
  std::vector<std::string> InstalledPackages() const override { return {"com.example.a"}; }
  std::vector<uint8_t> FirstSignatureBytes() const override { return {0x30, 0x82}; }
  std::string DeviceModel() const override { return "Phone 1"; }
};

TEST(PhoneBridge, DesktopAnswersUnlessAnotherBridgeIsInstalled) {
  PhoneBridge::SetCurrent(nullptr);
  EXPECT_TRUE(PhoneBridge::Current().InstalledPackages().empty());
  EXPECT_TRUE(PhoneBridge::Current().FirstSignatureBytes().empty());
  FakeBridge fake;
  // The bridge is held by address, so null is set again before fake goes out of scope; null
  // selects the desktop bridge.
  PhoneBridge::SetCurrent(&fake);
  EXPECT_EQ(PhoneBridge::Current().DeviceModel(), "Phone 1");
  PhoneBridge::SetCurrent(nullptr);
  EXPECT_NE(&PhoneBridge::Current(), &fake);
}

TEST(PhoneBridge, DesktopModelComesFromTheProductNameOrTheKernel) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("sumoroll-product-" + std::to_string(::getpid()))).string();
  {
    std::ofstream out(file, std::ios::binary);
    // Leading blanks and the newline are trimmed. The tab becomes one space, and so does the run
    // of blank, control character and blank.
    out << "  Work\tStation \x01 9000\n";
  }
  EXPECT_EQ(DesktopPhoneBridge(file).DeviceModel(), "Work Station 9000");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << " \n";
  }
  const std::string fallback = DesktopPhoneBridge(file).DeviceModel();
  // A file holding only blanks is treated like a missing one.
  EXPECT_EQ(fallback, DesktopPhoneBridge(file + ".missing").DeviceModel());
  EXPECT_FALSE(fallback.empty());
  EXPECT_EQ(fallback.rfind("Linux", 0), 0u) << fallback;
  std::filesystem::remove(file);
}

}  // namespace
