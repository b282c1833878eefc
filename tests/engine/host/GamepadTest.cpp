// The window driver with SDL's virtual gamepads: hot-plug and removal, the left stick, A/Start
// as Enter, B as Escape, and the device vibration as rumble. Runs on the offscreen driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/host/Host.h"
#include "engine/host/SdlVideoDriver.h"
#include "engine/input/Input.h"
#include "engine/platform/Handheld.h"
#include "support/VirtualPad.h"

using namespace engine;

namespace {

struct Pad {
  int deviceIndex = -1;
  SDL_Joystick* joystick = nullptr;
  std::vector<std::pair<Uint16, Uint16>> rumbles;
};

class GamepadTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetRegistry::RunAll();
    m_Dir = std::filesystem::temp_directory_path() / ("sumoroll-gamepad-" + std::to_string(::getpid()));
    m_Host.SetVideoDriverFactory(&CreateSdlVideoDriver);
    std::vector<std::string> args = {"sumoroll", "--offscreen", "--size", "200x120", "--assets", SUMOROLL_ASSET_DIR,
                                     "--data-dir", m_Dir.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(m_Host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    if (!m_Host.Boot()) GTEST_SKIP() << "EGL could not create any GL context here";
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "SDL's game controller support did not start";
  }
  void TearDown() override {
    for (Pad* pad : m_Pads) Detach(*pad);
    std::filesystem::remove_all(m_Dir);
  }

  void Attach(Pad& pad, const char* name) {
    SDL_VirtualJoystickDesc desc = VirtualPadDesc(name);
    desc.userdata = &pad;
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
      // SDL ends a rumble with a call of zeros when its time is up; only the knocks are kept.
      if (low != 0 || high != 0) static_cast<Pad*>(userdata)->rumbles.emplace_back(low, high);
      return 0;
    };
    pad.deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(pad.deviceIndex, 0) << SDL_GetError();
    // The test's own handle sets the pad's state; the driver opens the same device as a controller.
    pad.joystick = SDL_JoystickOpen(pad.deviceIndex);
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    m_Pads.push_back(&pad);
  }
  void Detach(Pad& pad) {
    if (!pad.joystick) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) m_Host.Frame();
  }
  Input& input() { return *m_Host.engine().system<Input>(); }

  std::filesystem::path m_Dir;
  Host m_Host;
  std::vector<Pad*> m_Pads;
  // The pads live as long as the fixture: TearDown detaches them, and SDL keeps their address.
  std::deque<Pad> m_PadStore;
  Pad& NewPad() { return m_PadStore.emplace_back(); }
};

TEST_F(GamepadTest, HotPluggedPadSteersPressesAndRumbles) {
  Pad& pad = NewPad();
  Attach(pad, "Test pad");
  Frames();
  SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  Frames();
  EXPECT_NEAR(input().GetAxis("Horizontal"), 1.f, 0.01f);
  EXPECT_NEAR(input().GetAxis("Vertical"), 1.f, 0.01f);  // stick up is the game's up

  struct ButtonCase {
    SDL_GameControllerButton button;
    Key key;
  };
  // A presses, B goes back, Start is its own key (the game pauses with it), the D-pad is the arrows.
  for (auto [button, key] : {ButtonCase{SDL_CONTROLLER_BUTTON_A, Key::Enter}, ButtonCase{SDL_CONTROLLER_BUTTON_START, Key::Start},
                             ButtonCase{SDL_CONTROLLER_BUTTON_B, Key::Escape}, ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
                             ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
                             ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
                             ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right}}) {
    SDL_JoystickSetVirtualButton(pad.joystick, button, SDL_PRESSED);
    Frames(1);
    EXPECT_TRUE(input().GetKey(key)) << button;
    EXPECT_EQ(input().GetKey(Key::Enter), key == Key::Enter) << button;
    SDL_JoystickSetVirtualButton(pad.joystick, button, SDL_RELEASED);
    Frames(1);
    EXPECT_FALSE(input().GetKey(key)) << button;
  }

  Handheld::Vibrate();
  ASSERT_EQ(pad.rumbles.size(), 1u);
  EXPECT_GT(pad.rumbles[0].first, 0);
  EXPECT_GT(pad.rumbles[0].second, 0);
}

TEST_F(GamepadTest, RemovedPadLetsGoAndTheNextOneTakesOver) {
  Pad& first = NewPad();
  Pad& second = NewPad();
  Attach(first, "First pad");
  Frames();
  Attach(second, "Second pad");
  Frames();
  SDL_JoystickSetVirtualAxis(first.joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(first.joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(second.joystick, SDL_CONTROLLER_AXIS_LEFTX, 16384);
  Frames();
  // Only the pad in use steers.
  EXPECT_NEAR(input().GetAxis("Horizontal"), -1.f, 0.01f);
  EXPECT_TRUE(input().GetKey(Key::Enter));

  Detach(first);
  Frames();
  EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), 0.f);
  EXPECT_FALSE(input().GetKey(Key::Enter));
  Handheld::Vibrate();
  EXPECT_TRUE(first.rumbles.empty());
  EXPECT_EQ(second.rumbles.size(), 1u);

  SDL_JoystickSetVirtualAxis(second.joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames();
  EXPECT_NEAR(input().GetAxis("Horizontal"), 1.f, 0.01f);

  Detach(second);
  Frames();
  EXPECT_FLOAT_EQ(input().GetAxis("Horizontal"), 0.f);
  Handheld::Vibrate();  // no pad: nothing to rumble, nothing fails
  EXPECT_EQ(second.rumbles.size(), 1u);
}

}  // namespace
