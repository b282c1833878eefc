// Texture2D: a picture made or changed in code (rendered text, generated icons), kept as pixels
// on the CPU and copied to the GPU when it is drawn after a change.
//
// Pixels are RGBA8, or for an alpha-only picture (glyph atlases) one byte each: coverage, drawn
// as white with that alpha, a quarter of the memory on both sides. Rows are stored top-down (row
// 0 is the top of the picture), as image files and text renderers give them. Works without GL
// (the pixels are kept; nothing is uploaded). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { Rgba8, Alpha8 };

class Texture2D {
 public:
  /// `width` x `height` transparent pixels (each clamped to 1..8192, logged).
  Texture2D(int width, int height, TextureFormat format = TextureFormat::Rgba8);
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  /// The picture of a sprite path (assets/Sprites/<path>.png), or null (logged). Its pixels are
  /// let go once they are on the GPU (pixels() is empty from then on; drawing a picture never
  /// reads them back) and read from the file again if the GL context has to be made anew.
  static std::shared_ptr<Texture2D> FromSprite(const std::string& path);

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  TextureFormat format() const { return m_Format; }
  int bytesPerPixel() const { return m_Format == TextureFormat::Alpha8 ? 1 : 4; }
  /// Top-down rows, width * height * bytesPerPixel() bytes (none for a sprite's picture once
  /// it is on the GPU).
  const std::vector<uint8_t>& pixels() const { return m_Pixels; }
  /// Replaces every pixel (a sprite's picture becomes the texture's own); a buffer of the wrong
  /// size is logged and ignored.
  void SetPixels(const std::vector<uint8_t>& rgba);
  /// Exchanges the pixels with `rgba` (same size) without copying: `rgba` gets the old ones.
  /// A buffer of the wrong size is logged and left alone (false).
  bool SwapPixels(std::vector<uint8_t>& rgba);
  /// The pixels to change in place without a copy (keep the size); call MarkChanged after, so
  /// the next Bind uploads them.
  std::vector<uint8_t>& EditPixels();
  void MarkChanged() { MarkRowsChanged(0, m_Height); }
  /// Only rows [first, first + count) (top-down) changed: the next Bind uploads just those.
  void MarkRowsChanged(int first, int count);
  /// Resizes (pixels become transparent).
  void Resize(int width, int height);

  uint64_t version() const { return m_Version; }
  /// GL texture name for the renderer; uploads the pixels when they changed. 0 without GL.
  uint32_t Bind();
  /// Frees the GL copy (the pixels stay; a sprite's are read from its file at the next Bind).
  void ReleaseGL();
  /// Every live texture (the renderer frees their GL copies when the context goes).
  static const std::vector<Texture2D*>& all();

 private:
  void Upload(int firstRow, int endRow);
  size_t byteSize() const;
  void EnsurePixels();

  int m_Width, m_Height;
  TextureFormat m_Format;
  std::vector<uint8_t> m_Pixels;
  int m_DirtyFirst = 0, m_DirtyEnd = 0;  // rows changed since the last upload
  std::string m_File;  // a sprite's image file: its pixels go after upload and come back from it
  uint64_t m_Version = 1;
  uint64_t m_Uploaded = 0;
  uint32_t m_Id = 0;
};

}  // namespace engine
