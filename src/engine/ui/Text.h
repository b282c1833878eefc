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

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  const std::string& text() const { return m_Text; }
  void text(std::string value) { m_Text = std::move(value); }
  int fontSize() const { return m_FontSize; }
  void fontSize(int v) { m_FontSize = v; }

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

  std::string m_Text;
  int m_FontSize = 14;
  bool m_Bold = false;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
  float m_LineSpacing = 1.f;
  bool m_SingleLine = false;
  bool m_ResizeTextForBestFit = false;
  int m_ResizeTextMinSize = 10;
  int m_ResizeTextMaxSize = 40;

 private:
  /// Top-left of the block and the lines shown, for a layout in rect `r`.
  float BlockTop(const TextLayout& l, const Rect& r, size_t& lines) const;
  float LineLeft(const TextLayout& l, const Rect& r, size_t line) const;
  TextSettings SettingsFor(int size, float width) const;
  int BestFitSize(const Rect& r);
};

}  // namespace engine
