// Shared helpers of the render tests: an offscreen GL window around a fresh engine, and pixel
// checks with tolerances (no golden images).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/host/SdlVideoDriver.h"

namespace rendertest {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

/// True when every channel of `got` is within `tol` (0..255) of `want` (0..1 colour).
inline bool Near(const Rgba& got, float r, float g, float b, int tol = 6) {
  auto ch = [&](int v, float w) { return std::abs(v - static_cast<int>(std::lround(w * 255.f))) <= tol; };
  return ch(got.r, r) && ch(got.g, g) && ch(got.b, b);
}

inline std::string Str(const Rgba& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

/// A fresh engine with Input and an offscreen window of w x h. `ok` is false (and the test
/// should skip) only when no GL context can be made at all.
class OffscreenWindow {
 public:
  /// `gles`: ask for an OpenGL ES context first.
  OffscreenWindow(int w = 320, int h = 240, bool gles = false) {
    engine::ResetRegistry::RunAll();
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->AddSystem<engine::Input>().SetScreenSize(w, h);
    m_Driver = engine::CreateSdlVideoDriver();
    engine::VideoOptions vo;
    vo.offscreen = true;
    vo.width = w;
    vo.height = h;
    vo.preferGles = gles;
    engine::LogCapture quiet;
    ok = m_Driver->Open(*m_Engine, vo);
    if (!ok) {
      for (auto& line : quiet.Lines()) whyNot += line.text + "; ";
    }
  }
  ~OffscreenWindow() {
    m_Driver->Close();
    m_Engine.reset();
  }
  engine::Engine& engine() { return *m_Engine; }
  engine::VideoDriver& driver() { return *m_Driver; }
  engine::Renderer& renderer() { return *m_Engine->system<engine::Renderer>(); }
  engine::Input& input() { return *m_Engine->system<engine::Input>(); }

  /// Events, one frame and the read-back of the whole picture (before the swap).
  void Frame() {
    m_Driver->PumpEvents(*m_Engine);
    m_Engine->Frame(1.f / 60.f);
    m_Pixels = renderer().ReadPixels(0, 0, renderer().drawableWidth(), renderer().drawableHeight());
    m_Driver->Present();
  }
  /// Pixel at (x, y) of the last frame, origin bottom-left.
  Rgba At(int x, int y) const {
    int w = m_Engine->system<engine::Renderer>()->drawableWidth();
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    if (i + 3 >= m_Pixels.size()) return {};
    return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2], m_Pixels[i + 3]};
  }
  /// The last frame's RGBA rows, bottom-up.
  const std::vector<uint8_t>& pixels() const { return m_Pixels; }

  bool ok = false;
  std::string whyNot;

 private:
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::VideoDriver> m_Driver;
  std::vector<uint8_t> m_Pixels;
};

#define SKIP_WITHOUT_GL(win) \
  if (!(win).ok) GTEST_SKIP() << "EGL could not create any GL context here: " << (win).whyNot

}  // namespace rendertest
