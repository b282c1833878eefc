// Parameter tables: kinds never convert, invalid keys do nothing, nested holders are shared.
#include <gtest/gtest.h>

#include <memory>

#include "data/params/PDArray.h"
#include "data/params/PDTable.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {
// Neither enumerator is 0, so a read that gave a zeroed value would match neither Red nor Blue.
enum class Colour { Red = 1, Blue = 7 };
}

// A read of another kind gives the caller's default. Each default here differs from the stored 5,
// so a conversion could not pass for one. The later write under the same key swaps the holder,
// after which the int read falls back too.
TEST(PDTable, KindsDoNotConvertAndAWriteOfAnotherKindReplacesTheHolder) {
  PDTable t;
  t.SetInt("k", 5);
  EXPECT_EQ(t.GetInt("k"), 5);
  EXPECT_FLOAT_EQ(t.GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(t.GetUInt("k", 9u), 9u);
  EXPECT_EQ(t.GetString("k", "d"), "d");
  t.SetFloat("k", 2.25f);
  EXPECT_FLOAT_EQ(t.GetFloat("k"), 2.25f);
  EXPECT_EQ(t.GetInt("k", -1), -1);
  EXPECT_EQ(t.Entries().at("k")->DataType(), EPDType::Float);
}

TEST(PDTable, EveryScalarKindRoundTrips) {
  PDTable t;
  t.SetInt("i", -3);
  // This is above 2147483647, so it would come back negative if it passed through a signed 32-bit
  // holder. In the same way 65000 does not fit a signed 16-bit one.
  t.SetUInt("u", 4000000000u);
  t.SetInt16("s", -300);
  t.SetUInt16("us", 65000);
  t.SetString("str", "héllo");
  t.SetBool("b", true);
  t.SetObject("o", std::make_shared<int>(42));
  t.SetEnum("e", Colour::Blue);
  EXPECT_EQ(t.GetInt("i"), -3);
  EXPECT_EQ(t.GetUInt("u"), 4000000000u);
  EXPECT_EQ(t.GetInt16("s"), -300);
  EXPECT_EQ(t.GetUInt16("us"), 65000);
  EXPECT_EQ(t.GetString("str"), "héllo");
  EXPECT_TRUE(t.GetBool("b"));
  // The type asked for is the stored one, the shared_ptr itself and not the int it points to.
  ASSERT_TRUE(t.GetObject<std::shared_ptr<int>>("o"));
  EXPECT_EQ(*t.GetObject<std::shared_ptr<int>>("o"), 42);
  EXPECT_EQ(t.GetObject<std::shared_ptr<float>>("o"), nullptr);  // not a T
  EXPECT_EQ(t.GetEnum("e", Colour::Red), Colour::Blue);
  // The cast does not check the number against the enumerators: the -3 stored under "i" comes back
  // as a Colour with no name. A string holder gives the default instead.
  EXPECT_EQ(t.GetEnum("i", Colour::Red), static_cast<Colour>(-3));  // an int holder converts
  EXPECT_EQ(t.GetEnum("str", Colour::Red), Colour::Red);
}

TEST(PDTable, EmptyKeyDoesNothingAndReadsTheDefault) {
  LogCapture log;
  PDTable t;
  t.SetInt("", 1);
  t.SetString("", "x");
  t.SetTable("", std::make_shared<PDTable>());
  EXPECT_EQ(t.AddTable(""), nullptr);
  EXPECT_EQ(t.AddArray(""), nullptr);
  EXPECT_TRUE(t.Entries().empty());
  EXPECT_FALSE(t.HasValue(""));
  EXPECT_EQ(t.GetInt("", 7), 7);
  t.DelValue("");
  // Work on an empty key is silent, unlike GetTable and GetArray on a missing key, which log an
  // error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(PDTable, GetTableOnAMissingOrWrongKindKeyLogsAndGivesNull) {
  LogCapture log;
  PDTable t;
  t.SetInt("n", 1);
  EXPECT_EQ(t.GetTable("missing"), nullptr);
  EXPECT_EQ(t.GetArray("n"), nullptr);
  // Each message carries its key, so the two counts show one error for the missing key and one for
  // the int read as an array.
  EXPECT_EQ(log.Count(LogLevel::Error, "PDTable can not get:missing"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "PDTable can not get:n"), 1);
}

TEST(PDTable, CopiedTablesShareNestedHolders) {
  PDTable a;
  // AddTable with a key returns the table it stored, so writes through this pointer show up in a.
  PDTablePtr nested = a.AddTable("child");
  nested->SetInt("x", 1);
  PDTable b;
  b.SetInt("child", 99);  // replaced by the copy
  // Copying puts a's holders into b's own map and does not clone them. The 99 gives way to a's
  // child, and the x written through b is then read through a.
  b.AddTable(a);
  b.GetTable("child")->SetInt("x", 2);
  EXPECT_EQ(a.GetTable("child")->GetInt("x"), 2);
  a.GetTable("child")->SetString("y", "both");
  EXPECT_EQ(b.GetTable("child")->GetString("y"), "both");
  // The list goes into a's map only. The maps are separate after a copy; just the holders in them
  // are shared.
  PDArrayPtr arr = a.AddArray("list");
  arr->AddTable()->SetInt("z", 3);
  b.AddTable(PDTablePtr{});  // a null table adds nothing
  EXPECT_FALSE(b.HasValue("list"));  // copied before the list was added
  // The deleter does nothing because a lives on the stack; a default one would delete it when the
  // last pointer goes.
  b.AddTable(std::shared_ptr<PDTable>(&a, [](PDTable*) {}));
  EXPECT_EQ(b.GetArray("list")->GetTable(0)->GetInt("z"), 3);
}

TEST(PDTable, AddFromHashtableStoresByRuntimeType) {
  PDTable t;
  t.AddFromHashtable({
      {std::string("i"), int32_t{1}},
      {std::string("u"), uint32_t{2}},
      {std::string("s"), int16_t{3}},
      {std::string("us"), uint16_t{4}},
      {std::string("f"), 5.5f},
      {std::string("str"), std::string("six")},
      {std::string("d"), 7.0},        // a double is stored as an object
      {int32_t{8}, int32_t{8}},       // a key that is not text is skipped
  });
  EXPECT_EQ(t.GetInt("i"), 1);
  EXPECT_EQ(t.GetUInt("u"), 2u);
  EXPECT_EQ(t.GetInt16("s"), 3);
  EXPECT_EQ(t.GetUInt16("us"), 4);
  EXPECT_FLOAT_EQ(t.GetFloat("f"), 5.5f);
  EXPECT_EQ(t.GetString("str"), "six");
  EXPECT_DOUBLE_EQ(t.GetObject<double>("d", 0.0), 7.0);
  // Eight pairs went in and the one with the int key was dropped, which leaves seven.
  EXPECT_EQ(t.Entries().size(), 7u);
}

// An array is stricter than a table: a bad index or a wrong kind logs the index and gives the
// kind's empty value, and a write of another kind leaves the element as it was.
TEST(PDArray, ReadsAndWritesCheckIndexAndKind) {
  LogCapture log;
  PDArray a;
  a.mData.push_back(std::make_shared<PDInt>(10));
  a.mData.push_back(std::make_shared<PDString>("s"));
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetInt(0), 10);
  EXPECT_EQ(a.GetInt(3), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "PDArray can not get:3"), 1);
  EXPECT_EQ(a.GetInt(1), 0);  // wrong kind
  EXPECT_EQ(log.Count(LogLevel::Error, "PDArray can not get:1"), 1);
  EXPECT_EQ(a.GetString(-1), "");
  a.SetInt(0, 11);
  EXPECT_EQ(a.GetInt(0), 11);
  a.SetInt(1, 12);  // a string element is not replaced by an int
  EXPECT_EQ(a.GetString(1), "s");
  EXPECT_EQ(log.Count(LogLevel::Error, "PDArray can not set:1"), 1);
  a.SetTable(0, std::make_shared<PDTable>());
  EXPECT_EQ(log.Count(LogLevel::Error, "PDArray can not set:0"), 1);
  // Two elements exist, so this one lands at index 2 and the array added below at index 3.
  PDTablePtr t = a.AddTable();
  PDTablePtr replacement = std::make_shared<PDTable>();
  a.SetTable(2, replacement);
  EXPECT_EQ(a.GetTable(2), replacement);
  PDArrayPtr inner = a.AddArray();
  EXPECT_EQ(a.GetArray(3), inner);
  EXPECT_TRUE(a.HasValue(3));
  EXPECT_FALSE(a.HasValue(4));
}
