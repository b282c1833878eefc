/*
 * Measures a string, picks its font size and places its glyph quads inside the rect. SettingsFor
 * gives measuring, fitting and drawing the same layout rules, and BlockTop and LineLeft give the
 * glyphs and the caret the same alignment. Results are kept with the inputs they came from and
 * compared on the next call, so setters need not clear them. Colour stays out of the kept quads
 * and is applied as they are copied out.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

namespace engine {

TextSettings Text::SettingsFor(int size, float width) const {
  TextSettings s;
  s.fontSize = std::max(1, size);
  s.lineSpacing = m_LineSpacing;
  s.wrap = !m_SingleLine && m_HorizontalOverflow == HorizontalWrapMode::Wrap;
  s.width = width;
  s.bold = m_Bold;
  return s;
}

void Text::text(std::string value) {
  // Drawing needs no notice of a new string, as Populate compares it with the one it last placed;
  // only layout has to be told.
  if (value == m_Text) return;
  m_Text = std::move(value);
  // Only PreferredSizeOf reads the string, for a fitter's own object and a group's children; a
  // fitter or group added later, or the text moved under one, is a change of structure.
  const Transform* parent = transform()->parent();
  if (gameObject()->GetComponent<ContentSizeFitter>() ||
      (parent && parent->gameObject()->GetComponent<HorizontalOrVerticalLayoutGroup>())) {
    LayoutVersion::Bump();
  }
}

float Text::Measured(Measure& kept, const TextSettings& s, bool height) {
  Font& font = Font::Default();
  const uint64_t serial = font.serial();
  // Everything the measurement depends on is compared, including the font's serial. Each Measure
  // holds one result, so width and height use separate ones and do not evict each other.
  if (kept.valid && kept.font == serial && kept.text == m_Text && kept.fontSize == s.fontSize &&
      kept.lineSpacing == s.lineSpacing && kept.wrap == s.wrap && kept.width == s.width && kept.bold == s.bold) {
    return kept.value;
  }
  Vector2 size = font.Layout(m_Text, s).size;
  kept = {m_Text, serial, s.fontSize, s.lineSpacing, s.width, s.wrap, s.bold, true, height ? size.y : size.x};
  return kept.value;
}

float Text::preferredWidth() {
  TextSettings s = SettingsFor(m_FontSize, 0.f);
  s.wrap = false;
  return Measured(m_PreferredWidth, s, false);
}

float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  // The height depends on the rect's current width when wrapping, so the width has to be settled
  // first. It uses m_FontSize, not the best-fit size.
  float w = rt ? rt->rect().width : 0.f;
  return Measured(m_PreferredHeight, SettingsFor(m_FontSize, w), true);
}

int Text::BestFitSize(const Rect& r) {
  if (!m_ResizeTextForBestFit) return m_FontSize;
  // A maximum below the minimum pulls the minimum down: 20 and 10 give the range 10 to 10. Sizes
  // start at 1.
  int lo = std::max(1, std::min(m_ResizeTextMinSize, m_ResizeTextMaxSize));
  int hi = std::max(lo, m_ResizeTextMaxSize);
  Font& font = Font::Default();
  auto fits = [&](int size) {
    TextLayout l = font.Layout(m_Text, SettingsFor(size, r.width));
    return l.size.x <= r.width + 0.5f && l.size.y <= r.height + 0.5f;
  };
  if (fits(hi)) return hi;
  // Largest size that fits (the minimum when none does).
  while (lo < hi) {
    // Rounding up is needed for the loop to end: with lo 10 and hi 11, rounding down would test 10
    // again and again once it fits. The search expects that if a size fits, smaller ones do too.
    int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

int Text::usedFontSize() {
  RectTransform* rt = rectTransform();
  return rt ? BestFitSize(rt->rect()) : m_FontSize;
}

TextLayout Text::CurrentLayout() {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  return Font::Default().Layout(m_Text, SettingsFor(BestFitSize(r), r.width));
}

float Text::BlockTop(const TextLayout& l, const Rect& r, size_t& lines) const {
  int row = static_cast<int>(m_Alignment) / 3;  // 0 upper, 1 middle, 2 lower
  lines = std::max<size_t>(1, l.lineWidths.size());
  if (m_VerticalOverflow == VerticalWrapMode::Truncate && l.lineHeight > 0.f) {
    // Only whole lines inside the rect (at least the first, so short rects still show text).
    size_t fit = 1;
    while (fit < lines && l.lineHeight * static_cast<float>(fit) + l.cellHeight <= r.height + 0.5f) ++fit;
    lines = std::min(lines, fit);
  }
  // Lines advance by lineHeight and the last one takes a full cellHeight. With 20 and 24 in a rect
  // 50 high, two lines need 44 and three need 64, so Truncate keeps two; centred on y 0, the top
  // is 22. lines is at least 1, so the subtraction cannot wrap.
  float blockH = l.lineHeight * static_cast<float>(lines - 1) + l.cellHeight;
  return row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.yMin() + blockH;
}

float Text::LineLeft(const TextLayout& l, const Rect& r, size_t line) const {
  int col = static_cast<int>(m_Alignment) % 3;  // 0 left, 1 centre, 2 right
  float lw = line < l.lineWidths.size() ? l.lineWidths[line] : 0.f;
  return col == 0 ? r.xMin() : col == 1 ? r.center().x - lw * 0.5f : r.xMax() - lw;
}

Vector3 Text::EndCaret() {
  RectTransform* rt = rectTransform();
  if (!rt) return Vector3(0.f);
  Rect r = rt->rect();
  int size = BestFitSize(r);
  TextLayout l = Font::Default().Layout(m_Text, SettingsFor(size, r.width));
  if (l.lineWidths.empty()) {
    // No text: measure an empty line so the caret has the line's height.
    l = Font::Default().Layout(" ", SettingsFor(size, r.width));
    // The space's own width is dropped so that the caret stands exactly at the alignment point.
    if (!l.lineWidths.empty()) l.lineWidths[0] = 0.f;
  }
  size_t lines = 0;
  float top = BlockTop(l, r, lines);
  // The last visible line, so after truncation the caret stays inside the shown text.
  size_t last = lines - 1;
  float width = last < l.lineWidths.size() ? l.lineWidths[last] : 0.f;
  float x = LineLeft(l, r, last) + width;
  // x and y are the caret's top, and z carries its height rather than a depth.
  return {x, top - l.lineHeight * static_cast<float>(last), l.cellHeight};
}

void Text::Populate(std::vector<UiLocalQuad>& out) {
  RectTransform* rt = rectTransform();
  if (!rt || m_Text.empty()) return;
  Color c = finalColor();
  if (c.a <= 0.f) return;
  Rect r = rt->rect();
  float scale = 1.f;
  if (Canvas* cv = rt->canvas()) scale = cv->scaleFactor();
  // Holds every input PlaceGlyphs reads; a new one must be added here, or changing it would keep
  // showing the old quads. The serial is read before placing, so if placing changes it, the next
  // call places again.
  Placed key{m_Text,      r,           scale,         Font::Default().serial(), m_FontSize,  m_ResizeTextMinSize,
             m_ResizeTextMaxSize, m_Bold, m_ResizeTextForBestFit, m_SingleLine, m_LineSpacing, m_HorizontalOverflow,
             m_VerticalOverflow,  m_Alignment};
  if (!m_HasPlaced || !(key == m_PlacedFor)) {
    m_Placed.clear();
    PlaceGlyphs(r, scale, m_Placed);
    m_PlacedFor = std::move(key);
    m_HasPlaced = true;
  }
  for (const UiLocalQuad& q : m_Placed) {
    out.push_back(q);
    out.back().color = c;
  }
}

void Text::PlaceGlyphs(const Rect& r, float scale, std::vector<UiLocalQuad>& out) {
  int size = BestFitSize(r);
  Font& font = Font::Default();
  TextLayout l = font.Layout(m_Text, SettingsFor(size, r.width));
  if (l.lineWidths.empty()) return;
  size_t lines = 0;
  float top = BlockTop(l, r, lines);
  // Glyph pictures are made at the screen's pixel size so scaled canvases stay sharp.
  int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
  float inv = 1.f / scale;
  for (const PlacedGlyph& g : l.glyphs) {
    // Stopping at the first cut-off line relies on the glyphs being in line order.
    if (static_cast<size_t>(g.line) >= lines) break;
    GlyphImage img = font.Glyph(g.cp, pixelSize, m_Bold);
    if (!img.page) continue;
    float left = LineLeft(l, r, static_cast<size_t>(g.line));
    // Whole canvas units keep glyph edges sharp at scale 1.
    float x = std::round((left + g.x) * scale) * inv;
    // Positions are rounded in screen pixels, then brought back to canvas units: at scale 2, 10.3
    // becomes 20.6, rounds to 21 and gives 10.5.
    float y = std::round((top - l.lineHeight * static_cast<float>(g.line)) * scale) * inv;
    // The picture was made in screen pixels, so its size is divided by the scale to match the
    // position.
    img.width *= inv;
    img.height *= inv;
    UiLocalQuad q;
    // Corners run bottom-left, top-left, top-right, bottom-right, and the uv entries below must
    // keep that order. y is the line's top, so the quad hangs down from it.
    q.pos[0] = {x, y - img.height};
    q.pos[1] = {x, y};
    q.pos[2] = {x + img.width, y};
    q.pos[3] = {x + img.width, y - img.height};
    q.uv[0] = {img.uvMin.x, img.uvMin.y};
    q.uv[1] = {img.uvMin.x, img.uvMax.y};
    q.uv[2] = {img.uvMax.x, img.uvMax.y};
    q.uv[3] = {img.uvMax.x, img.uvMin.y};
    q.texture = img.page;
    out.push_back(q);
  }
}

}  // namespace engine
