// Buffers, random values, MD5 digests and spline points.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PhoneBridge.h"
#include "util/BufferHelper.h"
#include "util/EnumHelper.h"
#include "util/KXUtility.h"
#include "util/RandomHelper.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Every row is one call. A row with an error text must return false, leave the destination
// untouched and log exactly one error holding that text, so a call that breaks two rules still
// reports just the first.
TEST(BufferHelper, CopyChecksBoundsInOrder) {
  struct Case {
    size_t srcLen;
    int srcIndex;
    size_t destLen;
    int destIndex;
    int length;
    const char* error;  // null: copies
  };
  // An index equal to the buffer's size is already refused, even for a length of 0. In the fourth
  // row 4 + 5 = 9 passes the 8 source bytes; in the fifth the source has enough, but 2 + 3 = 5
  // passes the 4 destination bytes.
  const Case cases[] = {
      {8, 0, 8, 0, 8, nullptr},
      {8, 6, 4, 1, 2, nullptr},
      {8, 0, 8, 0, 9, "the length is bigger than srcBuffer copy"},
      {8, 4, 8, 0, 5, "the length is bigger than srcBuffer copy"},
      {8, 0, 4, 2, 3, "the length is bigger than destBuffer copy"},
      {8, 8, 8, 0, 0, "srcIndex is overflow"},
      {8, -1, 8, 0, 1, "srcIndex is overflow"},
      {8, 9, 8, 9, 1, "srcIndex is overflow"},  // the source index is checked first
      {8, 0, 8, 8, 1, "destIndex is overflow"},
      {8, 0, 8, -3, 1, "destIndex is overflow"},
      {8, 0, 8, 0, -1, "length is negative"},
  };
  for (const Case& c : cases) {
    // The filler 0xEE differs from all source bytes, which run from 1 to 8, so a stray write can
    // not go unnoticed.
    std::vector<uint8_t> src(c.srcLen), dest(c.destLen, 0xEE);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i + 1);
    const std::vector<uint8_t> before = dest;
    LogCapture log;
    const bool ok = BufferHelper::Copy(&src, c.srcIndex, &dest, c.destIndex, c.length);
    if (!c.error) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
      for (int i = 0; i < c.length; ++i) EXPECT_EQ(dest[c.destIndex + i], src[c.srcIndex + i]);
      // The byte in front of the target range must keep its filler: the second row writes 7 and 8
      // to positions 1 and 2 only.
      if (c.destIndex > 0) {
        EXPECT_EQ(dest[0], 0xEE);
      }
    } else {
      EXPECT_FALSE(ok) << c.error;
      EXPECT_EQ(dest, before) << c.error;  // nothing copied
      EXPECT_EQ(log.Count(LogLevel::Error), 1);
      EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
  }
  std::vector<uint8_t> buf(4);
  LogCapture log;
  EXPECT_FALSE(BufferHelper::Copy(nullptr, 0, &buf, 0, 1));
  EXPECT_TRUE(log.Contains("Buffer is null"));
  EXPECT_FALSE(BufferHelper::Copy(&buf, nullptr));
}

TEST(BufferHelper, ClearZeroCopyAndEqual) {
  std::vector<uint8_t> a(5, 1), b(3, 9);
  EXPECT_FALSE(BufferHelper::IsZero(&a));
  BufferHelper::Clear(a);
  EXPECT_TRUE(BufferHelper::IsZero(&a));
  EXPECT_TRUE(BufferHelper::IsZero(nullptr));
  BufferHelper::Clear(a, 7);
  EXPECT_EQ(a, std::vector<uint8_t>(5, 7));
  // b has 3 bytes and a has 5, so the last two sevens stay.
  EXPECT_TRUE(BufferHelper::Copy(&b, &a));  // min(lengths) from the start
  EXPECT_EQ(a, (std::vector<uint8_t>{9, 9, 9, 7, 7}));
  // Overlapping copy inside one buffer.
  std::vector<uint8_t> s{1, 2, 3, 4, 5};
  // Source bytes 0 to 3 overlap target bytes 1 to 4. A plain forward loop would read what it had
  // just written and leave five ones, so the copy has to behave like memmove.
  EXPECT_TRUE(BufferHelper::Copy(&s, 0, &s, 1, 4));
  EXPECT_EQ(s, (std::vector<uint8_t>{1, 1, 2, 3, 4}));

  std::vector<uint8_t> c{9, 9, 9};
  EXPECT_TRUE(BufferHelper::Equal(&b, &c));
  EXPECT_TRUE(BufferHelper::Equal(nullptr, nullptr));
  EXPECT_FALSE(BufferHelper::Equal(&b, nullptr));
  // Same first three bytes, but one more at the end: a difference in length alone makes buffers
  // unequal.
  c.push_back(9);
  EXPECT_FALSE(BufferHelper::Equal(&b, &c));
}

TEST(RandomHelper, RangesAndSpecialValues) {
  RandomHelper::InitState(12345);
  EXPECT_EQ(RandomHelper::NextInt(5, 5), 5);  // an empty range yields its minimum
  {
    LogCapture log;
    // A minimum above the maximum gives the minimum, and a negative single bound gives 0; each
    // logs one error. The count is read before the empty list is tried, so nothing is claimed
    // about logging there.
    EXPECT_EQ(RandomHelper::NextInt(9, 3), 9);
    EXPECT_EQ(RandomHelper::NextInt(-4), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(RandomHelper::NextString({}), "");
  }
  std::set<int> seen;
  bool sawNegative = false;
  // The upper bound is exclusive, so NextInt(-3, 3) has six values, -3 to 2. With 2000 draws,
  // missing one of them is practically impossible. Each assertion makes its own draw, so
  // neighbouring lines check different values.
  for (int i = 0; i < 2000; ++i) {
    const int v = RandomHelper::NextInt(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    seen.insert(v);
    ASSERT_GE(RandomHelper::NextInt(false), 0);
    ASSERT_LT(RandomHelper::NextInt(false), INT32_MAX);
    sawNegative |= RandomHelper::NextInt(true) < 0;
    // The largest value of the type is left out here too, as it is for the signed byte and the
    // unsigned short below.
    ASSERT_LT(RandomHelper::NextByte(), 255);
    const int8_t sb = RandomHelper::NextSByte(true);
    ASSERT_LT(sb, 127);
    ASSERT_GE(RandomHelper::NextShort(false), 0);
    ASSERT_NE(RandomHelper::NextUShort(), UINT16_MAX);
    ASSERT_TRUE(std::isfinite(RandomHelper::NextFloat()));
    ASSERT_TRUE(std::isfinite(RandomHelper::NextDouble()));
    const RandomDecimal d = RandomHelper::NextDecimal(false);
    ASSERT_LE(d.scale, 28);
    ASSERT_FALSE(d.negative);
  }
  EXPECT_EQ(seen.size(), 6u);  // every value of the range comes up
  EXPECT_TRUE(sawNegative);

  const std::vector<std::string> names{"a", "b", "c"};
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(RandomHelper::NextString(names));
  EXPECT_EQ(picked.size(), 3u);

  // The same seed repeats the same sequence.
  RandomHelper::InitState(7);
  // Thousands of draws lie between the first seeding and this one, so equal bytes also show that
  // seeding discards the state they left.
  const std::vector<uint8_t> first = RandomHelper::NextBytes(13);
  RandomHelper::InitState(7);
  EXPECT_EQ(RandomHelper::NextBytes(13), first);
}

TEST(RandomHelper, FirstUseSeedsTheEngineRandomFromTheClock) {
  // Earlier tests in the same process may have used the helper already; without this reset the
  // draw below would not count as the first use.
  engine::ResetRegistry::RunAll();  // forget the helper's generator
  engine::Engine engine(engine::EngineOptions{.seed = 42});
  ASSERT_EQ(engine.random().seed(), 42u);
  // Read the clock the helper reads: std::time runs on the kernel's coarse clock, a few
  // milliseconds behind, so just after a second turns it can still show the one before.
  const auto unixSeconds = [] {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  };
  const uint64_t before = unixSeconds();
  RandomHelper::NextBool();
  const uint64_t after = unixSeconds();
  // The seed is bracketed by two readings, not compared with one, because the second may turn
  // between them: with 100 before and 101 after, either seed is right.
  EXPECT_GE(engine.random().seed(), before);
  EXPECT_LE(engine.random().seed(), after);
  // Only the first use seeds it.
  engine.random().InitState(5);
  RandomHelper::NextBool();
  EXPECT_EQ(engine.random().seed(), 5u);
}

TEST(RandomHelper, AChosenSeedIsNeverReplacedAndRepeats) {
  // Each run starts from a reset helper and a new engine, so the second can not simply continue
  // the first one's sequence.
  auto draw = [] {
    engine::ResetRegistry::RunAll();
    engine::Engine engine(engine::EngineOptions{.seed = 42});
    // This has to come before the first draw, which would otherwise replace 42 with the clock's
    // seconds, as the test above shows.
    engine.random().fixedSeed(true);
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) values.push_back(RandomHelper::NextInt(0, 1000));
    EXPECT_EQ(engine.random().seed(), 42u);
    return values;
  };
  EXPECT_EQ(draw(), draw());
}

TEST(KXUtility, Md5Digests) {
  EXPECT_EQ(KXUtility::GetMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(KXUtility::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  const uint8_t bytes[] = {'a', 'b', 'c'};
  EXPECT_EQ(KXUtility::GetMD5Hash(std::span<const uint8_t>(bytes)), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(KXUtility::GetAndroidPkgSignatureMD5Hash(bytes), "900150983CD24FB0D6963F7D28E17F72");
  // No signature bytes give an empty text, not the digest of an empty message that GetMD5Hash
  // returns above.
  EXPECT_EQ(KXUtility::GetAndroidPkgSignatureMD5Hash(std::span<const uint8_t>()), "");
}

// Stands in for the phone: the test sets the signature through the public field, even after the
// bridge is installed, since each call returns its present content.
class SignedBridge : public engine::PhoneBridge {
 public:
  std::vector<std::string> InstalledPackages() const override { return {}; }
  std::vector<uint8_t> FirstSignatureBytes() const override { return bytes; }
  std::string DeviceModel() const override { return "test"; }
  std::vector<uint8_t> bytes;
};

TEST(KXUtility, SignatureDigestComesFromThePhoneBridge) {
  SignedBridge bridge;
  engine::PhoneBridge::SetCurrent(&bridge);
  EXPECT_EQ(KXUtility::GetAndroidPkgSignatureMD5Hash(), "");  // unsigned
  bridge.bytes = {'a', 'b', 'c'};
  EXPECT_EQ(KXUtility::GetAndroidPkgSignatureMD5Hash(), "900150983CD24FB0D6963F7D28E17F72");
  // The bridge lives on this test's stack, so it must stop being the current one before it is
  // destroyed.
  engine::PhoneBridge::SetCurrent(nullptr);
}

TEST(KXUtility, CatmullRomPassesThroughTheInnerPoints) {
  using engine::Vector2;
  using engine::Vector3;
  const Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 3, 1), p3(4, 0, 2);
  EXPECT_EQ(KXUtility::CatmullRomPoint(p0, p1, p2, p3, 0.f), p1);
  EXPECT_EQ(KXUtility::CatmullRomPoint(p0, p1, p2, p3, 1.f), p2);
  // t = 0.5: 0.5 * (2p1 + 0.5(p2-p0) + 0.25(2p0-5p1+4p2-p3) + 0.125(3p1-p0-3p2+p3)).
  const Vector3 mid = KXUtility::CatmullRomPoint(p0, p1, p2, p3, 0.5f);
  // For x the four points are 0, 1, 3, 4: 0.5 * (2 + 1.5 + 0.75 - 0.25) = 2.
  EXPECT_FLOAT_EQ(mid.x, 2.f);
  EXPECT_FLOAT_EQ(mid.y, 2.8125f);
  EXPECT_FLOAT_EQ(mid.z, 0.4375f);
  // Evenly spaced collinear points move linearly.
  const Vector2 q = KXUtility::CatmullRomPoint(Vector2(0, 0), Vector2(1, 1), Vector2(2, 2), Vector2(3, 3), 0.25f);
  // For 0, 1, 2, 3 the square and cubic terms cancel, leaving 0.5 * (2 + 0.25 * 2) = 1.25.
  EXPECT_FLOAT_EQ(q.x, 1.25f);
  EXPECT_FLOAT_EQ(q.y, 1.25f);
}

enum class EBig : uint16_t { A = 0x1234 };
TEST(EnumHelper, NumericValues) {
  enum class EPropType { Normal = 0, Bomb = 1, Spring = 4 };
  // Checked while compiling, so EnumToInt has to stay usable in constant expressions.
  static_assert(EnumHelper::EnumToInt(EPropType::Spring) == 4);
  // The value needs 16 bits; only its low byte is kept, 0x34 of 0x1234.
  EXPECT_EQ(EnumHelper::EnumToByte(EBig::A), 0x34);
}

}  // namespace
