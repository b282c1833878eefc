// The game program in a real window on a private X server, driven and looked at from outside the
// way a player's desktop would: an arrow key shows the focus ring round the first button (read
// back from the X server's screen), and the settings page's fullscreen switch, clicked with the
// mouse, makes the window cover the whole screen, the game drawing all of it.
//
// Where the buttons are is taken from the same pages laid out in this process at the window's
// size (headless), so the test follows the layout. It skips only when xvfb-run is not installed
// (scripts/setup-deps installs it, with the small window manager evilwm, xdotool, xprop and xwd).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/MatchFixture.h"
#include "engine/input/Input.h"
#include "engine/render/ImageFile.h"
#include "engine/render/WindowMode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "screens/UIPSettings.h"
#include "ui/UIKeyNavigator.h"

extern char** environ;

namespace {

constexpr int kWinW = 960, kWinH = 540;
constexpr int kScreenW = 1600, kScreenH = 900;

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A rectangle in window pixels, origin top-left (X's way).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// A screen grab in xwd's format (header in big-endian 32-bit words, then the colour map, then
/// the rows), as 8-bit RGB.
struct Grab {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Read(const std::string& bytes, std::string& why) {
    auto word = [&](size_t i) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + i * 4;
      return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    };
    if (bytes.size() < 100) return why = "short xwd file", false;
    const uint32_t headerSize = word(0), format = word(2), byteOrder = word(7), bitsPerPixel = word(11),
                   bytesPerLine = word(12), masks[3] = {word(14), word(15), word(16)}, colours = word(19);
    w = static_cast<int>(word(4));
    h = static_cast<int>(word(5));
    const size_t bpp = bitsPerPixel / 8, start = headerSize + size_t{colours} * 12;
    if (format != 2 || (bpp != 3 && bpp != 4) || w <= 0 || h <= 0 || bytes.size() < start + size_t(bytesPerLine) * h) {
      return why = "unexpected xwd layout (format " + std::to_string(format) + ", " + std::to_string(bitsPerPixel) +
                   " bits a pixel)",
             false;
    }
    rgb.assign(size_t(w) * h * 3, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start + size_t(y) * bytesPerLine + x * bpp;
        uint32_t v = 0;
        for (size_t b = 0; b < bpp; ++b) v |= uint32_t{p[byteOrder == 0 ? b : bpp - 1 - b]} << (8 * b);
        for (int c = 0; c < 3; ++c) {
          uint32_t m = masks[c];
          int shift = 0;
          while (m && !(m & 1u)) m >>= 1, ++shift;
          rgb[(size_t(y) * w + x) * 3 + c] = static_cast<uint8_t>(m ? ((v >> shift) & m) * 255 / m : 0);
        }
      }
    }
    return true;
  }
  /// Share of the pixels inside `box` (moved by `at`) that differ clearly from `other`'s.
  double Changed(const Grab& other, const Box& box, int atX, int atY) const {
    if (other.w != w || other.h != h) return 1.;
    int n = 0, all = 0;
    for (int y = std::max(0, box.y0 + atY); y < std::min(h, box.y1 + atY); ++y) {
      for (int x = std::max(0, box.x0 + atX); x < std::min(w, box.x1 + atX); ++x, ++all) {
        size_t i = (size_t(y) * w + x) * 3;
        int d = std::abs(rgb[i] - other.rgb[i]) + std::abs(rgb[i + 1] - other.rgb[i + 1]) + std::abs(rgb[i + 2] - other.rgb[i + 2]);
        n += d > 48;
      }
    }
    return all ? static_cast<double>(n) / all : 0.;
  }
  /// Share of the pixels inside `box` (screen pixels) that are not black.
  double Lit(const Box& box) const {
    int n = 0, all = 0;
    for (int y = std::max(0, box.y0); y < std::min(h, box.y1); ++y) {
      for (int x = std::max(0, box.x0); x < std::min(w, box.x1); ++x, ++all) {
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        n += p[0] + p[1] + p[2] > 60;
      }
    }
    return all ? static_cast<double>(n) / all : 0.;
  }
  /// Pixels inside `box` (moved by `at`) near the ring's yellow.
  int RingPixels(const Box& box, int atX, int atY) const {
    int n = 0;
    for (int y = std::max(0, box.y0 + atY); y < std::min(h, box.y1 + atY); ++y) {
      for (int x = std::max(0, box.x0 + atX); x < std::min(w, box.x1 + atX); ++x) {
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        if (std::abs(p[0] - 0xFF) < 40 && std::abs(p[1] - 0xE1) < 40 && std::abs(p[2] - 0x4D) < 60) ++n;
      }
    }
    return n;
  }
};

/// Where the pages put what the test presses, laid out at the window's size in this process.
struct Layout {
  engine::Vector2 settings, fullscreen;  // window pixels, origin top-left
  Box ring;                              // the focus ring after the first arrow key
  Box switchBox;                         // the fullscreen switch
};

Box BoxOf(engine::GameObject* go, int windowHeight, int margin) {
  auto c = dynamic_cast<engine::RectTransform*>(go->transform())->GetScreenCorners();
  float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return {static_cast<int>(x0) - margin, windowHeight - static_cast<int>(y1) - margin, static_cast<int>(x1) + margin,
          windowHeight - static_cast<int>(y0) + margin};
}

class RealWindow : public MatchFixture {
 protected:
  void TearDown() override {
    if (m_Game > 0) {
      ::kill(m_Game, SIGKILL);
      ::waitpid(m_Game, nullptr, 0);
    }
    if (m_Server) ::pclose(m_Server);  // ends the server's command, and xvfb-run stops the server
    engine::WindowMode::Uninstall();
    MatchFixture::TearDown();
  }

  engine::Vector2 ToWindow(engine::Vector2 screen) const { return {screen.x, static_cast<float>(kWinH) - screen.y}; }

  Layout LayOut() {
    Layout out;
    m_ExtraArgs = {"--size", std::to_string(kWinW) + "x" + std::to_string(kWinH), "--lang", "ENG"};
    // The settings page offers the switch only for a window that can switch.
    bool full = false;
    engine::WindowMode::Install({[&] { return full; }, [&](bool on) { full = on; }});
    Boot();
    if (HasFatalFailure()) return out;
    engine::Input& in = *engine::Input::Current();
    in.FeedKey(engine::Key::Down, true);
    Frame();
    in.FeedKey(engine::Key::Down, false);
    Frame();
    engine::GameObject* focused = UISystem::instance().pKeyNavigator()->focused();
    engine::Transform* ring = focused ? focused->transform()->Find("KeyFocusRing") : nullptr;
    EXPECT_NE(ring, nullptr) << "no ring after an arrow key";
    if (ring) out.ring = BoxOf(ring->gameObject(), kWinH, 2);
    engine::UiDriver ui(E());
    out.settings = ToWindow(ui.CenterOf(ui.Find("UIPMain/Panel/ImgSetting")));
    EXPECT_TRUE(ui.Click("UIPMain/Panel/ImgSetting"));
    Simulate(1.f);
    engine::GameObject* sw = ui.Find("UIPSettings/ImgFullscreen");
    EXPECT_TRUE(sw && sw->activeInHierarchy()) << "no fullscreen switch";
    if (sw) {
      out.fullscreen = ToWindow(ui.CenterOf(sw));
      out.switchBox = BoxOf(sw, kWinH, 0);
    }
    engine::WindowMode::Uninstall();
    return out;
  }

  /// Starts a private X server; false (with a failure) when it does not come up.
  bool StartServer() {
    const auto ready = m_Dir / "display";
    const std::string cmd = "xvfb-run -a -s '-screen 0 " + std::to_string(kScreenW) + "x" + std::to_string(kScreenH) +
                            "x24' sh -c 'evilwm -fn fixed >/dev/null 2>&1 & echo \"$DISPLAY $XAUTHORITY\" > \"" + ready.string() +
                            "\"; exec cat >/dev/null'";
    m_Server = ::popen(cmd.c_str(), "w");
    if (!m_Server) return ADD_FAILURE() << "can not run xvfb-run", false;
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i, Sleep(0.05)) {
      std::istringstream line(ReadFile(ready));
      up = static_cast<bool>(line >> m_Display >> m_XAuthority);
    }
    if (!up) return ADD_FAILURE() << "the X server did not start in 10 s", false;
    // A desktop has a window manager: it is what carries out a window's wish to be fullscreen.
    for (int i = 0; i < 200; ++i, Sleep(0.05)) {
      if (X("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos) return true;
    }
    return ADD_FAILURE() << "the window manager did not start in 10 s", false;
  }

  /// Runs an X client on the private server; its standard output.
  std::string X(const std::string& command) {
    const std::string full = "DISPLAY='" + m_Display + "' XAUTHORITY='" + m_XAuthority + "' " + command;
    std::string out;
    if (FILE* p = ::popen(full.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  }

  bool StartGame() {
    std::vector<std::string> args = {SUMOROLL_PROGRAM, "--data-dir", (m_Dir / "data").string(), "--assets",
                                     SUMOROLL_ASSET_DIR, "--seed", "7", "--lang", "ENG", "--size",
                                     std::to_string(kWinW) + "x" + std::to_string(kWinH), "--event-log",
                                     (m_Dir / "events.jsonl").string(), "--screenshot", (m_Dir / "last.png").string()};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      for (const char* drop : {"DISPLAY=", "XAUTHORITY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER="}) {
        if (kv.rfind(drop, 0) == 0) kv.clear();
      }
      if (!kv.empty()) env.push_back(kv);
    }
    env.insert(env.end(), {"DISPLAY=" + m_Display, "XAUTHORITY=" + m_XAuthority, "SDL_AUDIODRIVER=dummy"});
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = (m_Dir / "game.log").string();
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    int rc = posix_spawn(&m_Game, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return ADD_FAILURE() << "can not start " << SUMOROLL_PROGRAM, false;
    return true;
  }

  /// The game's window: its id and where it is; false when it never showed.
  bool FindWindow(double seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      std::istringstream ids(X("xdotool search --onlyvisible --pid " + std::to_string(m_Game) + " 2>/dev/null"));
      if (ids >> m_Window) return true;
      Sleep(0.05);
    }
    return false;
  }
  Box Geometry() {
    Box b;
    std::istringstream shell(X("xdotool getwindowgeometry --shell " + m_Window));
    int x = 0, y = 0, w = 0, h = 0;
    for (std::string line; std::getline(shell, line);) {
      std::sscanf(line.c_str(), "X=%d", &x);
      std::sscanf(line.c_str(), "Y=%d", &y);
      std::sscanf(line.c_str(), "WIDTH=%d", &w);
      std::sscanf(line.c_str(), "HEIGHT=%d", &h);
    }
    return {x, y, x + w, y + h};
  }
  /// Waits until `box` of the window stops changing (two grabs apart agree) and, given `from`,
  /// differs from it; the last grab, or an empty one when it never settled.
  Grab Settled(const Box& box, const Box& window, const Grab* from, double seconds) {
    Grab last = Screen();
    for (int i = 0; i < seconds * 4; ++i) {
      Sleep(0.25);
      Grab now = Screen();
      bool still = now.Changed(last, box, window.x0, window.y0) < 0.01;
      bool moved = !from || now.Changed(*from, box, window.x0, window.y0) > 0.2;
      if (still && moved) return now;
      last = std::move(now);
    }
    return {};
  }
  Grab Screen() {
    Grab g;
    std::string why;
    EXPECT_TRUE(g.Read(X("xwd -root -silent"), why)) << why;
    return g;
  }
  void Click(engine::Vector2 at) {
    X("xdotool mousemove --window " + m_Window + " " + std::to_string(static_cast<int>(at.x)) + " " +
      std::to_string(static_cast<int>(at.y)) + " click 1");
  }

  FILE* m_Server = nullptr;
  std::string m_Display, m_XAuthority, m_Window;
  pid_t m_Game = -1;
};

TEST_F(RealWindow, ArrowKeyDrawsTheRingAndTheFullscreenSwitchFillsTheScreen) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup-deps installs it): no private X server";
  for (const char* tool : {"xdotool", "xwd", "xprop", "evilwm"}) ASSERT_TRUE(OnPath(tool)) << tool << " is missing: run scripts/setup-deps";
  const Layout layout = LayOut();
  ASSERT_FALSE(HasFailure());

  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(FindWindow(20.)) << "no window; the game said:\n" << ReadFile(m_Dir / "game.log");
  // The menu is up once the first stage is ready; give its page a moment to come in.
  bool ready = false;
  for (int i = 0; i < 600 && !ready; ++i, Sleep(0.05)) {
    ready = ReadFile(m_Dir / "events.jsonl").find("\"match_ready\"") != std::string::npos;
  }
  ASSERT_TRUE(ready) << "the stage never came up; the game said:\n" << ReadFile(m_Dir / "game.log");
  const Box window = Geometry();
  ASSERT_EQ(window.x1 - window.x0, kWinW);
  ASSERT_EQ(window.y1 - window.y0, kWinH);
  // The pointer in the window gives it the keys (the window manager's focus follows it).
  X("xdotool mousemove --window " + m_Window + " " + std::to_string(kWinW / 2) + " 5");
  const Grab menu = Settled(layout.ring, window, nullptr, 10.);
  ASSERT_GT(menu.w, 0) << "the menu never stood still";

  // An arrow key: the ring appears round the first button, yellow where it was not.
  const int perimeter = 2 * ((layout.ring.x1 - layout.ring.x0) + (layout.ring.y1 - layout.ring.y0));
  const int before = menu.RingPixels(layout.ring, window.x0, window.y0);
  X("xdotool key Down");
  int after = 0;
  for (int i = 0; i < 40 && after <= perimeter; ++i, Sleep(0.1)) after = Screen().RingPixels(layout.ring, window.x0, window.y0);
  EXPECT_LT(before, perimeter / 10) << "ring-coloured before any key";
  EXPECT_GT(after, perimeter) << "the ring is not drawn (" << before << " ring pixels before the key)";

  // Settings, then its fullscreen switch once the page has come in: the window becomes the
  // screen, drawn all over.
  const Grab beforeSettings = Screen();
  Click(layout.settings);
  ASSERT_GT(Settled(layout.switchBox, window, &beforeSettings, 10.).w, 0) << "the settings page never came in";
  Click(layout.fullscreen);
  Box full;
  for (int i = 0; i < 100; ++i, Sleep(0.05)) {
    full = Geometry();
    if (full.x1 - full.x0 == kScreenW && full.y1 - full.y0 == kScreenH) break;
  }
  EXPECT_EQ(full.x0, 0);
  EXPECT_EQ(full.y0, 0);
  EXPECT_EQ(full.x1 - full.x0, kScreenW) << "the fullscreen switch did not resize the window; the game said:\n"
                                         << ReadFile(m_Dir / "game.log");
  EXPECT_EQ(full.y1 - full.y0, kScreenH);
  // Until the game has drawn a frame of the new size (the far corner of the screen is lit).
  const Box corner{kScreenW - 200, kScreenH - 100, kScreenW, kScreenH};
  for (int i = 0; i < 50 && Screen().Lit(corner) < 0.5; ++i) Sleep(0.1);

  // A polite stop (SDL turns the signal into a quit): the game writes its last frame and ends well.
  ::kill(m_Game, SIGTERM);
  int status = -1;
  for (int i = 0; i < 200 && ::waitpid(m_Game, &status, WNOHANG) == 0; ++i) Sleep(0.05);
  if (::waitpid(m_Game, &status, WNOHANG) == 0) {
    ADD_FAILURE() << "the game did not stop on SIGTERM";
  } else {
    m_Game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  engine::RgbaImage last;
  std::string why;
  ASSERT_TRUE(engine::LoadRgbaImage((m_Dir / "last.png").string(), last, why)) << why;
  EXPECT_EQ(last.width, kScreenW);
  EXPECT_EQ(last.height, kScreenH);
  // The game draws the whole screen, not only the window's old corner: the far corner is lit.
  int lit = 0;
  for (int y = last.height - 100; y < last.height; ++y) {
    for (int x = last.width - 200; x < last.width; ++x) {
      const uint8_t* p = &last.pixels[(size_t(y) * last.width + x) * 4];
      lit += (p[0] + p[1] + p[2]) > 60;
    }
  }
  EXPECT_GT(lit, 200 * 100 / 2) << "the bottom-right corner of the fullscreen frame is dark";
}

}  // namespace
