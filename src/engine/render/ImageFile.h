// ImageFile: reads a sprite image (PNG) into top-row-first RGBA bytes, refusing what would not
// fit in memory before anything is decoded.
//
// The width and height come from the PNG header and are checked against kMaxImageSide and
// kMaxImagePixels first, so a small file whose header claims an enormous picture costs nothing.
// The file itself is read with a size limit and never opened blocking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kMaxImageSide = 8192;
/// 64 MB of RGBA: far above any sprite the game draws.
inline constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;
inline constexpr size_t kMaxImageFileBytes = size_t{64} << 20;

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes, first row at the top
};

/// Width and height from a PNG's header; false (with `why`) when `bytes` is not a PNG.
bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& why);

/// Decodes `file`. False with a reason in `why` (for the caller's log line) when the file can not
/// be read, is not a PNG, claims a size above the limits or is damaged.
bool LoadRgbaImage(const std::string& file, RgbaImage& out, std::string& why);

}  // namespace engine
