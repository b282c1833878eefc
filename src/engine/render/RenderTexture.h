// RenderTexture: a picture a camera draws into (the page carousels and the chest show 3D
// models this way), with a depth buffer.
//
// Holds its size always; its GL framebuffer exists only while a GL context does (made by
// Create or on first use by the renderer, freed by Release, by the destructor, or when the
// context goes). Shared by the camera that draws into it and whatever shows it. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture {
 public:
  /// `width` x `height` pixels (clamped to 1..8192, logged), `depthBits` 0, 16 or 24.
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  int depth() const { return m_DepthBits; }

  /// Makes the framebuffer now; false without a GL context (it is then made on first use).
  bool Create();
  bool IsCreated() const { return m_Fbo != 0; }
  /// Frees the GL objects (the size stays; it can be created again).
  void Release();

  /// GL names for the renderer and UI drawing (0 until created).
  uint32_t framebufferId() const { return m_Fbo; }
  uint32_t colorTextureId() const { return m_Color; }

  /// RGBA8 pixels, rows bottom-up; empty when not created.
  std::vector<uint8_t> ReadPixels() const;

  /// Every live render texture (the renderer frees them all when the context goes).
  static const std::vector<RenderTexture*>& all();

 private:
  int m_Width, m_Height, m_DepthBits;
  uint32_t m_Fbo = 0, m_Color = 0, m_Depth = 0;
};

}  // namespace engine
