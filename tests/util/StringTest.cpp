// UTF-8/UTF-16 conversion, byte fields, hex texts and width limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "util/StringEx.h"
#include "util/StringHelper.h"
#include "util/Utf16.h"

using namespace util;

using engine::LogCapture;
using engine::LogLevel;

namespace {

const std::string kZhong = "\xE4\xB8\xAD";        // U+4E2D, 3 bytes, 1 unit
const std::string kGrin = "\xF0\x9F\x98\x80";     // U+1F600, 4 bytes, 2 units
const std::string kEAcute = "\xC3\xA9";           // U+00E9, below 256
// U+FFFD, the replacement character, 3 bytes
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf16, RoundTripsAndCountsCodeUnits) {
  const std::string text = "a" + kEAcute + kZhong + kGrin;
  const std::u16string units = ToUtf16(text);
  EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_EQ(FromUtf16(units), text);
  EXPECT_EQ(Utf16Length(text), 5u);
  // Four units would end between 0xD83D and 0xDE00, so the whole last character goes and only 3
  // units remain.
  EXPECT_EQ(Utf16Prefix(text, 4), "a" + kEAcute + kZhong);  // never half a surrogate pair
  EXPECT_EQ(Utf16Prefix(text, 5), text);
  EXPECT_EQ(DecodeUtf8(text), (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
  // A real U+FFFD in the input is valid, so validity can not be told from finding one in the
  // decoded text.
  EXPECT_TRUE(IsValidUtf8(text + kFffd));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // A sequence that starts well and breaks off gives one replacement for all its bytes: E4 B8
  // gives one. Where the second byte is already impossible, each byte gives its own: A0 can not
  // follow ED, so ED, A0 and 80 make three. The last literal is split because the hex escape would
  // otherwise take in the "a".
  const Case cases[] = {
      {"\x80", kFffd},                       // stray continuation byte
      {"a\xC3", "a" + kFffd},                // truncated at the end
      {"\xC0\xAF", kFffd + kFffd},           // over-long form
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},  // encoded surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\xE4\xB8" "a", kFffd + "a"},         // the byte that breaks a sequence starts the next one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf16(ToUtf16(c.bytes)), c.expected);
    EXPECT_FALSE(IsValidUtf8(c.bytes));
  }
  EXPECT_EQ(FromUtf16(std::u16string{u'x', 0xD800}), "x" + kFffd);  // lone surrogate
  EXPECT_EQ(FromUtf16(std::u16string{0xDC00, u'y'}), kFffd + "y");
  // Two bytes make a unit, low byte first; the single byte left at the end becomes a replacement
  // character.
  const uint8_t odd[] = {'a', 0, 'b'};
  EXPECT_EQ(FromUtf16LEBytes(odd), "a" + kFffd);
}

TEST(Utf16, GameAndEngineDecodeMalformedTextAlike) {
  // One replacement character per maximal bad subpart, in the game's helpers and in the
  // engine's texts (input fields, labels) alike.
  const std::string samples[] = {"a\xE4\xB8" "b\xF0\x9F\x98" "c", "\xC3" "a", "\xE4\xB8", "\x80\x80", "\xC1\xF5"};
  for (const std::string& s : samples) {
    // The engine returns a vector, so it is turned into a u32string before comparing.
    const std::vector<char32_t> engineCps = engine::DecodeUtf8(s);
    EXPECT_EQ(DecodeUtf8(s), std::u32string(engineCps.begin(), engineCps.end()));
    EXPECT_EQ(engine::Utf8Length(s), DecodeUtf8(s).size());
  }
  // The loop only shows that both decoders agree; this fixes what they must agree on.
  EXPECT_EQ(DecodeUtf8("a\xE4\xB8" "b\xF0\x9F\x98" "c"), (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, U'c'}));
}

TEST(StringEx, ByteFieldsRoundTrip) {
  // A 16-byte field holding "ab" and 14 zero bytes reads as "ab".
  std::vector<uint8_t> field(16, 0);
  field[0] = 'a';
  field[1] = 'b';
  EXPECT_EQ(StringEx::FromUTF8Byte(field), "ab");
  EXPECT_EQ(StringHelper::FromUTF8Byte(field), "ab");

  std::vector<uint8_t> buffer(4, 0xEE);
  // The text is cut to the buffer's 4 bytes, with no terminator.
  EXPECT_EQ(StringEx::ToUTF8Byte("abcdef", buffer), 4u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  // The last argument zeroes what follows the text; without it "bcd" from the call before would
  // remain.
  EXPECT_EQ(StringEx::ToUTF8Byte("x", buffer, true), 1u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'x', 0, 0, 0}));
  EXPECT_EQ(StringEx::ToUTF8Byte("x", std::span<uint8_t>()), 0u);  // no room: nothing copied

  std::vector<uint8_t> wide(8, 0xEE);
  // Two units make 4 bytes, low byte first, so U+4E2D is stored as 2D 4E. The zeroed rest is not
  // in the returned count.
  EXPECT_EQ(StringEx::ToUnicodeByte("a" + kZhong, wide, true), 4u);
  EXPECT_EQ(wide, (std::vector<uint8_t>{'a', 0, 0x2D, 0x4E, 0, 0, 0, 0}));
  EXPECT_EQ(StringEx::FromUnicodeByte(wide), "a" + kZhong);

  // StringEx cuts at the first NUL; StringHelper only drops trailing ones.
  const uint8_t inner[] = {'a', 0, 'b', 0, 0};
  EXPECT_EQ(StringEx::FromUTF8Byte(inner), "a");
  // The length is given because a string built from the bare literal would end at its inner NUL.
  EXPECT_EQ(StringHelper::FromUTF8Byte(inner), std::string("a\0b", 3));
  EXPECT_EQ(StringHelper::FromUTF8Byte({}), "");
}

TEST(StringHelper, FieldsWithEndAndAscii) {
  std::vector<uint8_t> buffer(4, 0xEE);
  // One byte is kept for the terminator, so 3 of the 6 characters fit; the returned count leaves
  // the terminator out.
  EXPECT_EQ(StringHelper::ToUTF8ByteWithEnd("abcdef", buffer), 3u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 'c', 0}));
  buffer.assign(4, 0xEE);
  EXPECT_EQ(StringHelper::ToUTF8ByteWithEnd("ab", buffer), 2u);
  // Bytes behind the terminator keep their old content unless the last argument asks for them to
  // be zeroed, as the next call does.
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 0, 0xEE}));
  EXPECT_EQ(StringHelper::ToUTF8ByteWithEnd("ab", buffer, true), 2u);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 0, 0}));
  EXPECT_EQ(StringHelper::ToUTF8ByteWithEnd("ab", std::span<uint8_t>()), 0u);

  // The second character takes two UTF-16 units yet gives a single question mark: replacement goes
  // by character, not by unit.
  EXPECT_EQ(StringHelper::ToASCIIByte("a" + kZhong + kGrin + "b"), (std::vector<uint8_t>{'a', '?', '?', 'b'}));
  const uint8_t ascii[] = {'o', 'k', 0xC3, 0, 0};
  EXPECT_EQ(StringHelper::FromASCIIByte(ascii), "ok?");
}

TEST(StringHelper, HexTexts) {
  const uint8_t bytes[] = {0x00, 0x9F, 0xAB, 0xFF};
  EXPECT_EQ(StringHelper::ByteToHex(bytes), "009FABFF");
  EXPECT_EQ(StringHelper::ByteToHex({}), "");
  EXPECT_EQ(StringHelper::HexToByte("009fABff"), (std::vector<uint8_t>{0x00, 0x9F, 0xAB, 0xFF}));
  // Empty input gives no value at all, which differs from an empty byte list.
  EXPECT_EQ(StringHelper::HexToByte(""), std::nullopt);
  {
    LogCapture log;
    EXPECT_EQ(StringHelper::HexToByte("ABC"), std::nullopt);
    EXPECT_TRUE(log.Contains("HexToByte string length must 2 times."));
    // The length is even here, but G is no hex digit; this is the second of the two logged errors.
    EXPECT_EQ(StringHelper::HexToByte("0G"), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
  }
  EXPECT_EQ(StringEx::HexNumberToByte("0aFF1"), (std::vector<uint8_t>{0x0A, 0xFF}));  // odd digit ignored
  EXPECT_EQ(StringEx::HexNumberToByte(""), std::nullopt);
  LogCapture log;
  // A "0x" prefix is not skipped: the x counts as a bad digit and the whole text is refused.
  EXPECT_EQ(StringEx::HexNumberToByte("0x12"), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(StringEx, AnsiWidthLimits) {
  struct Case {
    std::string text;
    int limit;
    int count;
    std::string limited;
    std::string ellipsis;
  };
  // Characters from 256 up count 2, those below count 1. In "a" + kZhong + "b" the first two need
  // 1 + 2 = 3, so limit 2 keeps only "a". The dots come on top of the limit and only when
  // something was cut. Counting ends at a NUL: "ab" is 2, within the limit, so the text comes back
  // whole, with what follows the NUL. Limits of 0 and below keep nothing.
  const Case cases[] = {
      {"abcdef", 4, 6, "abcd", "abcd..."},
      {"abcd", 4, 4, "abcd", "abcd"},
      {"a" + kZhong + "b", 2, 4, "a", "a..."},  // the CJK character counts 2 and does not fit
      {"a" + kZhong + "b", 3, 4, "a" + kZhong, "a" + kZhong + "..."},
      {kEAcute + kEAcute, 1, 2, kEAcute, kEAcute + "..."},  // below 256 counts 1
      {kGrin + "x", 2, 3, kGrin, kGrin + "..."},
      {std::string("ab\0cdef", 7), 2, 2, std::string("ab\0cdef", 7), std::string("ab\0cdef", 7)},
      {"abc", 0, 3, "", "..."},
      {"abc", -1, 3, "", "..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringEx::GetAnsiByteCount(c.text), c.count) << c.text;
    EXPECT_EQ(StringEx::LimitString(c.text, c.limit), c.limited) << c.text << " / " << c.limit;
    EXPECT_EQ(StringEx::EllipsisString(c.text, c.limit), c.ellipsis) << c.text << " / " << c.limit;
  }
}

TEST(StringEx, FormatStringLogsBadFormats) {
  EXPECT_EQ(StringEx::FormatString("{0} x{1:D2}", "coin", 3), "coin x03");
  LogCapture log;
  // Two arguments have the indexes 0 and 1, so {2} has no value: the result is empty and one error
  // is logged.
  EXPECT_EQ(StringEx::FormatString("{2}", 1, 2), "");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
