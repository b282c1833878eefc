/*
 * Loads a PNG in stages, each of which can stop with a reason in `why`: a size-limited read, a
 * header check, then decoding through SDL_image. The header is checked before the decoder sees any
 * bytes, and the decoded surface must match it. `out` is filled only after the last check, so a
 * false return leaves it as it was.
 */
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

uint32_t BigEndian32(const std::string& b, size_t at) {
  // Going through uint8_t first stops a byte of 0x80 or more from being sign-extended over the
  // others. The caller makes sure that at + 3 is inside the string; bytes 0, 0, 1, 0 give 256.
  return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

bool ReadLimited(const std::string& file, std::string& out, std::string& why) {
  // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the type check on the open
  // descriptor then turns such files away.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxImageFileBytes) {
    why = "the file is larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MB";
    ::close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // If the file ends sooner than fstat reported, the zero bytes left from the resize are cut off.
  out.resize(done);
  return true;
}

}  // namespace

bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& why) {
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  // Signature, then the first chunk, which must be IHDR: length 13, "IHDR", width, height.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0) {
    why = "not a PNG image";
    return false;
  }
  if (BigEndian32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
    why = "damaged PNG header";
    return false;
  }
  const uint32_t w = BigEndian32(bytes, 16);
  const uint32_t h = BigEndian32(bytes, 20);
  // The side limit alone is not enough: 8192 x 8192 passes it but holds 67108864 pixels, above the
  // 16777216 allowed, while 8192 x 2048 just fits. The product is taken in 64 bits so that it
  // can't wrap.
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxImageSide) || h > static_cast<uint32_t>(kMaxImageSide) ||
      static_cast<int64_t>(w) * h > kMaxImagePixels) {
    why = "the image claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, above the limit of " +
          std::to_string(kMaxImageSide) + " a side and " + std::to_string(kMaxImagePixels) + " in all";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool LoadRgbaImage(const std::string& file, RgbaImage& out, std::string& why) {
  std::string bytes;
  if (!ReadLimited(file, bytes, why)) return false;
  int w = 0, h = 0;
  if (!ReadPngSize(bytes, w, h, why)) return false;
  // The stream reads straight from `bytes`, which must outlive the decoding. The file limit of 64
  // MB keeps the size within int, and the 1 passed to the loader makes it close the stream.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!rgba) {
    why = std::string("damaged image: ") + IMG_GetError();
    return false;
  }
  if (rgba->w != w || rgba->h != h) {  // the decoder must agree with the header it was checked by
    SDL_FreeSurface(rgba);
    why = "the decoded size differs from the header";
    return false;
  }
  out.width = w;
  out.height = h;
  const size_t row = static_cast<size_t>(w) * 4;
  out.pixels.resize(row * static_cast<size_t>(h));
  // Surface rows can be padded, with a pitch above width * 4, so rows are copied one at a time
  // into the tightly packed result.
  for (int y = 0; y < h; ++y) {
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), row,
                out.pixels.data() + static_cast<size_t>(y) * row);
  }
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace engine
