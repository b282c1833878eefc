/*
 * Checks the flat XML reader in three ways: against hand-written rows, against a second scanner on
 * random input, and through its typed getters and resource loading. For the first two, the
 * reader's rows are copied into maps so that results compare with ==. The random test finds
 * differences between the scanners, while the table pins what both must return, since agreement
 * alone would let a shared mistake pass.
 */
#include "data/SimpleXml.h"

#include <gtest/gtest.h>

#include <random>

#include "DataTestFixture.h"
#include "ReferenceFlatScan.h"
#include "engine/core/Log.h"

namespace {

using Rows = std::vector<reference::Row>;

// Copies the rows into owning strings. Because they land in a map, the order of attributes within
// a row plays no part in a comparison.
Rows RowsOf(const SimpleXml& xml) {
  Rows out;
  for (int i = 0; i < xml.GetNodeCount(); ++i) {
    reference::Row row;
    for (const auto& [k, v] : xml.GetRow(i)) row[std::string(k)] = std::string(v);
    out.push_back(row);
  }
  return out;
}

Rows Scan(std::string_view text) {
  SimpleXml xml;
  xml.ParseText(text);
  return RowsOf(xml);
}

struct FlatCase {
  const char* name;
  const char* text;
  // An empty list means no rows at all, while {reference::Row{}} means one row without attributes;
  // the two are different results.
  Rows expected;
};

// With x="1>2" the tag ends at the first >, leaving x="1 as its attribute text. The quote is still
// open, so nothing is stored, yet the text is not blank and an empty row results. Where a
// declaration opens inside a comment, it hides the first -->, so the comment runs on and swallows
// the following tag.
const FlatCase kCases[] = {
    {"declaration and comments only", "<?xml version=\"1.0\"?>\n<!-- a=\"1\" -->\n<!-- <b c=\"2\"/> -->", {}},
    {"one row", R"(<string string_id="a" string_value="b"/>)", {{{"string_id", "a"}, {"string_value", "b"}}}},
    {"line break after the name swallows the first attribute",
     "<string\nstring_id=\"a\" string_value=\"b\"/>",
     {{{"string_value", "b"}}}},
    {"tab between attributes joins the next name",
     "<string string_id=\"a\"\tstring_value=\"b\"/>",
     {{{"string_id", "a"}, {"\tstring_value", "b"}}}},
    {"spaces around the equals sign", R"(<a x = "1"/>)", {{{"x", "1"}}}},
    {"two adjacent quotes give an empty value", R"(<a x=""/>)", {{{"x", ""}}}},
    {"CDATA value keeps quotes and >", R"(<a x="<![CDATA[say "hi" > there]]>" y="2"/>)",
     {{{"x", "say \"hi\" > there"}, {"y", "2"}}}},
    {"single quotes do not delimit", R"(<a v='1' w="2"/>)", {{{"v", "2"}}}},
    {"element text, closing tags and attribute-less tags give no rows",
     "<Root>\n  text <b/> more\n  <c k=\"1\">inner</c>\n</Root>",
     {{{"k", "1"}}}},
    {"document element with attributes gives a row", R"(<Root v="1"><a x="2"/></Root>)", {{{"v", "1"}}, {{"x", "2"}}}},
    {"> inside a quoted value ends the tag and drops the open value", R"(<a x="1>2" y="3"/>)", {reference::Row{}}},
    {"attribute text without a complete attribute gives an empty row", R"(<t foo><u y="2"/>)", {reference::Row{}, {{"y", "2"}}}},
    {"a value cut short by > leaves an empty row before the next tag", R"(<t x="a>b" y="2"/><u z="3"/>)",
     {reference::Row{}, {{"z", "3"}}}},
    {"> inside a quoted value ends the tag after complete attributes", R"(<a w="0" x="1>2"/>)", {{{"w", "0"}}}},
    {"a declaration opens inside a comment", R"(<!-- <? --> ?> <a x="1"/> -->)", {}},
    {"no entity decoding, no trimming", R"(<a x=" &amp; " />)", {{{"x", " &amp; "}}}},
    {"a tag without attribute text, or with spaces only, gives no row", "<a >\n<b   />", {}},
    {"a repeated name keeps the last value", R"(<a x="1" x="2"/>)", {{{"x", "2"}}}},
    {"an unclosed quote drops that attribute", R"(<a x="1" y="2/>)", {{{"x", "1"}}}},
    {"CDATA between tags is skipped", R"(<![CDATA[<a x="1"/>]]><b y="2"/>)", {{{"y", "2"}}}},
    {"multibyte text", "<s k=\"默认\" v=\"玩家 ⚽\"/>", {{{"k", "默认"}, {"v", "玩家 ⚽"}}}},
};

class FlatScanCase : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatScanCase, RowsMatch) {
  const FlatCase& c = GetParam();
  EXPECT_EQ(Scan(c.text), c.expected) << c.name;
  EXPECT_EQ(reference::Scan(c.text), c.expected) << c.name << " (reference)";
}

INSTANTIATE_TEST_SUITE_P(SimpleXml, FlatScanCase, ::testing::ValuesIn(kCases));

// The byte scanner with its shortcuts must give what a unit-by-unit scan of the same text in
// 16-bit units gives, on any input.
TEST(SimpleXmlEquivalence, RandomMarkupMatchesUnitByUnitScan) {
  // Whole markers next to their single characters make both complete and broken constructs likely.
  // The '~' is also the unit the reference scanner reads past the end of the text.
  const char* pieces[] = {"<", ">", "/", "/>", "=", "\"", "'", " ", "\t", "\n", "<?", "?>", "<!--", "-->", "<!",
                          "<![CDATA[", "]]>", "]", "-", "a", "id", "x", "1", "默", "😀", "~", "<a ", "=\"v\""};
  // The fixed seed and plain remainders repeat the same inputs on each run, so a failure can be
  // reproduced.
  std::mt19937 rng(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    ASSERT_EQ(Scan(text), reference::Scan(text)) << "input: " << text;
  }
}

class SimpleXmlGetters : public DataTest {};

TEST_F(SimpleXmlGetters, ConvertWithDefaults) {
  engine::LogCapture log;
  SimpleXml xml;
  xml.ParseText(R"(<r i="0x1F" bad="abc" f="2.5" e="" arr="1,,3" s="  raw "/>)");
  ASSERT_EQ(xml.GetNodeCount(), 1);
  EXPECT_EQ(xml.GetAttrib_Int(0, "i", 0), 31);
  EXPECT_EQ(xml.GetAttrib_Int(0, "missing", 7), 7);
  // Checked before the next call, because a missing attribute gives its default silently, whereas
  // text that does not convert is logged.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(xml.GetAttrib_Int(0, "bad", 7), 7);
  EXPECT_TRUE(log.Contains("Can not convert string:abc to int."));
  EXPECT_FLOAT_EQ(xml.GetAttrib_Float(0, "f", 0.f), 2.5f);
  // Empty text is no number, so the default is returned; the string getter below hands the empty
  // text back as it is.
  EXPECT_EQ(xml.GetAttrib_UInt(0, "e", 9u), 9u);
  EXPECT_EQ(xml.GetAttrib_String(0, "e", "def"), "");
  EXPECT_EQ(xml.GetAttrib_String(0, "s", "def"), "  raw ");
  EXPECT_EQ(xml.GetAttrib_String(0, "missing", "def"), "def");
  // The empty middle element takes the default passed in, while a missing or empty attribute gives
  // no array at all.
  EXPECT_EQ(xml.GetAttrib_IntArray(0, "arr", 0), (std::vector<int>{1, 0, 3}));
  EXPECT_FALSE(xml.GetAttrib_IntArray(0, "missing", 0).has_value());
  EXPECT_FALSE(xml.GetAttrib_FloatArray(0, "e", 0.f).has_value());
  // An index outside the rows is a caller error: logged, default.
  EXPECT_EQ(xml.GetAttrib_Int(5, "i", -1), -1);
  EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(SimpleXmlGetters, ParseLoadsResourcesAndReportsMissingOnes) {
  WriteAsset("Config/t.xml", "<a x=\"1\"/>\n<b y=\"2\"/>");
  engine::LogCapture log;
  SimpleXml xml;
  EXPECT_TRUE(xml.Parse("Config/t", false));
  EXPECT_TRUE(xml.Parse("Config/t", true));  // rows are appended
  EXPECT_EQ(xml.GetNodeCount(), 4);
  EXPECT_FALSE(xml.Parse("Config/none", false, true));
  EXPECT_TRUE(log.Contains("!!Config/none is not TextAsset"));
  // The message from the call above would otherwise still be in the log and fail the check below.
  log.Clear();
  EXPECT_FALSE(xml.Parse("Config/none", false, false));
  EXPECT_FALSE(log.Contains("is not TextAsset"));
  EXPECT_EQ(xml.GetNodeCount(), 4);
}

}  // namespace
