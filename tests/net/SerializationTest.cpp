// Field serialization: request walks (widths, order, base first, texts, arrays, unsupported
// fields), bounds-checked reading, reply readers and the text rules of both directions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/NetData.h"
#include "net/NetText.h"
#include "net/RawNetData.h"
#include "net/messages/AdServiceMessages.h"
#include "net/messages/GameServiceMessages.h"

using engine::LogCapture;
using engine::LogLevel;
using Bytes = std::vector<uint8_t>;

namespace {

// Pins down the byte layout of requests and replies and what happens when the bytes are too short
// or lie about their counts. The small NetData types here describe themselves in Fields, and that
// one walk serves writing, reading and the fixed size, so the order of its calls is the wire
// order. Replies derive from RawNetData instead: they read through a cursor and return the number
// of bytes consumed or kReadFailed. LogCapture lets a test check that a failure is logged, and how
// often.
struct Three : NetData {
  int32_t a = 7;
  uint8_t b = 1;
  int32_t c = 300;
  void Fields(NetFieldWalk& w) override {
    w.Field("a", a);
    w.Field("b", b);
    w.Field("c", c);
  }
};

// The two bytes differ so that their order shows: 0xBBAA must be written as AA BB.
struct Base : NetData {
  uint16_t base = 0xBBAA;
  void Fields(NetFieldWalk& w) override { w.Field("base", base); }
};
// An override replaces the walk of its base, so it has to call Base::Fields itself. Without that
// call the base bytes would be missing, and calling it later would move them behind own.
struct Derived : Base {
  uint8_t own = 0xCC;
  void Fields(NetFieldWalk& w) override {
    Base::Fields(w);
    w.Field("own", own);
  }
};

// One field per supported primitive, 45 bytes together. The negative and large values reveal a
// wrong sign or width, which zeros would hide.
struct AllPrimitives : NetData {
  bool b = true;
  uint8_t u8 = 0xFE;
  int8_t i8 = -2;
  char16_t ch = u'\u4E2D';
  int16_t i16 = -2;
  uint16_t u16 = 0x1234;
  int32_t i32 = -2;
  uint32_t u32 = 0xDEADBEEF;
  float f = 1.5f;
  double d = -0.25;
  int64_t i64 = -2;
  uint64_t u64 = 0x0102030405060708ull;
  void Fields(NetFieldWalk& w) override {
    w.Field("b", b); w.Field("u8", u8); w.Field("i8", i8); w.Field("ch", ch);
    w.Field("i16", i16); w.Field("u16", u16); w.Field("i32", i32); w.Field("u32", u32);
    w.Field("f", f); w.Field("d", d); w.Field("i64", i64); w.Field("u64", u64);
  }
};

// The defaults already spell an empty text: length 1 for the closing zero, then the zero itself.
struct WithText : NetData {
  int16_t len = 1;
  std::vector<uint8_t> text{0};
  void Fields(NetFieldWalk& w) override {
    w.Field("len", len);
    w.Array("text", text);
  }
};

// The unsupported field sits between two supported ones, to show that the walk goes on after
// skipping it.
struct WithUnsupported : NetData {
  int32_t before = 1;
  std::string name = "not a wire type";
  int32_t after = 2;
  void Fields(NetFieldWalk& w) override {
    w.Field("before", before);
    w.Field("name", name);
    w.Field("after", after);
  }
};

// Passes its counts to Array, so the size can be computed from the type alone. The null items
// matter too: they still count with their full size, and reading has to create them.
struct FixedArrays : NetData {
  static constexpr int ids_SIZE = 3;
  std::vector<int16_t> ids = std::vector<int16_t>(ids_SIZE, 0);
  std::vector<std::shared_ptr<Three>> items = {nullptr, nullptr};
  void Fields(NetFieldWalk& w) override {
    w.Array("ids", ids, ids_SIZE);
    w.Array("items", items, 2);
  }
};

// Gives no count to Array, so no fixed size can be derived.
struct NoSizeArray : NetData {
  std::vector<int32_t> values;
  void Fields(NetFieldWalk& w) override { w.Array("values", values); }
};

}  // namespace

TEST(NetData, WritesFieldsInOrderLittleEndianWithoutPadding) {
  // 300 is 0x012C and is written as 2C 01 00 00. It directly follows the single byte of b, which
  // shows that nothing is aligned.
  EXPECT_EQ(Three().GetBytes(), (Bytes{0x07, 0, 0, 0, 0x01, 0x2C, 0x01, 0, 0}));
  EXPECT_EQ(Derived().GetBytes(), (Bytes{0xAA, 0xBB, 0xCC}));  // base first
  const Bytes all = AllPrimitives().GetBytes();
  ASSERT_EQ(all.size(), 1u + 1 + 1 + 2 + 2 + 2 + 4 + 4 + 4 + 8 + 8 + 8);
  EXPECT_EQ(all[0], 1);
  EXPECT_EQ(all[3], 0x2D);  // U+4E2D, low byte first
  EXPECT_EQ(all[4], 0x4E);
  // u32 starts at offset 13, after 1 + 1 + 1 + 2 + 2 + 2 + 4 bytes.
  EXPECT_EQ(Bytes(all.begin() + 13, all.begin() + 17), (Bytes{0xEF, 0xBE, 0xAD, 0xDE}));
  EXPECT_EQ(Bytes(all.begin() + 17, all.begin() + 21), (Bytes{0x00, 0x00, 0xC0, 0x3F}));  // 1.5f
  // The last byte is the top byte of u64, 0x0102030405060708.
  EXPECT_EQ(all.back(), 0x01);
}

TEST(NetData, ReadingRoundTripsEveryPrimitiveAndAnyNonZeroByteIsTrue) {
  AllPrimitives out;
  Bytes bytes = out.GetBytes();
  // The writer produces 1 for true; 0x7F checks that the reader accepts other non-zero values as
  // well.
  bytes[0] = 0x7F;
  AllPrimitives in;
  // The defaults equal the values in the bytes, so they are wiped first. Otherwise a field that
  // was not read would still compare equal.
  in.b = false; in.u8 = 0; in.i8 = 0; in.ch = 0; in.i16 = 0; in.u16 = 0; in.i32 = 0;
  in.u32 = 0; in.f = 0; in.d = 0; in.i64 = 0; in.u64 = 0;
  ASSERT_TRUE(in.SetBytes(bytes));
  EXPECT_TRUE(in.b);
  EXPECT_EQ(in.ch, out.ch);
  EXPECT_EQ(in.i16, out.i16);
  EXPECT_EQ(in.u32, out.u32);
  EXPECT_FLOAT_EQ(in.f, out.f);
  EXPECT_DOUBLE_EQ(in.d, out.d);
  EXPECT_EQ(in.i64, out.i64);
  EXPECT_EQ(in.u64, out.u64);
  // All 45 bytes were used, with no trailing rest.
  EXPECT_EQ(in.lastReadSize(), bytes.size());
}

// The length counts UTF-8 bytes and not characters: the third text is one character of 3 bytes, so
// its length is 4 with the closing zero.
TEST(NetData, RequestTextsCarryLengthPlusOneAndAClosingZero) {
  struct Case { const char* text; Bytes expected; };
  const Case cases[] = {
      {"ab", {0x03, 0x00, 'a', 'b', 0x00}},
      {"", {0x01, 0x00, 0x00}},
      {"\xE4\xB8\xAD", {0x04, 0x00, 0xE4, 0xB8, 0xAD, 0x00}},
  };
  for (const auto& c : cases) {
    WithText r;
    nettext::ToRequestField(c.text, r.len, r.text);
    EXPECT_EQ(r.GetBytes(), c.expected) << "text: " << c.text;
  }
}

TEST(NetData, AnEmptyArrayWritesNothingAndItsCountStillSaysZero) {
  C2G_UploadPlayerStatus s;
  // Sets the count together with the list. The reader has nothing else to tell it how many ids
  // follow.
  s.SetRoleIds({});
  const Bytes bytes = s.GetBytes();
  // The last field before the list is the count (int16 0); nothing follows it.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[bytes.size() - 2], 0);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
  s.SetRoleIds({5, 9});
  const Bytes withRoles = s.GetBytes();
  // Two int16 ids add 4 bytes; the count was already there for the empty list.
  EXPECT_EQ(withRoles.size(), bytes.size() + 4);
  // The last 6 bytes are the count 2 and then the ids 5 and 9, two bytes each.
  EXPECT_EQ(Bytes(withRoles.end() - 6, withRoles.end()), (Bytes{2, 0, 5, 0, 9, 0}));
}

TEST(NetData, AnUnsupportedFieldIsLoggedOncePerWriteAndSkipped) {
  LogCapture log;
  WithUnsupported r;
  const Bytes bytes = r.GetBytes();
  // Just the two ints: the text leaves no placeholder, so after follows before directly.
  EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(log.Count(LogLevel::Error, "NetData: GetBytesByField Not support!!! type: "), 1);
  r.GetBytes();
  // The total is now 2, because the message is not suppressed on later writes.
  EXPECT_EQ(log.Count(LogLevel::Error, "GetBytesByField Not support"), 2);
}

TEST(NetData, ReadingPastTheEndFailsAsAWholeWithOneLogLine) {
  LogCapture log;
  Three r;
  const Bytes full = Three().GetBytes();
  // Tries the 9 prefixes of 0 to 8 bytes; with one log line for each, the count below is 9.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    // An empty vector may have a null data pointer. Reserving a byte gives it storage, so the cut
    // at 0 is treated as too short and not as null data.
    part.reserve(part.size() + 1);
    EXPECT_FALSE(r.SetBytes(part)) << "cut at " << cut;
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "runs past the end"), static_cast<int>(full.size()));
  EXPECT_FALSE(r.SetBytes(nullptr, 0));
  EXPECT_TRUE(log.Contains("NetData::SetBytes data is null!"));
  EXPECT_FALSE(r.SetBytes(nullptr, 0, 2));
  EXPECT_TRUE(log.Contains("data is null!"));
}

TEST(NetData, SetBytesSkipsBeginIndexAndTheListFormConsumesFromTheFront) {
  Bytes data = {0xFF, 0xFF};
  const Bytes three = Three().GetBytes();
  data.insert(data.end(), three.begin(), three.end());
  Three r;
  // 7 is the default of a, so it is cleared to prove that the 7 below was read.
  r.a = 0;
  ASSERT_TRUE(r.SetBytes(data.data(), data.size(), 2));
  EXPECT_EQ(r.a, 7);
  EXPECT_EQ(r.c, 300);
  Bytes list = three;
  list.push_back(0xAB);
  Three q;
  // Removes the 9 bytes it read and leaves the rest in the list, so that a following record could
  // be read from the same list.
  ASSERT_TRUE(q.SetBytesFromList(list));
  EXPECT_EQ(list, Bytes{0xAB});
}

TEST(NetData, FixedSizesFollowTheSizeConstantsAndAreCached) {
  engine::ResetRegistry::RunAll();  // start with an empty size cache
  LogCapture log;
  EXPECT_EQ(NetData::GetByteCount<Three>(), 9);
  EXPECT_EQ(NetData::GetByteCount<Derived>(), 3);
  // Three int16 ids make 6 bytes and two records of 9 make 18, so 24.
  EXPECT_EQ(NetData::GetByteCount<FixedArrays>(), 3 * 2 + 2 * 9);
  EXPECT_EQ(NetData::GetByteCount<C2Dir_GetServerAddr>(), 9);
  EXPECT_EQ(NetData::GetByteCount<C2A_GetServerAddr>(), 13);
  EXPECT_EQ(NetData::GetByteCount<C2A_GetAds>(), 16);
  EXPECT_EQ(NetData::GetByteCount<C2A_UploadAdsStatus>(), 28);
  // The sizes above must come out without complaint, which also gives the next count a start at
  // zero.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // An array without a count makes the size 0 and logs an error that names the missing constant.
  EXPECT_EQ(NetData::GetByteCount<NoSizeArray>(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "Can't get byte count from Array!!! type: values Please define a var name: values_SIZE"), 1);
  EXPECT_EQ(NetData::GetByteCount<NoSizeArray>(), 0);  // cached: not logged again
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(NetData, RecordElementsAreReadFromTheirOwnSlicesAndCreatedWhenMissing) {
  FixedArrays out;
  out.ids = {1, -2, 3};
  out.items = {std::make_shared<Three>(), std::make_shared<Three>()};
  // Makes the second record differ from the first, so that reading the same slice twice would be
  // noticed. Its slice starts at 6 + 9 = 15.
  out.items[1]->c = -5;
  const Bytes bytes = out.GetBytes();
  ASSERT_EQ(bytes.size(), 24u);
  // Its items start as null pointers, so the read has to create both records.
  FixedArrays in;
  ASSERT_TRUE(in.SetBytes(bytes));
  EXPECT_EQ(in.ids, (std::vector<int16_t>{1, -2, 3}));
  ASSERT_TRUE(in.items[0] && in.items[1]);
  EXPECT_EQ(in.items[1]->c, -5);
}

TEST(NetData, PlayerStatusReadsBackWithItsVariableParts) {
  C2G_UploadPlayerStatus out;
  out.m_SpId = 20010001;
  out.SetPlayerName("Kat");
  out.SetDevice("");
  // An empty text still occupies its length and closing zero, which is why m_DeviceLen is 1 below.
  out.SetPkgSign("ABCDEF");
  out.m_Rate = -1;
  // Above the largest int32 value, so a signed read would turn it negative.
  out.m_CoinAcc = 4000000000u;
  out.SetRoleIds({1, 2, 7});
  const Bytes bytes = out.GetBytes();
  C2G_UploadPlayerStatus in;
  ASSERT_TRUE(in.SetBytes(bytes));
  EXPECT_EQ(nettext::FromRequestField(in.m_PlayerName), "Kat");
  EXPECT_EQ(in.m_DeviceLen, 1);
  EXPECT_EQ(nettext::FromRequestField(in.m_PkgSign), "ABCDEF");
  EXPECT_EQ(in.m_Rate, -1);
  EXPECT_EQ(in.m_CoinAcc, 4000000000u);
  EXPECT_EQ(in.m_RoleIdList, (std::vector<int16_t>{1, 2, 7}));
  // A count larger than the bytes left fails the read instead of reading beyond them.
  Bytes lying = bytes;
  // The list ends the message: 2 bytes of count and 3 ids of 2 bytes make the last 8. The changed
  // count asks for 254 bytes where 6 remain.
  lying[lying.size() - 8] = 0x7F;  // m_RoleCnt low byte → 127 ids
  LogCapture log;
  EXPECT_FALSE(in.SetBytes(lying));
  EXPECT_EQ(log.Count(LogLevel::Error, "runs past the end"), 1);
}

// [SECTION] Replies

TEST(RawNetData, ReplyTextRules) {
  // consumed includes the 2 count bytes. Reply texts need no closing zero, and a count of 0 or
  // less leaves the target as it was instead of emptying it.
  struct Case { const char* name; Bytes wire; std::string expected; int consumed; };
  const Case cases[] = {
      {"count 0 keeps the initial text", {0x00, 0x00}, "initial", 2},
      {"negative count keeps it", {0xFF, 0xFF}, "initial", 2},
      {"cut before NUL", {0x04, 0x00, 'a', 'b', 0x00, 'c'}, "ab", 6},
      {"no NUL", {0x02, 0x00, 'h', 'i'}, "hi", 4},
      {"invalid UTF-8 is replaced", {0x02, 0x00, 0xFF, 'x'}, "\xEF\xBF\xBDx", 4},
  };
  for (const auto& c : cases) {
    RawNetData::SetBytesParam cursor(0);
    std::string text = "initial";
    RawNetData::Raw_SetBytes_Text(RawNetData::Bytes(c.wire), cursor, text);
    EXPECT_FALSE(cursor.pOutOfRange()) << c.name;
    EXPECT_EQ(text, c.expected) << c.name;
    // The cursor moves by the announced count and not by the text kept. In the NUL case that is 2
    // + 4 = 6 although the text has 2 characters, so the next field is read from the right place.
    EXPECT_EQ(cursor.GetTotalSize(), c.consumed) << c.name;
  }
  // A count beyond the data marks the cursor and leaves the text.
  const Bytes shortText = {0x05, 0x00, 'a'};
  // 5 bytes are announced and 1 is there.
  RawNetData::SetBytesParam cursor(0);
  std::string text = "initial";
  RawNetData::Raw_SetBytes_Text(RawNetData::Bytes(shortText), cursor, text);
  EXPECT_TRUE(cursor.pOutOfRange());
  EXPECT_EQ(text, "initial");
}

TEST(RawNetData, CursorReadsAdvanceAndStayOutOfRangeOnceThere) {
  const Bytes data = {0x34, 0x12, 0x01, 0xAA};
  RawNetData::SetBytesParam c(0);
  EXPECT_EQ(RawNetData::Raw_SetBytes_UShort(RawNetData::Bytes(data), c), 0x1234);
  EXPECT_EQ(RawNetData::Raw_SetBytes_Byte(RawNetData::Bytes(data), c), 1);
  EXPECT_EQ(c.GetTotalSize(), 3);
  // An int needs 4 bytes. The failed read returns 0 and does not move the cursor.
  EXPECT_EQ(RawNetData::Raw_SetBytes_Int(RawNetData::Bytes(data), c), 0);  // 1 byte left
  EXPECT_TRUE(c.pOutOfRange());
  // There is still a byte at offset 3, but an earlier failure blocks later reads. A caller can
  // therefore read a run of fields and check pOutOfRange once at the end.
  EXPECT_EQ(RawNetData::Raw_SetBytes_Byte(RawNetData::Bytes(data), c), 0);  // sticky
  EXPECT_EQ(c.GetTotalSize(), 3);
  RawNetData::RtVal size;
  // A negative start index must be reported as out of range and not used as an offset.
  EXPECT_EQ(RawNetData::Raw_SetBytes_Short(RawNetData::Bytes(data), -1, size), 0);
  EXPECT_TRUE(size.mOutOfRange);
  std::vector<uint8_t> none;
  // The cursor stands exactly at the end of the data, which is allowed as long as nothing is read.
  RawNetData::SetBytesParam e(4);
  RawNetData::Raw_SetBytes(RawNetData::Bytes(data), e, none);  // an empty array reads nothing
  EXPECT_FALSE(e.pOutOfRange());
}

TEST(RawNetData, BaseOperationsAskToBeOverridden) {
  LogCapture log;
  RawNetData base;
  EXPECT_EQ(base.GetSize(), 0);
  EXPECT_TRUE(base.GetBytes().empty());
  EXPECT_EQ(base.SetBytes({}, 0), 0);
  // One line from GetSize, two from GetBytes and one from SetBytes.
  EXPECT_EQ(log.Count(LogLevel::Error, "Must Be Override!!!!"), 4);  // GetBytes() sizes then writes
}

TEST(Replies, DirectoryReplyRoundTripsAndRejectsEveryTruncation) {
  Dir2C_GetServerAddr out;
  out.m_IP = {10, 0, 0, 7};
  out.m_Port = 13902;
  out.m_IsThisConnect = true;
  out.m_Host = "gate.example";
  out.m_IPv6 = "";
  out.m_UpgradeUrl = "https://up.example/x";
  const Bytes bytes = out.GetBytes();
  ASSERT_EQ(static_cast<int>(bytes.size()), out.GetSize());
  Dir2C_GetServerAddr in;
  // The result is the number of bytes consumed, so comparing it with the full size also shows that
  // nothing was left over.
  EXPECT_EQ(in.SetBytes(RawNetData::Bytes(bytes), 0), static_cast<int>(bytes.size()));
  EXPECT_EQ(in.m_IP, out.m_IP);
  EXPECT_EQ(in.m_Port, 13902);
  EXPECT_TRUE(in.m_IsThisConnect);
  EXPECT_EQ(in.m_Host, "gate.example");
  EXPECT_EQ(in.m_UpgradeUrl, out.m_UpgradeUrl);
  // Covers cuts inside numbers, counts and texts, including no data at all. Each must give
  // kReadFailed, with a new object so that no earlier result is involved.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    Dir2C_GetServerAddr r;
    EXPECT_EQ(r.SetBytes(RawNetData::Bytes(bytes.data(), cut), 0), RawNetData::kReadFailed) << cut;
  }
}

TEST(Replies, SwitchValuesRoundTripAndAHugeCountFailsWithoutAllocatingIt) {
  G2C_GetSwitchValue out;
  out.m_SwitchValueBools = 0b10101;
  out.m_SwitchValueNumbers = {1, 2, 3, 0, 0, 0};
  out.m_AdmobBanner = "banner";
  out.m_UnityAds = "unity";
  const Bytes bytes = out.GetBytes();
  G2C_GetSwitchValue in;
  ASSERT_EQ(in.SetBytes(RawNetData::Bytes(bytes), 0), static_cast<int>(bytes.size()));
  EXPECT_EQ(in.m_SwitchValueBools, 0b10101u);
  EXPECT_EQ(in.m_SwitchValueNumbers, out.m_SwitchValueNumbers);
  EXPECT_EQ(in.m_AdmobBanner, "banner");
  EXPECT_EQ(in.m_UnityAds, "unity");
  // Keeps the first 10 bytes, which end right after the count of numbers at offsets 8 and 9.
  Bytes lying(bytes.begin(), bytes.begin() + 10);
  lying[8] = 0xFF;
  lying[9] = 0x7F;  // 32767 numbers announced, none present
  EXPECT_EQ(in.SetBytes(RawNetData::Bytes(lying), 0), RawNetData::kReadFailed);
  // The list may grow only as numbers are really read; sizing it from the announced 32767 would
  // fail here.
  EXPECT_LE(in.m_SwitchValueNumbers.size(), 1u);
  Bytes noNumbers = bytes;
  noNumbers[8] = 0xFE;
  noNumbers[9] = 0xFF;  // −2: no numbers, the texts follow at once
  // Removes the six numbers of 4 bytes each, so that the texts directly follow the count.
  noNumbers.erase(noNumbers.begin() + 10, noNumbers.begin() + 10 + 24);
  ASSERT_GT(in.SetBytes(RawNetData::Bytes(noNumbers), 0), 0);
  // The object still holds state from the earlier reads, so a count below zero has to leave an
  // empty list and not the old numbers.
  EXPECT_TRUE(in.m_SwitchValueNumbers.empty());
  EXPECT_EQ(in.m_AdmobBanner, "banner");
}

TEST(Replies, AdRepliesRoundTrip) {
  A2C_GetAds ads;
  // Eight different bytes, so that a wrong byte order or a lost half would change the value.
  ads.m_InstanceId = 0x1122334455667788ull;
  ads.m_Ads.push_back({12, 3, 0, "Promo", "com.example.promo", "https://store/x", "https://cdn/promo.mp4?x=1"});
  // The empty texts come last in the last record, so an error in their size would show in the
  // total consumed.
  ads.m_Ads.push_back({13, 1, 1, "Picture", "", "", ""});
  const Bytes bytes = ads.GetBytes();
  A2C_GetAds in;
  ASSERT_EQ(in.SetBytes(RawNetData::Bytes(bytes), 0), static_cast<int>(bytes.size()));
  ASSERT_EQ(in.m_Ads.size(), 2u);
  EXPECT_EQ(in.m_InstanceId, ads.m_InstanceId);
  EXPECT_EQ(in.m_Ads[0].m_Url, "https://cdn/promo.mp4?x=1");
  EXPECT_EQ(in.m_Ads[1].m_Type, 1);
  // One missing byte at the very end has to fail the whole reply, although the first ad is
  // complete.
  Bytes cut(bytes.begin(), bytes.end() - 1);
  EXPECT_EQ(in.SetBytes(RawNetData::Bytes(cut), 0), RawNetData::kReadFailed);

  A2C_GetServerAddr addr;
  addr.m_IP = {127, 0, 0, 1};
  addr.m_Port = 13802;
  addr.m_IPv6 = "::1";
  const Bytes addrBytes = addr.GetBytes();
  A2C_GetServerAddr addrIn;
  ASSERT_EQ(addrIn.SetBytes(RawNetData::Bytes(addrBytes), 0), static_cast<int>(addrBytes.size()));
  EXPECT_EQ(addrIn.m_Port, 13802);
  EXPECT_EQ(addrIn.m_IPv6, "::1");

  Dir2C_GetAdsId ids;
  ids.mGoogleAdmobUnitId = "admob-unit";
  ids.mUnityAdsId = std::string(100, 'u');  // longer than the field: cut to 79 and a 0
  const Bytes idBytes = ids.GetBytes();
  // The texts sit in fixed slots of 80 bytes, 79 and a 0, and three of them make 240 whatever
  // their content.
  ASSERT_EQ(idBytes.size(), 240u);
  Dir2C_GetAdsId idsIn;
  ASSERT_EQ(idsIn.SetBytes(RawNetData::Bytes(idBytes), 0), 240);
  EXPECT_EQ(idsIn.mGoogleAdmobUnitId, "admob-unit");
  // Not set above, so its slot must read back as an empty text without the padding.
  EXPECT_EQ(idsIn.mVungleAdsId, "");
  EXPECT_EQ(idsIn.mUnityAdsId, std::string(79, 'u'));
}
