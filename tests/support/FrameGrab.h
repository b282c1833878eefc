// FrameGrabAfterUi: reads the finished frame back (added after the UI pass, so it runs last), for
// picture tests that look at what a player sees: colours at points, and a PNG for people.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class FrameGrabAfterUi : public engine::EngineSystem {
 public:
  FrameGrabAfterUi(engine::Renderer& r, int width, int height) : m_Renderer(r), m_W(width), m_H(height) {}
  void Render() override { m_Pixels = m_Renderer.ReadPixels(0, 0, m_W, m_H); }
  /// Writes the last frame as a PNG (top row first); false when there is none.
  bool Save(const std::string& path) const {
    if (m_Pixels.size() < static_cast<size_t>(m_W) * m_H * 4) return false;
    std::vector<uint8_t> flipped(m_Pixels.size());
    size_t row = static_cast<size_t>(m_W) * 4;
    for (int y = 0; y < m_H; ++y) {
      std::copy_n(m_Pixels.data() + static_cast<size_t>(m_H - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), m_W, m_H, 32, m_W * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return rc == 0;
  }
  /// The colour at a screen point (pixels, origin bottom-left); black outside the frame.
  Rgb At(engine::Vector2 p) const {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= m_W || y >= m_H) return {};
    size_t i = (static_cast<size_t>(y) * m_W + static_cast<size_t>(x)) * 4;
    if (i + 3 >= m_Pixels.size()) return {};
    return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2]};
  }

 private:
  engine::Renderer& m_Renderer;
  int m_W, m_H;
  std::vector<uint8_t> m_Pixels;
};
