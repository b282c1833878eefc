// Text: a UTF-8 string drawn in the game's font inside its rect.
//
// fontSize is in canvas units. Lines wrap at the rect's width (horizontalOverflow Wrap) or run
// past it (Overflow); lines below the rect are dropped when verticalOverflow is Truncate. With
// resizeTextForBestFit the size shrinks from resizeTextMaxSize (down to resizeTextMinSize) until
// the text fits. singleLine keeps it on one line whatever the width (best fit then shrinks it to
// the width). alignment places the block in the rect. Shadow and Outline on the same object
// add their copies. Main thread only.
#pragma once

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutVersion.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  // What the text measures (its preferred size feeds layout groups and size fitters): the
  // setters count each change (LayoutVersion); a new string counts only where a layout reads the
  // text's size (a size fitter on its object, a layout group on its parent), since scores and
  // timers change their strings every few frames.
  const std::string& text() const { return m_Text; }
  void text(std::string value);
  int fontSize() const { return m_FontSize; }
  void fontSize(int v) { LayoutVersion::Assign(m_FontSize, v); }
  bool bold() const { return m_Bold; }
  void bold(bool v) { LayoutVersion::Assign(m_Bold, v); }
  float lineSpacing() const { return m_LineSpacing; }
  void lineSpacing(float v) { LayoutVersion::Assign(m_LineSpacing, v); }
  bool singleLine() const { return m_SingleLine; }
  void singleLine(bool v) { LayoutVersion::Assign(m_SingleLine, v); }
  HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
  void horizontalOverflow(HorizontalWrapMode v) { LayoutVersion::Assign(m_HorizontalOverflow, v); }

  /// Size the text would take without wrapping (canvas units).
  float preferredWidth();
  /// Height of the text wrapped at the rect's current width.
  float preferredHeight();
  /// The size actually used last (best fit may pick a smaller one than fontSize).
  int usedFontSize();
  /// Lines and glyph pen positions as drawn now (best fit applied).
  TextLayout CurrentLayout();

  /// Where a caret after the last character goes, in this rect's local space: the top of the
  /// line (x, y) and the line's glyph height.
  Vector3 EndCaret();

  void Populate(std::vector<UiLocalQuad>& out) override;

  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
  bool m_ResizeTextForBestFit = false;
  int m_ResizeTextMinSize = 10;
  int m_ResizeTextMaxSize = 40;

 private:
  friend void RegisterUIComponents();
  std::string m_Text;
  int m_FontSize = 14;
  bool m_Bold = false;
  HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
  float m_LineSpacing = 1.f;
  bool m_SingleLine = false;

  /// Top-left of the block and the lines shown, for a layout in rect `r`.
  float BlockTop(const TextLayout& l, const Rect& r, size_t& lines) const;
  float LineLeft(const TextLayout& l, const Rect& r, size_t line) const;
  TextSettings SettingsFor(int size, float width) const;
  int BestFitSize(const Rect& r);
  void PlaceGlyphs(const Rect& r, float scale, std::vector<UiLocalQuad>& out);

  // The glyph quads of the last frame (colour aside) and everything they follow from: a label
  // that did not change is not laid out again every frame.
  struct Placed {
    std::string text;
    Rect rect;
    float scale = 0.f;
    uint64_t font = 0;
    int fontSize = 0, minSize = 0, maxSize = 0;
    bool bold = false, bestFit = false, singleLine = false;
    float lineSpacing = 0.f;
    HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical = VerticalWrapMode::Truncate;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool operator==(const Placed&) const = default;
  };
  // The last preferred width and height with what they were measured for: a layout pass asks
  // for them again at every pass, mostly of texts that did not change.
  struct Measure {
    std::string text;
    uint64_t font = 0;
    int fontSize = 0;
    float lineSpacing = 0.f, width = 0.f;
    bool wrap = false, bold = false, valid = false;
    float value = 0.f;
  };
  Measure m_PreferredWidth, m_PreferredHeight;
  float Measured(Measure& kept, const TextSettings& s, bool height);
  Placed m_PlacedFor;
  bool m_HasPlaced = false;
  std::vector<UiLocalQuad> m_Placed;
};

}  // namespace engine
