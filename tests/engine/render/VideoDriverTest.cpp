/*
 * Runs the SDL video driver against an offscreen window and checks both directions of its work:
 * pictures going out as PNG files and SDL events coming in as engine input. The first test drives
 * a whole Host from command-line arguments; the others use OffscreenWindow. Input tests push an
 * event into SDL's queue and then call Frame, which pumps it into the engine, so state is read
 * only after that frame.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/host/Host.h"
#include "engine/render/RenderSettings.h"
#include "support/VirtualPad.h"

using namespace engine;
using namespace rendertest;

namespace {

// Reads one pixel with y counted from the top, unlike OffscreenWindow::At. Converting to RGBA32
// fixes the byte order in memory as r, g, b, a whatever format the file loaded as. The caller
// keeps ownership of `s`.
Rgba PngPixel(SDL_Surface* s, int x, int yTopDown) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes.
  const auto* p = static_cast<const uint8_t*>(rgba->pixels) + yTopDown * rgba->pitch + x * 4;
  Rgba c{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(rgba);
  return c;
}

TEST(VideoDriverTest, OffscreenRunWritesAPngOfTheClearColour) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side off each other's file.
  fs::path out = fs::temp_directory_path() / ("sumoroll_shot_" + std::to_string(::getpid()) + ".png");
  // With any leftover gone, a picture that loads below must come from this run.
  fs::remove(out);
  ResetRegistry::RunAll();
  // Set after RunAll, so that the reset cannot undo it.
  RenderSettings::clearColor({0.2f, 0.6f, 0.4f, 1.f});
  int code = 0;
  {
    // The inner block destroys the host before the picture is examined; `code` is declared outside
    // to outlive it.
    Host host;
    host.SetVideoDriverFactory(&CreateSdlVideoDriver);
    std::string prog = "sumoroll", a1 = "--offscreen", a2 = "--frames", a3 = "10", a4 = "--screenshot",
                a5 = out.string(), a6 = "--size", a7 = "200x120", a8 = "--assets", a9 = SUMOROLL_ASSET_DIR;
    // argv needs writable char pointers, so each argument is a named string that stays alive
    // behind its data().
    std::vector<char*> argv = {prog.data(), a1.data(), a2.data(), a3.data(), a4.data(),
                               a5.data(),   a6.data(), a7.data(), a8.data(), a9.data()};
    ASSERT_EQ(host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", "test"), -1);
    LogCapture log;
    if (!host.Boot()) GTEST_SKIP() << "EGL could not create any GL context here";
    code = host.Run();
    EXPECT_EQ(host.engine().time().frameCount(), 10);
  }
  ASSERT_EQ(code, 0);
  SDL_Surface* png = IMG_Load(out.string().c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 200);
  EXPECT_EQ(png->h, 120);
  // Two opposite corners and the centre show that the colour fills the whole picture. It should
  // read about (51, 153, 102), give or take 2.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {199, 119}, {100, 60}}) {
    Rgba c = PngPixel(png, x, y);
    EXPECT_TRUE(Near(c, 0.2f, 0.6f, 0.4f, 2)) << x << "," << y << " " << Str(c);
  }
  SDL_FreeSurface(png);
  fs::remove(out);
  RenderSettings::Reset();
}

TEST(VideoDriverTest, ScreenshotBeforeAnyFrameFailsCleanly) {
  OffscreenWindow win(64, 64);
  SKIP_WITHOUT_GL(win);
  // Started after the window opened, so only messages from the screenshot call are counted.
  LogCapture log;
  EXPECT_FALSE(win.driver().SaveScreenshot("/tmp/never.png"));
  EXPECT_EQ(log.Count(LogLevel::Error, "No frame"), 1);
}

TEST(VideoDriverTest, ScreenshotToAnUnwritablePlaceIsAnErrorNotACrash) {
  OffscreenWindow win(64, 64);
  SKIP_WITHOUT_GL(win);
  // A drawn frame rules out the "No frame" error, leaving the path as the reason to fail.
  win.Frame();
  LogCapture log;
  EXPECT_FALSE(win.driver().SaveScreenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Can not write the screenshot"), 1);
}

// SDL's y runs top-down; the game's input bottom-up. The left button is one touch.
TEST(VideoDriverTest, MouseAndFingersArriveBottomUpAsTouches) {
  OffscreenWindow win(320, 240);
  SKIP_WITHOUT_GL(win);
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = SDL_PRESSED;
  ev.button.x = 100;
  ev.button.y = 40;
  SDL_PushEvent(&ev);
  win.Frame();
  ASSERT_EQ(win.input().touchCount(), 1);
  // The window is 240 high, so SDL's y of 40 becomes 240 - 40 = 200.
  EXPECT_EQ(win.input().GetTouch(0).position, Vector2(100, 200));
  EXPECT_EQ(win.input().GetTouch(0).phase, TouchPhase::Began);

  SDL_Event mv{};
  mv.type = SDL_MOUSEMOTION;
  mv.motion.x = 150;
  mv.motion.y = 10;
  SDL_PushEvent(&mv);
  win.Frame();
  ASSERT_EQ(win.input().touchCount(), 1);
  EXPECT_EQ(win.input().GetTouch(0).position, Vector2(150, 230));
  // Moving from (100, 200) to (150, 230) gives (50, 30): upward motion is positive here, though
  // SDL's y fell.
  EXPECT_EQ(win.input().GetTouch(0).deltaPosition, Vector2(50, 30));

  // Copied from the press, so it carries the old position; only the phase is checked after it.
  SDL_Event up = ev;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  SDL_PushEvent(&up);
  win.Frame();
  // The ended touch is still listed during the frame in which it ends.
  ASSERT_EQ(win.input().touchCount(), 1);
  EXPECT_EQ(win.input().GetTouch(0).phase, TouchPhase::Ended);

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window: 0.25 * 320 = 80, and (1 - 0.75) * 240 =
  // 60 from the bottom.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  SDL_PushEvent(&finger);
  win.Frame();
  // After a second frame the mouse touch is gone, while the finger still counts without any new
  // event.
  win.Frame();
  ASSERT_EQ(win.input().touchCount(), 1);
  EXPECT_EQ(win.input().GetTouch(0).fingerId, 7);
  EXPECT_EQ(win.input().GetTouch(0).position, Vector2(80, 60));
}

TEST(VideoDriverTest, KeysStickCloseAndFocusReachTheEngine) {
  OffscreenWindow win(320, 240);
  SKIP_WITHOUT_GL(win);
  struct KeyCase {
    SDL_Keycode code;
    Key key;
  };
  const KeyCase keys[] = {{SDLK_LEFT, Key::Left}, {SDLK_d, Key::D},         {SDLK_w, Key::W},
                          {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Enter}, {SDLK_ESCAPE, Key::Escape}};
  for (const auto& kc : keys) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = kc.code;
    SDL_PushEvent(&ev);
    win.Frame();
    EXPECT_TRUE(win.input().GetKeyDown(kc.key)) << SDL_GetKeyName(kc.code);
    ev.type = SDL_KEYUP;
    SDL_PushEvent(&ev);
    win.Frame();
    // GetKeyDown above asks about the press itself; GetKey asks whether the key is still held.
    EXPECT_FALSE(win.input().GetKey(kc.key)) << SDL_GetKeyName(kc.code);
  }

  // The stick of a pad the driver has opened (SDL's virtual gamepad; see GamepadTest for more).
  SDL_VirtualJoystickDesc desc = VirtualPadDesc();
  int padIndex = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(padIndex, 0) << SDL_GetError();
  // The virtual axis is set through a joystick handle, so the test opens one of its own.
  SDL_Joystick* pad = SDL_JoystickOpen(padIndex);
  // Lets the driver pick up the new pad before its stick moves.
  win.Frame();
  // SDL's stick y is negative upwards, so the lowest value must arrive as +1 on "Vertical".
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  win.Frame();
  EXPECT_FLOAT_EQ(win.input().GetAxis("Vertical"), 1.f);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(padIndex);
  win.Frame();
  // The stick was never centred, so the axis returns to 0 because the pad is gone.
  EXPECT_FLOAT_EQ(win.input().GetAxis("Vertical"), 0.f);

  // Focus lost releases what is held and tells the game.
  bool focus = true;
  auto sub = win.engine().onApplicationFocus.Subscribe([&](bool f) { focus = f; });
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_RIGHT;
  SDL_PushEvent(&down);
  win.Frame();
  // The key must be held first, or finding it released later would prove nothing.
  ASSERT_TRUE(win.input().GetKey(Key::Right));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&lost);
  win.Frame();
  EXPECT_FALSE(focus);
  // No key-up was sent; losing focus alone let the key go.
  EXPECT_FALSE(win.input().GetKey(Key::Right));

  // Shows that none of the earlier events asked to quit, so the request below comes from SDL_QUIT.
  EXPECT_FALSE(win.engine().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  win.Frame();
  EXPECT_TRUE(win.engine().quitRequested());
}

}  // namespace
