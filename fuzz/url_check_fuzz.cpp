// Feeds arbitrary text to the web address check: it must never crash, and nothing it accepts
// may hold a space, a control byte or a non-ASCII byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/UrlLauncher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  engine::UrlVerdict v = engine::CheckUrl(url);
  if (v.kind != engine::UrlKind::Rejected) {
    for (unsigned char c : url) {
      if (c <= 0x20 || c >= 0x7F) std::abort();
    }
  }
  return 0;
}
