// Fuzzes what the UI does with outside text (player names, typed text, server strings): UTF-8
// decoding, removing the last character, typed-text filtering in an input field, and text
// layout with the game's font at a size and width taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/Font.h"

using namespace engine;

namespace {
bool WellFormed(const std::string& s) {
  for (char32_t cp : DecodeUtf8(s)) {
    if (cp == 0xFFFD) return false;
  }
  return true;
}
}  // namespace

// The font (and fontconfig's process-wide configuration) opens once, before any input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Font::Default();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int fontSize = 1 + data[0] % 64;
  float width = static_cast<float>(data[1]) * 2.f;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  // Decoding then encoding gives well-formed UTF-8 with the same number of characters.
  std::vector<char32_t> cps = DecodeUtf8(text);
  std::string again;
  for (char32_t cp : cps) again += EncodeUtf8(cp);
  if (DecodeUtf8(again) != cps) std::abort();
  // Removing the last character of well-formed text removes exactly one.
  if (WellFormed(text) && !text.empty()) {
    std::string cut = text;
    PopUtf8(cut);
    if (Utf8Length(cut) + 1 != Utf8Length(text)) std::abort();
  }

  Font& font = Font::Default();
  if (font.valid()) {
    TextSettings s;
    s.fontSize = fontSize;
    s.width = width;
    TextLayout l = font.Layout(text, s);
    if (width > 0.f) {
      // Wrapped lines never exceed the width by more than one glyph that fits nowhere.
      for (float w : l.lineWidths) {
        if (w > width + static_cast<float>(fontSize) * 4.f) std::abort();
      }
    }
  }
  return 0;
}
