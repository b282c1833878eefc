// Texture2D: a picture made or changed in code (rendered text, generated icons), kept as RGBA8
// pixels on the CPU and copied to the GPU when it is drawn after a change.
//
// Rows are stored top-down (row 0 is the top of the picture), as image files and text
// renderers give them. Works without GL (the pixels are kept; nothing is uploaded). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
 public:
  /// `width` x `height` transparent pixels (each clamped to 1..8192, logged).
  Texture2D(int width, int height);
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  /// The picture of a sprite path (assets/Sprites/<path>.png), or null (logged).
  static std::shared_ptr<Texture2D> FromSprite(const std::string& path);

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  /// RGBA8, top-down rows, width * height * 4 bytes.
  const std::vector<uint8_t>& pixels() const { return m_Pixels; }
  /// Replaces every pixel; a buffer of the wrong size is logged and ignored.
  void SetPixels(const std::vector<uint8_t>& rgba);
  /// Exchanges the pixels with `rgba` (same size) without copying: `rgba` gets the old ones.
  /// A buffer of the wrong size is logged and left alone (false).
  bool SwapPixels(std::vector<uint8_t>& rgba);
  /// The pixels to change in place without a copy (keep the size); call MarkChanged after, so
  /// the next Bind uploads them.
  std::vector<uint8_t>& EditPixels() { return m_Pixels; }
  void MarkChanged() { ++m_Version; }
  /// Resizes (pixels become transparent).
  void Resize(int width, int height);

  uint64_t version() const { return m_Version; }
  /// GL texture name for the renderer; uploads the pixels when they changed. 0 without GL.
  uint32_t Bind();
  /// Frees the GL copy (the pixels stay).
  void ReleaseGL();
  /// Every live texture (the renderer frees their GL copies when the context goes).
  static const std::vector<Texture2D*>& all();

 private:
  int m_Width, m_Height;
  std::vector<uint8_t> m_Pixels;
  uint64_t m_Version = 1;
  uint64_t m_Uploaded = 0;
  uint32_t m_Id = 0;
};

}  // namespace engine
