#include "engine/host/SdlVideoDriver.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/platform/Handheld.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WindowMode.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
constexpr const char* kTag = "Video";

Key MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_F11: return Key::F11;
    default: return Key::None;
  }
}

class SdlVideoDriver final : public VideoDriver {
 public:
  ~SdlVideoDriver() override { Close(); }

  bool Open(Engine& engine, const VideoOptions& options) override;
  void PumpEvents(Engine& engine) override;
  void Present() override;
  bool SaveScreenshot(const std::string& path) override;
  bool CurrentWindowState(WindowState& out) const override;
  void Close() override;

 private:
  bool CreateContext(bool gles);
  void UpdateSizes();
  void ToggleFullscreen();
  void SetFullscreen(bool on);
  void OpenController(int deviceIndex);
  void CloseController();
  void FeedControllerButton(Input* input, Uint8 button, bool down);
  void Rumble();
  void SetWindowIcon(Engine& engine);
  void RememberWindowedPlace();
  void EnsureCaptureTarget(int w, int h);

  Engine* m_Engine = nullptr;
  SDL_Window* m_Window = nullptr;
  SDL_GLContext m_Context = nullptr;
  SDL_GameController* m_Controller = nullptr;
  // Buttons held that count as Enter (A, Start), so Enter is up only when all are released.
  int m_EnterButtons = 0;
  bool m_SdlStarted = false;
  bool m_ControllersStarted = false;
  bool m_Offscreen = false;
  bool m_KeepFrames = true;
  bool m_Gles = false;
  bool m_Minimized = false;
  WindowState m_Windowed;  // the last windowed size and place
  int m_DrawW = 0, m_DrawH = 0;
  // The last presented frame, copied aside before the swap (the back buffer is undefined after).
  GLuint m_CaptureFbo = 0, m_CaptureColor = 0;
  int m_CaptureW = 0, m_CaptureH = 0;
  bool m_HaveFrame = false;
  std::chrono::steady_clock::time_point m_LastPresent{};
};

bool SdlVideoDriver::CreateContext(bool gles) {
  SDL_GL_ResetAttributes();
  if (gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  m_Context = SDL_GL_CreateContext(m_Window);
  if (!m_Context) return false;
  m_Gles = gles;
  return true;
}

bool SdlVideoDriver::Open(Engine& engine, const VideoOptions& options) {
  Close();
#if defined(__GLIBC__)
  // A drawn frame's heap memory comes and goes every frame (ours, and the GL driver's: the
  // software rasteriser bins each frame into fresh blocks). With glibc's default the top of the
  // heap went back to the kernel every few frames and was faulted in again on the next, about a
  // fifth of the frame's main-thread CPU under llvmpipe. Freed memory is kept for reuse instead.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  m_Offscreen = options.offscreen;
  m_KeepFrames = options.keepFrames;
  // The hint only applies before SDL's video starts, so it is set first.
  if (m_Offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // Touches arrive as finger events; SDL's synthetic mouse copies would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Gamepads keep reporting while the window is not focused (an offscreen window never is).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(kTag, std::string("Can not start SDL video: ") + SDL_GetError());
    return false;
  }
  m_SdlStarted = true;
  // Gamepads are welcome but not needed: without them the game still runs.
  m_ControllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!m_ControllersStarted) Debug::LogWarning(kTag, std::string("No gamepad support: ") + SDL_GetError());

  int w = std::max(64, options.width), h = std::max(64, options.height);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!m_Offscreen) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen && !m_Offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (options.positioned && !m_Offscreen) {
    // A remembered place only when it is still on a display (a monitor may have gone since).
    SDL_Rect want{options.x, options.y, w, h}, display, overlap;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_IntersectRect(&want, &display, &overlap) &&
          overlap.w >= 64 && overlap.h >= 64) {
        x = options.x;
        y = options.y;
        break;
      }
    }
  }
  m_Window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
  if (!m_Window) {
    Debug::LogError(kTag, std::string("Can not create the window: ") + SDL_GetError());
    Close();
    return false;
  }
  SetWindowIcon(engine);
  m_Windowed = WindowState{};
  m_Windowed.width = w;
  m_Windowed.height = h;
  if (!options.fullscreen) RememberWindowedPlace();
  bool preferEs = options.preferGles;
  if (!CreateContext(preferEs)) {
    std::string firstError = SDL_GetError();
    if (!CreateContext(!preferEs)) {
      Debug::LogError(kTag, std::string("Can not create an OpenGL 3.3 core context nor an OpenGL ES 3.0 one: ") +
                                firstError + "; " + SDL_GetError());
      Close();
      return false;
    }
  }
  SDL_GL_MakeCurrent(m_Window, m_Context);
  if (!m_Offscreen && SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
    Debug::LogWarning(kTag, std::string("Vsync is not available: ") + SDL_GetError());
  }
  Debug::Log(kTag, std::string("GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  m_Engine = &engine;
  if (auto* settings = engine.system<BuildSettings>(); settings && settings->Has("render.frameCap")) {
    RenderSettings::frameCap(static_cast<int>(settings->GetInt("render.frameCap", 60)));
  }
  Renderer* renderer = engine.system<Renderer>();
  if (!renderer) renderer = &engine.AddSystem<Renderer>();
  UpdateSizes();
  if (!renderer->InitGL(m_Gles)) {
    Debug::LogError(kTag, "The renderer could not start on this GL context");
    Close();
    return false;
  }
  renderer->SetDrawableSize(m_DrawW, m_DrawH);
  if (m_ControllersStarted) {
    for (int i = 0; i < SDL_NumJoysticks() && !m_Controller; ++i) OpenController(i);
  }
  // The device vibration the game asks for is the gamepad's rumble on a desktop.
  Handheld::SetVibrateHandler([this] { Rumble(); });
  // The settings page's fullscreen switch (a real window only).
  if (!m_Offscreen) {
    WindowMode::Install({[this] { return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; },
                         [this](bool on) { SetFullscreen(on); }});
  }
  m_LastPresent = std::chrono::steady_clock::now();
  return true;
}

void SdlVideoDriver::OpenController(int deviceIndex) {
  if (m_Controller || !SDL_IsGameController(deviceIndex)) return;
  m_Controller = SDL_GameControllerOpen(deviceIndex);
  if (m_Controller) {
    const char* name = SDL_GameControllerName(m_Controller);
    Debug::Log(kTag, std::string("Gamepad: ") + (name ? name : "unnamed"));
  }
}

void SdlVideoDriver::CloseController() {
  if (!m_Controller) return;
  SDL_GameControllerClose(m_Controller);
  m_Controller = nullptr;
  Input* input = m_Engine ? m_Engine->system<Input>() : nullptr;
  if (input) {
    // A pad pulled out while held must not leave the ball turning or a button pressed.
    input->FeedAxis("Horizontal", 0.f);
    input->FeedAxis("Vertical", 0.f);
    if (m_EnterButtons > 0) input->FeedKey(Key::Enter, false);
    for (Key k : {Key::Start, Key::Up, Key::Down, Key::Left, Key::Right}) input->FeedKey(k, false);
  }
  m_EnterButtons = 0;
}

void SdlVideoDriver::FeedControllerButton(Input* input, Uint8 button, bool down) {
  if (!input) return;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_START:
      // The game decides: a pause during a match, a press like Enter on the pages.
      input->FeedKey(Key::Start, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: input->FeedKey(Key::Up, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input->FeedKey(Key::Down, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input->FeedKey(Key::Left, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input->FeedKey(Key::Right, down); break;
    case SDL_CONTROLLER_BUTTON_A: {
      // A presses the page's button as Enter does.
      int before = m_EnterButtons;
      m_EnterButtons = std::max(0, m_EnterButtons + (down ? 1 : -1));
      if ((before == 0) != (m_EnterButtons == 0)) input->FeedKey(Key::Enter, m_EnterButtons > 0);
      break;
    }
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      input->FeedKey(Key::Escape, down);
      break;
    default:
      break;
  }
}

void SdlVideoDriver::Rumble() {
  if (!m_Controller) return;
  // A short knock, about as long as a phone's tap vibration.
  if (SDL_GameControllerRumble(m_Controller, 0x8000, 0xC000, 150) != 0) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      Debug::Log(kTag, std::string("This gamepad does not rumble: ") + SDL_GetError());
    }
  }
}

void SdlVideoDriver::RememberWindowedPlace() {
  if (!m_Window || m_Offscreen) return;
  Uint32 flags = SDL_GetWindowFlags(m_Window);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  SDL_GetWindowSize(m_Window, &m_Windowed.width, &m_Windowed.height);
  SDL_GetWindowPosition(m_Window, &m_Windowed.x, &m_Windowed.y);
  m_Windowed.positioned = true;
}

bool SdlVideoDriver::CurrentWindowState(WindowState& out) const {
  if (!m_Window || m_Offscreen) return false;
  out = m_Windowed;
  out.fullscreen = (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  out.frameCap = RenderSettings::frameCap();
  return true;
}

void SdlVideoDriver::SetWindowIcon(Engine& engine) {
  auto* resources = engine.system<Resources>();
  auto path = resources ? resources->Resolve("Icons/window", AssetKind::Sprite, true) : std::nullopt;
  SDL_Surface* icon = path ? IMG_Load(path->c_str()) : nullptr;
  if (!icon) {
    Debug::LogWarning(kTag, "No window icon (Icons/window in the assets)");
    return;
  }
  SDL_SetWindowIcon(m_Window, icon);
  SDL_FreeSurface(icon);
}

void SdlVideoDriver::UpdateSizes() {
  if (!m_Window) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_Window, &ww, &wh);
  SDL_GL_GetDrawableSize(m_Window, &m_DrawW, &m_DrawH);
  if (m_DrawW <= 0 || m_DrawH <= 0) {
    m_DrawW = ww;
    m_DrawH = wh;
  }
  if (m_Engine) {
    // Input positions are window points; the picture is drawn at the drawable's pixels.
    if (auto* input = m_Engine->system<Input>()) input->SetScreenSize(ww, wh);
    if (auto* renderer = m_Engine->system<Renderer>()) renderer->SetDrawableSize(m_DrawW, m_DrawH);
  }
}

void SdlVideoDriver::ToggleFullscreen() {
  if (!m_Window || m_Offscreen) return;
  SetFullscreen((SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
}

void SdlVideoDriver::SetFullscreen(bool on) {
  if (!m_Window || m_Offscreen) return;
  bool full = (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full == on) return;
  if (SDL_SetWindowFullscreen(m_Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(kTag, std::string("Can not switch fullscreen: ") + SDL_GetError());
  }
  UpdateSizes();
}

void SdlVideoDriver::PumpEvents(Engine& engine) {
  if (!m_Window) return;
  m_Engine = &engine;
  Input* input = engine.system<Input>();
  TextInput* text = engine.system<TextInput>();
  // The platform's text entry (and its on-screen keyboard on phones) is on only while a field
  // wants typed text.
  bool wantText = text && text->wantsTextInput();
  if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_Window, &ww, &wh);
  // SDL's y runs down from the top; the game's runs up from the bottom.
  auto toScreen = [&](float x, float y) { return Vector2(x, static_cast<float>(wh) - y); };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        engine.SendApplicationPause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.SendApplicationPause(false);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            engine.RequestQuit();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSizes();
            SDL_GetWindowSize(m_Window, &ww, &wh);
            RememberWindowedPlace();
            break;
          case SDL_WINDOWEVENT_MOVED:
            RememberWindowedPlace();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (input) input->ReleaseAll();
            engine.SendApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.SendApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!m_Minimized) {
              m_Minimized = true;
              if (input) input->ReleaseAll();
              engine.SendApplicationPause(true);
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_Minimized) {
              m_Minimized = false;
              engine.SendApplicationPause(false);
            }
            UpdateSizes();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (!input || ev.button.which == SDL_TOUCH_MOUSEID) break;
        int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                     : ev.button.button == SDL_BUTTON_MIDDLE                                       ? 2
                                                                                                   : -1;
        if (button >= 0) {
          input->FeedMouseButton(button, ev.type == SDL_MOUSEBUTTONDOWN,
                                 toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (input && ev.motion.which != SDL_TOUCH_MOUSEID) {
          input->FeedMouseMove(toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!input) break;
        TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
        // Finger positions are 0..1 of the window, top-down.
        Vector2 pos(ev.tfinger.x * static_cast<float>(ww), (1.f - ev.tfinger.y) * static_cast<float>(wh));
        // SDL finger ids are 64-bit; the game's are small non-negative numbers.
        int id = static_cast<int>(static_cast<uint64_t>(ev.tfinger.fingerId) & 0x7fffffff);
        input->FeedTouch(id, phase, pos);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = ev.type == SDL_KEYDOWN;
        SDL_Keycode code = ev.key.keysym.sym;
        bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        if (down && !ev.key.repeat && (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER)))) {
          ToggleFullscreen();
        }
        // Alt+Enter belongs to the window, not to the game's Enter.
        if (alt && down && (code == SDLK_RETURN || code == SDLK_KP_ENTER)) break;
        if (text && down && text->wantsTextInput()) {
          if (code == SDLK_BACKSPACE) text->FeedEditKey(EditKey::Backspace);
          if (code == SDLK_DELETE) text->FeedEditKey(EditKey::Delete);
          if (code == SDLK_RETURN || code == SDLK_KP_ENTER) text->FeedEditKey(EditKey::Return);
          if (code == SDLK_ESCAPE) text->FeedEditKey(EditKey::Escape);
        }
        Key k = MapKey(code);
        if (input && k != Key::None && !ev.key.repeat) input->FeedKey(k, down);
        break;
      }
      case SDL_TEXTINPUT:
        if (text) text->FeedText(ev.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenController(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (m_Controller &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controller)) == ev.cdevice.which) {
          CloseController();
          // Another pad still plugged in takes over.
          for (int i = 0; i < SDL_NumJoysticks() && !m_Controller; ++i) OpenController(i);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (m_Controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controller)) == ev.cbutton.which) {
          FeedControllerButton(input, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (input && m_Controller &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controller)) == ev.caxis.which) {
          float v = std::max(-1.f, static_cast<float>(ev.caxis.value) / 32767.f);
          if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) input->FeedAxis("Horizontal", v);
          // The stick's y grows downwards; the game's "Vertical" is up.
          if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) input->FeedAxis("Vertical", -v);
        }
        break;
      default:
        break;
    }
  }
}

void SdlVideoDriver::EnsureCaptureTarget(int w, int h) {
  if (m_CaptureFbo && m_CaptureW == w && m_CaptureH == h) return;
  if (!m_CaptureFbo) glGenFramebuffers(1, &m_CaptureFbo);
  if (!m_CaptureColor) glGenTextures(1, &m_CaptureColor);
  glBindTexture(GL_TEXTURE_2D, m_CaptureColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, m_CaptureFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_CaptureColor, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_CaptureW = w;
  m_CaptureH = h;
}

void SdlVideoDriver::Present() {
  if (!m_Window || !m_Context) return;
  if (m_KeepFrames && m_DrawW > 0 && m_DrawH > 0) {
    // A GPU-side copy of the finished frame, so a screenshot can be taken after the swap.
    EnsureCaptureTarget(m_DrawW, m_DrawH);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_CaptureFbo);
    glBlitFramebuffer(0, 0, m_DrawW, m_DrawH, 0, 0, m_DrawW, m_DrawH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (auto* renderer = m_Engine ? m_Engine->system<Renderer>() : nullptr) renderer->InvalidateFramebufferCache();
    m_HaveFrame = true;
  }
#ifndef __EMSCRIPTEN__
  if (!m_Offscreen) {
    // The battery-saving cap (30) on top of the host's 60. (In the browser, where sleeping
    // would spin, the host paces frames by the page's animation frames instead.)
    auto budget = std::chrono::duration<double>(1.0 / std::max(1, RenderSettings::frameCap()));
    auto elapsed = std::chrono::steady_clock::now() - m_LastPresent;
    if (elapsed < budget) std::this_thread::sleep_for(budget - elapsed);
  }
#endif
  // An offscreen surface's swap shows nothing and waits for nothing. A window's swap waits for
  // the frame; without the same wait here the software rasteriser queues frame after frame of
  // commands and vertex data (hundreds of MB over a match; the frame copy used to do the wait).
  if (m_Offscreen) glFinish();
  SDL_GL_SwapWindow(m_Window);
  m_LastPresent = std::chrono::steady_clock::now();
}

bool SdlVideoDriver::SaveScreenshot(const std::string& path) {
  if (!m_KeepFrames) {
    Debug::LogError(kTag, "This window keeps no frames (opened without keepFrames); no screenshot written to " + path);
    return false;
  }
  if (!m_Context || !m_HaveFrame) {
    Debug::LogError(kTag, "No frame has been drawn yet; no screenshot written to " + path);
    return false;
  }
  int w = m_CaptureW, h = m_CaptureH;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, m_CaptureFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (auto* renderer = m_Engine ? m_Engine->system<Renderer>() : nullptr) renderer->InvalidateFramebufferCache();
  // GL's rows run bottom-up; PNG's top-down.
  std::vector<unsigned char> flipped(pixels.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Debug::LogError(kTag, std::string("Can not make the screenshot image: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    Debug::LogError(kTag, "Can not write the screenshot " + path + ": " + IMG_GetError());
    return false;
  }
  Debug::Log(kTag, "Screenshot written to " + path);
  return true;
}

void SdlVideoDriver::Close() {
  if (m_Context) {
    SDL_GL_MakeCurrent(m_Window, m_Context);
    if (m_Engine) {
      if (auto* renderer = m_Engine->system<Renderer>()) renderer->ReleaseGL();
    }
    if (m_CaptureFbo) glDeleteFramebuffers(1, &m_CaptureFbo);
    if (m_CaptureColor) glDeleteTextures(1, &m_CaptureColor);
    m_CaptureFbo = m_CaptureColor = 0;
    m_CaptureW = m_CaptureH = 0;
    m_HaveFrame = false;
    SDL_GL_DeleteContext(m_Context);
    m_Context = nullptr;
  }
  CloseController();
  if (m_SdlStarted) Handheld::SetVibrateHandler(nullptr);
  if (m_Window && !m_Offscreen) WindowMode::Uninstall();
  if (m_Window) {
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
  }
  if (m_SdlStarted) {
    if (m_ControllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_ControllersStarted = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Only the last user of SDL shuts it down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    m_SdlStarted = false;
  }
  m_Engine = nullptr;
}

}  // namespace

std::unique_ptr<VideoDriver> CreateSdlVideoDriver() { return std::make_unique<SdlVideoDriver>(); }

}  // namespace engine
