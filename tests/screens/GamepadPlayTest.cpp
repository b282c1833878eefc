// The whole game in the offscreen window with one of SDL's virtual gamepads: A presses play,
// the left stick steers the ball, and the player's bumps rumble the pad only while the
// profile's vibration switch is on.
#include <SDL.h>

#include "support/MatchFixture.h"
#include "engine/host/SdlVideoDriver.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "screens/UIPPause.h"
#include "ui/UIKeyNavigator.h"
#include "support/VirtualPad.h"

namespace {

struct Rumbles {
  int count = 0;
};

class GamepadPlay : public MatchFixture {
 protected:
  void TearDown() override {
    if (m_Pad) {
      SDL_JoystickID id = SDL_JoystickInstanceID(m_Pad);
      SDL_JoystickClose(m_Pad);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
      }
    }
    MatchFixture::TearDown();
  }
  bool BootOffscreenWithPad() {
    m_Host = std::make_unique<engine::Host>();
    m_Host->SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
    std::string dir = m_Dir.string(), assets = SUMOROLL_ASSET_DIR;
    std::vector<std::string> args = {"sumoroll", "--offscreen", "--size", "320x180", "--seed", "7",
                                     "--data-dir", dir, "--assets", assets};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    {
      engine::LogCapture quiet;
      if (!m_Host->Boot() || !E().system<engine::Renderer>() || !E().system<engine::Renderer>()->glReady()) return false;
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return false;
    EXPECT_TRUE(AddGameSystems(E(), true));
    m_Observer = std::make_unique<MatchObserver>();
    m_Observer->KeepLines(true);
    m_Observer->Install();
    CreateRoot(E());
    EXPECT_TRUE(RunUntil([] { return MenuReady(); }, 900)) << "the main page never came up";

    SDL_VirtualJoystickDesc desc = VirtualPadDesc("Play pad");
    desc.userdata = &m_Rumbles;
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
      // SDL stops a rumble at the end of its time with a call of zeros; only real knocks count.
      if (low != 0 || high != 0) ++static_cast<Rumbles*>(userdata)->count;
      return 0;
    };
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    m_Pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    Frame();
    return MenuReady() && m_Pad;
  }
  void Press(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(m_Pad, button, SDL_PRESSED);
    Frame();
    SDL_JoystickSetVirtualButton(m_Pad, button, SDL_RELEASED);
    Frame();
  }
  UIKeyNavigator& Nav() { return *UISystem::instance().pKeyNavigator(); }
  static engine::Vector2 Centre(engine::GameObject* go) {
    auto c = dynamic_cast<engine::RectTransform*>(go->transform())->GetScreenCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  /// Moves the ring with the D-pad to the button named `name`; false when it never gets there.
  bool DPadTo(const std::string& name) {
    for (int i = 0; i < 24; ++i) {
      engine::GameObject* from = Nav().focused();
      if (from && from->name() == name) return true;
      engine::GameObject* to = nullptr;
      for (engine::GameObject* go : Nav().Targets(UISystem::pPageController().Pages())) {
        if (go->name() == name) to = go;
      }
      if (!to || !from) {
        Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        continue;
      }
      engine::Vector2 d = Centre(to) - Centre(from);
      if (std::fabs(d.x) > std::fabs(d.y)) Press(d.x > 0.f ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      else Press(d.y > 0.f ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    return false;
  }
  size_t PlayerBumps() { return Events("bump").size() - BotOnlyBumps(); }
  size_t BotOnlyBumps() {
    size_t n = 0;
    for (const auto& e : Events("bump")) n += e["a"] != 0 && e["b"] != 0;
    return n;
  }

  SDL_Joystick* m_Pad = nullptr;
  Rumbles m_Rumbles;
};

TEST_F(GamepadPlay, APlaysTheStickSteersAndBumpsRumbleWhileVibrationIsOn) {
  if (!BootOffscreenWithPad()) GTEST_SKIP() << "no offscreen GL or no game controller support here";

  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil(
      [] {
        if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
        return GameMgr::m_Gaming;
      },
      60 * 30))
      << "A did not start the match";

  // Full right on the stick: the ball heads to screen right (world +x).
  SDL_JoystickSetVirtualAxis(m_Pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Simulate(0.1f);
  engine::Vector3 f = GM().m_Ball->transform()->forward();
  EXPECT_NEAR(f.x, 1.f, 0.05f);
  EXPECT_NEAR(f.z, 0.f, 0.05f);
  SDL_JoystickSetVirtualAxis(m_Pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Simulate(0.1f);
  EXPECT_FALSE(GameMgr::PRESS_BLANK_UI);

  // The simulated player plays on (through touches) until the player's ball bumps a bot.
  ASSERT_TRUE(PlayerMgr::instance().pVibrateSwitch());
  EnableAutoPlayer();
  ASSERT_TRUE(RunUntil([&] { return PlayerBumps() > 0 || !GameMgr::m_Gaming; }, 60 * 60));
  if (PlayerBumps() == 0) GTEST_SKIP() << "the match ended without a bump by the player";
  EXPECT_GE(m_Rumbles.count, 1);

  PlayerMgr::instance().pVibrateSwitch(false);
  int before = m_Rumbles.count;
  size_t bumps = PlayerBumps();
  RunUntil([&] { return PlayerBumps() > bumps || !GameMgr::m_Gaming; }, 60 * 60);
  if (PlayerBumps() == bumps) GTEST_SKIP() << "no second bump by the player";
  EXPECT_EQ(m_Rumbles.count, before) << "vibration is off: no rumble";
}

TEST_F(GamepadPlay, DPadMovesTheRingAPressesAndStartPausesTheMatch) {
  if (!BootOffscreenWithPad()) GTEST_SKIP() << "no offscreen GL or no game controller support here";

  // The D-pad brings the ring to the character button and A opens the shop; in the shop the
  // D-pad steps the carousel and B closes it.
  ASSERT_TRUE(DPadTo("ImgCharacter"));
  Press(SDL_CONTROLLER_BUTTON_A);
  Simulate(0.6f);
  ASSERT_TRUE(UIPMain::IS_ON_CHOOSE_CHARACTER) << "A did not press the button in the ring";
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  int first = main->pCurrShowCharacterIdx();
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  Simulate(0.3f);
  EXPECT_EQ(main->pCurrShowCharacterIdx(), first + 1);
  Press(SDL_CONTROLLER_BUTTON_B);
  Simulate(0.5f);
  EXPECT_FALSE(UIPMain::IS_ON_CHOOSE_CHARACTER);

  // Play with the ring and A; the first-match tip's OK the same way.
  ASSERT_TRUE(DPadTo("BtnPlay"));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil(
      [&] {
        if (UISystem::instance().GetUIPage<UIPTip>() && DPadTo("ImgOK")) Press(SDL_CONTROLLER_BUTTON_A);
        return GameMgr::m_Gaming;
      },
      60 * 30))
      << "the pad did not start the match";

  // Start pauses (the match's clock stands) and Start again goes back to the match.
  Simulate(0.5f);
  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_NE(UIPPause::Shown(), nullptr) << "Start did not pause";
  float clock = GM().m_GameTime;
  Simulate(1.f);
  EXPECT_EQ(GM().m_GameTime, clock);
  Press(SDL_CONTROLLER_BUTTON_START);
  Simulate(0.5f);
  EXPECT_EQ(UIPPause::Shown(), nullptr) << "Start did not resume";
  Simulate(0.5f);
  EXPECT_GT(GM().m_GameTime, clock);
}

}  // namespace
