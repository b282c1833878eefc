/*
 * Opens one font face through SDL_ttf, lays out UTF-8 text with it and packs rasterised glyphs
 * into alpha pages. Layout decodes the text and places each code point by its cached advance; a
 * glyph's picture is made at its first request and kept with its place in the newest page. Both
 * paths first set the size and weight on the one shared TTF_Font, and both remember a failure as
 * an empty result. New glyphs change only a page's pixels and its dirty rows, so Flush has to run
 * after the Glyph calls and before the pages are drawn.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifdef SUMOROLL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr const char* kTag = "Font";
// One byte a pixel. The menu and the first match fill about a fifth of such a page in Chinese
// (a sixth in English); the height still takes the largest glyph (300 px) whole.
constexpr int kPageWidth = 1024, kPageHeight = 512;
constexpr int kMinSize = 1, kMaxSize = 300;

// Packs the cache key: weight in bit 0, size from bit 1, code point from bit 20. The size must be
// clamped before, as Advance and Glyph do: 300 << 1 is 600, far below bit 20, so fields can not
// overlap. 'A' (65) at size 14 in bold gives (65 << 20) + 28 + 1.
uint64_t Key(char32_t cp, int size, bool bold) {
  return (static_cast<uint64_t>(cp) << 20) | (static_cast<uint64_t>(size) << 1) | (bold ? 1u : 0u);
}

std::unique_ptr<Font>& DefaultSlot() {
  static std::unique_ptr<Font> font;
  return font;
}

/// Splits "file#index" (a face of a collection); plain paths are face 0.
void SplitFace(const std::string& path, std::string& file, long& index) {
  file = path;
  index = 0;
  auto hash = path.rfind('#');
  // The suffix counts as a face index only with one to three digits after the last '#': "a.ttc#2"
  // is face 2 of a.ttc, while "a#1234" and "a#b" stay whole file names.
  if (hash != std::string::npos && hash + 1 < path.size() && hash + 4 > path.size() - 1 &&
      path.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
    file = path.substr(0, hash);
    index = std::strtol(path.c_str() + hash + 1, nullptr, 10);
  }
}

// Tests the file alone, with any face suffix taken off; it does not tell whether the file is a
// font or has that face.
bool Readable(const std::string& path) {
  std::string file;
  long index = 0;
  SplitFace(path, file, index);
  std::ifstream f(file, std::ios::binary);
  return f.good();
}
}  // namespace

// [SECTION] UTF-8

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is enough room for any text.
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(utf8::NextCodePoint(s, pos));
  return out;
}

std::string EncodeUtf8(char32_t cp) {
  std::string o;
  utf8::AppendUtf8(o, cp);
  return o;
}

void PopUtf8(std::string& text) {
  if (text.empty()) return;
  size_t i = text.size() - 1;
  // Step back over continuation bytes (at most three) to the lead byte.
  int steps = 0;
  // A continuation byte has the form 10xxxxxx. For "a" plus a three-byte character the index goes
  // from 3 back to 1, the lead byte, and the erase leaves "a". The limit of three steps keeps a
  // run of stray continuation bytes from being removed in one go.
  while (i > 0 && steps < 3 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
    --i;
    ++steps;
  }
  text.erase(i);
}

size_t Utf8Length(std::string_view text) { return DecodeUtf8(text).size(); }

// [SECTION] Face

struct Font::Page {
  std::shared_ptr<Texture2D> texture;  // the glyphs are drawn straight into its pixels
  // The pen is where the next glyph's top-left pixel goes, starting one pixel in from the edges;
  // rowH is the tallest glyph of the current shelf.
  int penX = 1, penY = 1, rowH = 0;
  // First at the page's height and end at 0 make an empty range, so the min and max in Glyph work
  // from the first glyph on without a special case.
  int dirtyFirst = kPageHeight, dirtyEnd = 0;  // rows drawn into since the last Flush
};

#ifdef SUMOROLL_HAVE_FONTCONFIG

std::string Font::FindFontFile(const std::string& family) {
  // A configuration of our own, freed after the look-up: nothing of fontconfig stays behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return "";
  std::string result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pat) {
    FcConfigDestroy(config);
    return "";
  }
  // Both substitutions have to come before the match: they apply the configuration's rules and
  // fill in the defaults FcFontMatch relies on. The match is the closest font, so it can be of
  // another family than the one asked for.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pat, &res)) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // The string belongs to the matched pattern, so it is copied before the pattern is
      // destroyed.
      result = reinterpret_cast<const char*>(file);
      // A collection (.ttc) holds several faces: name the matched one as "file#index".
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && index > 0) {
        result += "#" + std::to_string(index);
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  FcConfigDestroy(config);
  return result;
}

#else

std::string Font::FindFontFile(const std::string& family) {
  // Without fontconfig (the browser build) the fonts we ship sit where Debian installs them.
  static const struct {
    const char* family;
    const char* file;
  } kShipped[] = {{"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}};
  for (const auto& f : kShipped) {
    // Returns the path without an index, which SplitFace reads as face 0. Any other family gets
    // "".
    if ((family == f.family || family == "sans-serif") && Readable(f.file)) return f.file;
  }
  return "";
}

#endif

Font& Font::Default() {
  auto& slot = DefaultSlot();
  if (!slot) {
    // The static runs its initialiser once, so the reset hook is registered a single time even
    // though the slot may be emptied and filled again.
    static bool registered = [] {
      ResetRegistry::Register("engine.ui.font", [] { Font::ResetDefault(); });
      return true;
    }();
    (void)registered;
    std::string path = BuildSettings::String("ui.font_path", "");
    if (!path.empty() && !Readable(path)) {
      Debug::LogWarning(kTag, "The font in ui.font_path can not be read: " + path + "; using the system's");
      path.clear();
    }
    if (path.empty()) path = FindFontFile("WenQuanYi Micro Hei");
    if (path.empty()) path = FindFontFile("sans-serif");
    // A Font is made even from an empty path: it logs the error once and stays invalid, and
    // callers still get a usable reference instead of a null to check.
    slot = std::make_unique<Font>(path);
  }
  return *slot;
}

// Destroys the font with its pages. References from Default() and the page pointers in GlyphImage
// must not be kept across this call; the next Default() makes a font with a new serial.
void Font::ResetDefault() { DefaultSlot().reset(); }

Font::Font(const std::string& path) : m_Path(path) {
  static uint64_t made = 0;
  // Counts from 1, so 0 is never the serial of a font.
  m_Serial = ++made;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Debug::LogError(kTag, std::string("The text library does not start: ") + TTF_GetError());
    return;
  }
  if (path.empty()) {
    Debug::LogError(kTag, "No font found (set ui.font_path or install fonts-wqy-microhei): texts stay empty");
    return;
  }
  // "file#index" picks a face of a collection.
  std::string file;
  long index = 0;
  SplitFace(path, file, index);
  m_Font = TTF_OpenFontIndex(file.c_str(), 16, index);
  if (!m_Font) {
    Debug::LogError(kTag, "Can not open the font " + path + ": " + TTF_GetError());
    return;
  }
  // Records the size the face was opened with, so that Use does not set it again. m_Valid is set
  // last: each early return above leaves the font unusable but safe to call.
  m_CurrentSize = 16;
  m_Valid = true;
}

Font::~Font() {
  if (m_Font) TTF_CloseFont(static_cast<TTF_Font*>(m_Font));
}

// Brings the shared face to a size and weight. It has to come before metrics are read or a glyph
// is rendered, because the face keeps whatever the previous caller set. On a failed size change
// m_CurrentSize stays as it was, so the next call tries again.
bool Font::Use(int fontSize, bool bold) {
  if (!m_Valid) return false;
  fontSize = std::clamp(fontSize, kMinSize, kMaxSize);
  auto* f = static_cast<TTF_Font*>(m_Font);
  if (fontSize != m_CurrentSize) {
    if (TTF_SetFontSize(f, fontSize) != 0) return false;
    m_CurrentSize = fontSize;
  }
  if (bold != m_CurrentBold) {
    TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    m_CurrentBold = bold;
  }
  return true;
}

float Font::Advance(char32_t cp, int fontSize, bool bold) {
  fontSize = std::clamp(fontSize, kMinSize, kMaxSize);
  uint64_t key = Key(cp, fontSize, bold);
  if (auto it = m_Metrics.find(key); it != m_Metrics.end()) return it->second.advance;
  Metrics m;
  if (Use(fontSize, bold)) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(static_cast<TTF_Font*>(m_Font), static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) {
      m.advance = static_cast<float>(adv);
    }
  }
  // A failed look-up is stored as well, with advance 0, so it is not repeated for each layout.
  m_Metrics[key] = m;
  return m.advance;
}

bool Font::HasGlyph(char32_t cp) {
  return m_Valid && TTF_GlyphIsProvided32(static_cast<TTF_Font*>(m_Font), static_cast<Uint32>(cp)) != 0;
}

// [SECTION] Layout

TextLayout Font::Layout(std::string_view text, const TextSettings& s) {
  TextLayout out;
  // Sets the face before the heights are read, as they depend on the current size. An unusable
  // font returns an empty layout with no lines at all.
  if (!Use(s.fontSize, s.bold)) return out;
  auto* f = static_cast<TTF_Font*>(m_Font);
  out.cellHeight = static_cast<float>(TTF_FontHeight(f));
  out.lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * (s.lineSpacing > 0.f ? s.lineSpacing : 1.f);
  std::vector<char32_t> cps = DecodeUtf8(text);
  bool wrap = s.wrap && s.width > 0.f;

  int line = 0;
  float x = 0.f;
  size_t lineStart = out.glyphs.size();
  auto isBreakable = [](char32_t c) {
    // CJK ideographs, kana, hangul and full-width forms may break anywhere.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
  };
  // Closes the current line: stores its width, then moves the pen and lineStart to the next one.
  // Spaces inside a line still count, through the x of the glyph after them.
  auto endLine = [&] {
    float w = 0.f;
    for (size_t i = lineStart; i < out.glyphs.size(); ++i) {
      const PlacedGlyph& g = out.glyphs[i];
      if (g.cp == U' ') continue;  // trailing spaces do not widen a line
      w = std::max(w, g.x + Advance(g.cp, s.fontSize, s.bold));
    }
    out.lineWidths.push_back(w);
    ++line;
    x = 0.f;
    lineStart = out.glyphs.size();
  };
  for (char32_t cp : cps) {
    // Dropping '\r' makes "\r\n" a single line break.
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      endLine();
      continue;
    }
    if (cp == U'\t') cp = U' ';
    float adv = Advance(cp, s.fontSize, s.bold);
    // The 0.01 absorbs float rounding, so text fits a width equal to its own measure. A line must
    // hold a glyph before it can wrap, so one wider than the width gets a line to itself. A space
    // never wraps; it hangs over the edge.
    if (wrap && x + adv > s.width + 0.01f && out.glyphs.size() > lineStart && cp != U' ') {
      // Break after the last space of this line if there is one (and the break is not for CJK).
      size_t breakAt = out.glyphs.size();
      if (!isBreakable(cp)) {
        // Looks back for the last place to break. With glyphs 10 wide and width 50, "aa bbbb"
        // overflows at the third b: the break falls after the space, two b's are carried to x 0
        // and 10, and the third lands at 20. With no such place breakAt stays at the end and the
        // word is cut here.
        for (size_t i = out.glyphs.size(); i > lineStart; --i) {
          char32_t prev = out.glyphs[i - 1].cp;
          if (prev == U' ' || isBreakable(prev)) {
            breakAt = i;
            break;
          }
        }
      }
      std::vector<PlacedGlyph> carry(out.glyphs.begin() + static_cast<std::ptrdiff_t>(breakAt), out.glyphs.end());
      out.glyphs.resize(breakAt);
      // The carried glyphs are cut off before this call, so the stored width covers only what
      // stays; line and x then hold the new line's values for the loop below.
      endLine();
      for (PlacedGlyph g : carry) {
        g.line = line;
        g.x = x;
        x += Advance(g.cp, s.fontSize, s.bold);
        out.glyphs.push_back(g);
      }
    }
    out.glyphs.push_back({cp, x, line});
    x += adv;
  }
  // Closes the last line, so a text ending in '\n' has an empty line after it.
  endLine();
  float widest = 0.f;
  for (float w : out.lineWidths) widest = std::max(widest, w);
  size_t lines = out.lineWidths.size();
  out.size = {widest, lines == 0 ? 0.f : out.lineHeight * static_cast<float>(lines - 1) + out.cellHeight};
  if (text.empty()) out.size = {0.f, 0.f};
  return out;
}

Vector2 Font::Measure(std::string_view text, int fontSize) {
  TextSettings s;
  s.fontSize = fontSize;
  s.wrap = false;
  return Layout(text, s).size;
}

// [SECTION] Atlas

GlyphImage Font::Glyph(char32_t cp, int fontSize, bool bold) {
  fontSize = std::clamp(fontSize, kMinSize, kMaxSize);
  uint64_t key = Key(cp, fontSize, bold);
  if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) return it->second;
  GlyphImage img;
  if (cp == U' ' || !Use(fontSize, bold)) {
    // Stored with a null page, so spaces and glyphs that can not be made are not tried again.
    m_Glyphs[key] = img;
    return img;
  }
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(static_cast<TTF_Font*>(m_Font), static_cast<Uint32>(cp), white);
  // RGBA32 has its bytes in the order R, G, B, A on every platform, so the coverage is always byte
  // 3 of a pixel.
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  // The 2 is a pixel of margin on both sides, so a glyph may be at most 1022 by 510.
  if (!s || s->w <= 0 || s->h <= 0 || s->w + 2 > kPageWidth || s->h + 2 > kPageHeight) {
    if (s) SDL_FreeSurface(s);
    m_Glyphs[key] = img;
    return img;
  }
  // Shelf packing; a full page starts a new one.
  Page* page = m_Pages.empty() ? nullptr : m_Pages.back().get();
  // Besides testing, this moves the pen to a new shelf when the row is full: at penX 1000 a glyph
  // 30 wide would end past 1024, so with penY 1 and rowH 20 it goes to x 1, y 22. Only the newest
  // page is tried; room left in older ones is not used.
  auto fits = [&](Page* p) {
    if (p->penX + s->w + 1 > kPageWidth) {
      p->penX = 1;
      p->penY += p->rowH + 1;
      p->rowH = 0;
    }
    return p->penY + s->h + 1 <= kPageHeight;
  };
  if (!page || !fits(page)) {
    auto p = std::make_unique<Page>();
    // Coverage only: the UI draws an alpha page as white with that alpha.
    p->texture = std::make_shared<Texture2D>(kPageWidth, kPageHeight, TextureFormat::Alpha8);
    m_Pages.push_back(std::move(p));
    page = m_Pages.back().get();
  }
  std::vector<uint8_t>& pixels = page->texture->EditPixels();
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are found by the pitch, since SDL may pad them beyond four bytes a pixel.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    for (int x = 0; x < s->w; ++x) {
      size_t dst = static_cast<size_t>(page->penY + y) * kPageWidth + static_cast<size_t>(page->penX + x);
      pixels[dst] = row[static_cast<size_t>(x) * 4 + 3];
    }
  }
  SDL_UnlockSurface(s);
  // Rows are top-down in the page; uv v runs bottom-up.
  const float invW = 1.f / static_cast<float>(kPageWidth), invH = 1.f / static_cast<float>(kPageHeight);
  // Pages are only added while the font lives, so the pointer kept in m_Glyphs stays good until
  // the font is destroyed.
  img.page = page->texture.get();
  img.width = static_cast<float>(s->w);
  img.height = static_cast<float>(s->h);
  // A glyph 20 high at penY 1 spans v from 1 - 21/512 to 1 - 1/512.
  img.uvMin = {static_cast<float>(page->penX) * invW, 1.f - static_cast<float>(page->penY + s->h) * invH};
  img.uvMax = {static_cast<float>(page->penX + s->w) * invW, 1.f - static_cast<float>(page->penY) * invH};
  page->penX += s->w + 1;
  page->rowH = std::max(page->rowH, s->h);
  page->dirtyFirst = std::min(page->dirtyFirst, page->penY);
  page->dirtyEnd = std::max(page->dirtyEnd, page->penY + s->h);
  SDL_FreeSurface(s);
  m_Glyphs[key] = img;
  return img;
}

void Font::Flush() {
  for (auto& p : m_Pages) {
    // Skips pages without new glyphs. The range is one span from the lowest to the highest row
    // touched, so rows between two glyphs go along.
    if (p->dirtyFirst >= p->dirtyEnd) continue;
    p->texture->MarkRowsChanged(p->dirtyFirst, p->dirtyEnd - p->dirtyFirst);
    p->dirtyFirst = kPageHeight;
    p->dirtyEnd = 0;
  }
}

}  // namespace engine
