// Font: text measuring and a glyph atlas over SDL2_ttf (FreeType), for the UI's Text.
//
// One face serves every size (the game's CJK face, so Chinese and Latin share it). The face file
// is the setting "ui.font_path" (a file, or "file#index" for a face of a collection) when set and readable, else what fontconfig matches for
// "WenQuanYi Micro Hei", else its match for "sans-serif" (without fontconfig, as in the browser
// build, the shipped copy at Debian's path for that face); without any, text measures as empty and
// one error line says so. Measuring needs no GL; glyph pictures are made only when text is drawn
// and live in atlas pages (one byte a pixel, the coverage; drawn as white with that alpha) that
// the UI tints. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

/// Decodes UTF-8 into code points; each maximal bad subpart becomes one U+FFFD (engine/core/Utf8.h).
std::vector<char32_t> DecodeUtf8(std::string_view text);
/// Encodes one code point as UTF-8.
std::string EncodeUtf8(char32_t cp);
/// Removes the last code point of a UTF-8 string (a whole multi-byte sequence).
void PopUtf8(std::string& text);
/// Number of code points.
size_t Utf8Length(std::string_view text);

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextSettings {
  int fontSize = 14;
  float lineSpacing = 1.f;
  bool wrap = true;         // break lines at the width (spaces first; anywhere for CJK)
  float width = 0.f;        // wrapping width, canvas units (<=0: no wrapping)
  bool bold = false;
};

/// A glyph placed by layout: its pen position on its line (canvas units, x from the line's
/// start, baseline-independent: the glyph cell's top sits at the line top).
struct PlacedGlyph {
  char32_t cp;
  float x;
  int line;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<float> lineWidths;
  float lineHeight = 0.f;  // distance between line tops
  float cellHeight = 0.f;  // one glyph cell's height
  Vector2 size{0.f};       // widest line x all lines
};

/// Where a glyph's picture sits in an atlas page.
struct GlyphImage {
  Texture2D* page = nullptr;
  Vector2 uvMin{0.f}, uvMax{0.f};  // (0,0) bottom-left
  float width = 0.f, height = 0.f;  // pixels
};

class Font {
 public:
  /// The game's font (opened on first use). Never null; may be unusable (valid() false).
  static Font& Default();
  /// Forgets the default font and its atlas (tests, font setting changes).
  static void ResetDefault();

  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool valid() const { return m_Valid; }
  const std::string& path() const { return m_Path; }
  /// Different for every font made in this process: what was worked out with one font (glyph
  /// places, atlas pages) is known not to belong to a later one at the same address.
  uint64_t serial() const { return m_Serial; }

  /// Lines and pen positions of `text`; sizes in pixels of `fontSize` (canvas units).
  TextLayout Layout(std::string_view text, const TextSettings& settings);
  /// Width and height of the text laid out without wrapping.
  Vector2 Measure(std::string_view text, int fontSize);
  /// The picture of a glyph at a size (rasterised once, then kept); page null when none.
  GlyphImage Glyph(char32_t cp, int fontSize, bool bold = false);
  /// True when the face has a picture for `cp` (not the missing-glyph box).
  bool HasGlyph(char32_t cp);
  /// Copies glyphs drawn since the last call into their pages' textures (once per frame).
  void Flush();
  /// Atlas pages (for tests and statistics).
  size_t pageCount() const { return m_Pages.size(); }

  /// The file fontconfig names for a family pattern ("file#index" for a face of a collection
  /// other than the first), or "".
  static std::string FindFontFile(const std::string& family);

 private:
  struct Metrics {
    float advance = 0.f;
  };
  bool Use(int fontSize, bool bold);
  float Advance(char32_t cp, int fontSize, bool bold);
  struct Page;

  std::string m_Path;
  uint64_t m_Serial = 0;
  bool m_Valid = false;
  void* m_Font = nullptr;  // TTF_Font
  int m_CurrentSize = -1;
  bool m_CurrentBold = false;
  std::map<uint64_t, Metrics> m_Metrics;
  std::map<uint64_t, GlyphImage> m_Glyphs;
  std::vector<std::unique_ptr<Page>> m_Pages;
};

}  // namespace engine
