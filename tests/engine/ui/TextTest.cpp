// Text measuring and layout with the game's font: Latin and Chinese, wrapping, best fit,
// alignment, and input that is not valid UTF-8.
#include "UiTestUtil.h"

#include <functional>

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// Needs a real font, because the expectations come from measured glyphs. A skip raised in SetUp
// keeps the test body from running.
class TextLayoutTest : public UiFixture {
 protected:
  void SetUp() override {
    if (!Font::Default().valid()) GTEST_SKIP() << "no font on this machine (install fonts-wqy-microhei)";
  }
  Text* MakeText(const std::string& s, Vector2 size, int fontSize = 20) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* t = MakeRect("Label", canvas, {0, 0}, size)->AddComponent<Text>();
    t->text(s);
    t->fontSize(fontSize);
    return t;
  }
};

TEST_F(TextLayoutTest, LatinAndChineseMeasureByTheirGlyphs) {
  Font& f = Font::Default();
  EXPECT_TRUE(f.HasGlyph(U'A'));
  EXPECT_TRUE(f.HasGlyph(U'中')) << "the CJK face is used: " << f.path();
  // Repeating one letter gives a width that can be predicted without knowing the font; the
  // tolerance of one pixel leaves room for rounding.
  Vector2 one = f.Measure("W", 20), three = f.Measure("WWW", 20);
  EXPECT_GT(one.x, 5.f);
  EXPECT_NEAR(three.x, one.x * 3.f, 1.f);
  // A Chinese ideograph is about a square em; four of them four ems.
  Vector2 han = f.Measure("开始游戏", 20);
  // Four ems at size 20 are 80 pixels.
  EXPECT_NEAR(han.x, 80.f, 8.f);
  EXPECT_EQ(han.y, one.y) << "one line either way";
  // Bigger text, bigger box; two lines, taller box.
  EXPECT_GT(f.Measure("WWW", 40).x, three.x * 1.8f);
  EXPECT_GT(f.Measure("W\nW", 20).y, one.y * 1.8f);
  // An empty string measures zero in height as well, not one empty line.
  EXPECT_EQ(f.Measure("", 20), Vector2(0.f));
}

TEST_F(TextLayoutTest, WrapsAtSpacesForLatinAndAnywhereForChinese) {
  Font& f = Font::Default();
  TextSettings s;
  s.fontSize = 20;
  s.width = f.Measure("hello world", 20).x - 1.f;  // one pixel too narrow for both words
  TextLayout latin = f.Layout("hello world", s);
  ASSERT_EQ(latin.lineWidths.size(), 2u);
  // The first line is as wide as "hello" alone, so the space at the break is not counted in its
  // width.
  EXPECT_NEAR(latin.lineWidths[0], f.Measure("hello", 20).x, 0.5f) << "broken at the space";
  EXPECT_NEAR(latin.lineWidths[1], f.Measure("world", 20).x, 0.5f);

  // At size 20 two ideographs take about 40 of the 50 pixels and a third does not fit, so five
  // characters break as 2, 2 and 1.
  s.width = 50.f;  // two and a half ideographs
  TextLayout han = f.Layout("一二三四五", s);
  ASSERT_EQ(han.lineWidths.size(), 3u);
  for (float w : han.lineWidths) EXPECT_LE(w, 50.f);
  // A single word longer than the line breaks inside it rather than overflowing.
  s.width = 30.f;
  for (float w : f.Layout("abcdefghij", s).lineWidths) EXPECT_LE(w, 30.5f);
}

// With best fit on, the size is chosen between the minimum and maximum, and the label's own
// fontSize of 20 is no bound: the same text uses less in a small rect and 40 in a large one.
TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
  Text* t = MakeText("Tap to start the match", {120, 30}, 20);
  t->m_ResizeTextForBestFit = true;
  t->m_ResizeTextMinSize = 6;
  t->m_ResizeTextMaxSize = 40;
  int size = t->usedFontSize();
  EXPECT_LT(size, 20);
  EXPECT_GE(size, 6);
  TextLayout l = t->CurrentLayout();
  EXPECT_LE(l.size.x, 120.5f);
  EXPECT_LE(l.size.y, 30.5f);
  // One size up would not fit.
  TextSettings s;
  // Laying the text out by hand one size larger, at the same width, shows that the chosen size is
  // the largest that fits and not merely one that does.
  s.fontSize = size + 1;
  s.width = 120.f;
  Vector2 bigger = Font::Default().Layout(t->text(), s).size;
  EXPECT_TRUE(bigger.x > 120.5f || bigger.y > 30.5f);
  // A rect with room gets the largest size.
  static_cast<RectTransform*>(t->transform())->sizeDelta({2000, 200});
  EXPECT_EQ(t->usedFontSize(), 40);
}

TEST_F(TextLayoutTest, KeptPreferredSizesFollowEveryChangeTheyAreMeasuredBy) {
  // A text keeps its last preferred width and height; each row changes one thing they are
  // measured by, and both must then be what the font measures now (and the row must move one
  // of them, else it proves nothing).
  Text* t = MakeText("roll the ball over the edge", {120, 30}, 18);
  auto rt = [&] { return static_cast<RectTransform*>(t->transform()); };
  // Works out the expected pair straight from the font. The preferred width is that of the
  // unwrapped text; the height is that of the text wrapped in the rect's present width, unless
  // single line or overflow turns wrapping off.
  auto measured = [&] {
    TextSettings s;
    s.fontSize = t->fontSize();
    s.lineSpacing = t->lineSpacing();
    s.bold = t->bold();
    s.wrap = false;
    const float w = Font::Default().Layout(t->text(), s).size.x;
    s.wrap = !t->singleLine() && t->horizontalOverflow() == HorizontalWrapMode::Wrap;
    s.width = rt()->rect().width;
    return Vector2(w, Font::Default().Layout(t->text(), s).size.y);
  };
  // The rows build on each other: the text stays bold at size 24 once set, and "wrapping back on"
  // changes something only because "single line" came just before it. Reordering or removing a row
  // can leave another with nothing to change.
  const struct {
    const char* what;
    std::function<void()> change;
  } rows[] = {
      {"string", [&] { t->text("roll the ball over the edge of the stage"); }},
      {"font size", [&] { t->fontSize(24); }},
      {"bold", [&] { t->bold(true); }},
      {"line spacing", [&] { t->lineSpacing(1.5f); }},
      {"single line", [&] { t->singleLine(true); }},
      {"wrapping back on", [&] { t->singleLine(false); }},
      {"overflow", [&] { t->horizontalOverflow(HorizontalWrapMode::Overflow); }},
      {"wrapping again", [&] { t->horizontalOverflow(HorizontalWrapMode::Wrap); }},
      {"rect width", [&] { rt()->sizeDelta({60, 30}); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // This read has to come before the change. It fills the kept sizes, so a change that failed to
    // drop them would return the old values below.
    const Vector2 before(t->preferredWidth(), t->preferredHeight());
    EXPECT_EQ(before, Vector2(t->preferredWidth(), t->preferredHeight())) << "asked again, the same answer";
    row.change();
    const Vector2 now(t->preferredWidth(), t->preferredHeight());
    EXPECT_EQ(now, measured());
    // The pair is compared as a whole because some rows move only one part: a narrower rect
    // changes the wrapped height but not the preferred width.
    EXPECT_NE(now, before);
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesGlyphsInTheRect) {
  Text* t = MakeText("Hi", {200, 100}, 20);
  // Returns the left edge and the top edge of the glyphs for one alignment, in the rect's own
  // coordinates, which run from (-100,-50) to (100,50). pos[0] is a quad's lower-left corner and
  // pos[1] its upper-left. With no quads the starting values of 1e9 and -1e9 remain and fail the
  // checks.
  auto xs = [&](TextAnchor a) {
    t->m_Alignment = a;
    std::vector<UiLocalQuad> q;
    t->Populate(q);
    float minX = 1e9f, maxY = -1e9f;
    for (auto& quad : q) {
      minX = std::min(minX, quad.pos[0].x);
      maxY = std::max(maxY, quad.pos[1].y);
    }
    return std::pair<float, float>(minX, maxY);
  };
  auto [leftX, topY] = xs(TextAnchor::UpperLeft);
  auto [centreX, midY] = xs(TextAnchor::MiddleCenter);
  auto [rightX, lowY] = xs(TextAnchor::LowerRight);
  EXPECT_NEAR(leftX, -100.f, 3.f);
  EXPECT_NEAR(topY, 50.f, 1.f);
  EXPECT_GT(centreX, leftX + 50.f);
  EXPECT_GT(rightX, centreX + 50.f);
  EXPECT_LT(midY, topY);
  EXPECT_LT(lowY, midY);
}

TEST(Utf8Test, BrokenBytesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string want;
  };
  // A valid but unfinished sequence becomes one replacement character: E4 B8 gives one. Where the
  // second byte is not allowed after the first, each byte is replaced by itself: ED A0 80 gives
  // three and F4 90 80 80 four. Some literals are split in two because a hex escape takes in as
  // many hex digits as follow, so "\xC3a" would not be C3 and then a letter.
  const Case cases[] = {
      {"ascii", "ab", U"ab"},
      {"chinese", "\xE4\xB8\xAD", U"中"},
      {"emoji (4 bytes)", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"cut sequence", "a\xE4\xB8", U"a\uFFFD"},
      {"cut sequences between letters", "a\xE4\xB8" "b\xF0\x9F\x98" "c", U"a\uFFFDb\uFFFDc"},
      {"lead byte then a letter", "\xC3" "a", U"\uFFFDa"},
      {"bytes that start nothing", "\xC1\xF5\xFF", U"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"stray continuation", "\x80z", U"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got = DecodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.want) << c.name;
  }
  std::string s = "名字a中";
  // PopUtf8 removes one whole character, not one byte: first three bytes, then the single byte of
  // the letter, then three again.
  PopUtf8(s);
  EXPECT_EQ(s, "名字a");
  PopUtf8(s);
  PopUtf8(s);
  EXPECT_EQ(s, "名");
  EXPECT_EQ(EncodeUtf8(U'中') + EncodeUtf8(U'\U0001F600'), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

}  // namespace

namespace {

TEST(FontFileTest, TheSettingWinsAndABadOneFallsBackToTheSystemFont) {
  ResetRegistry::RunAll();
  {
    Engine e;
    auto& settings = e.AddSystem<BuildSettings>();
    std::string system = Font::FindFontFile("WenQuanYi Micro Hei");
    if (system.empty()) GTEST_SKIP() << "fontconfig knows no CJK face here";
    // The collection's second face, named through the setting.
    std::string file = system.substr(0, system.find('#'));
    settings.Set("ui.font_path", file + "#1");
    // The default font is kept once made, so a new setting counts only after a reset.
    Font::ResetDefault();
    EXPECT_EQ(Font::Default().path(), file + "#1");
    EXPECT_TRUE(Font::Default().valid());
    // Starts after the valid setting was used, so the single line expected below can only come
    // from the bad path.
    LogCapture capture;
    settings.Set("ui.font_path", "/no/such/font.ttf");
    Font::ResetDefault();
    EXPECT_EQ(Font::Default().path(), system);
    EXPECT_TRUE(Font::Default().valid());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find("ui.font_path"), std::string::npos);
  }
  // Runs once the engine and its settings are gone, so that tests after this one do not go on with
  // a font made from them.
  Font::ResetDefault();
}

}  // namespace
