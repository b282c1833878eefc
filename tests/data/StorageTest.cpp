/*
 * Tests saved values through named profile accessors, through the general key manager, and through
 * a variant that keeps its entries in a text file. Many checks write through one of these and then
 * inspect the raw store or file, so the stored form is tested as well as the round trip. A changed
 * encoding would make earlier saves unreadable even if writing and reading still agreed with each
 * other.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DataTestFixture.h"
#include "data/LocalStorgeConst.h"
#include "data/SimpleLSManager.h"
#include "engine/core/Log.h"

namespace {

class Storage : public DataTest {
 protected:
  static SimpleLSManager& ls() { return SimpleLSManager::instance(); }
};

struct Restorable : ILocalStorge {
  // The preset tells a call with empty text apart from no call at all.
  std::string got = "<unset>";
  std::string text;
  bool UnSerialize(const std::string& serData) override {
    got = serData;
    return true;
  }
  std::string ToString() const override { return text; }
};

TEST_F(Storage, FreshInstallReadsEveryKeyAsItsDefault) {
  using L = LocalStorgeConst;
  EXPECT_EQ(L::GetClientSettings(), 0u);
  EXPECT_EQ(L::GetDifficulty(), 0.f);
  EXPECT_EQ(L::GetPlayerName("Rookie"), "Rookie");
  EXPECT_EQ(L::GetPlayerId(), 0u);
  EXPECT_EQ(L::GetCoin(), 0);
  EXPECT_EQ(L::GetCoinAcc(), 0u);
  EXPECT_EQ(L::GetCharacterList(), "");
  EXPECT_EQ(L::GetCharacter(), 0);
  EXPECT_EQ(L::GetWinCount(), 0);
  EXPECT_EQ(L::GetPlayCount(), 0);
  EXPECT_EQ(L::GetStageId(), 0);
  EXPECT_FALSE(L::GetWasShowTips());
  EXPECT_EQ(L::GetRate(), 0);
  EXPECT_EQ(L::GetEnterGameCount(), 0);
  EXPECT_EQ(L::GetWatchVideoCountWithCharacter(), "");
  EXPECT_EQ(L::GetAdConfigIdArray(), "");
  EXPECT_EQ(L::GetAdConfig(7), "");
  EXPECT_EQ(L::GetAdInstanceId(), 0u);
  EXPECT_EQ(store().size(), 0u);  // reading writes nothing
}

TEST_F(Storage, EncodingsAreStoredExactly) {
  using L = LocalStorgeConst;
  // The largest unsigned value does not fit a signed 32-bit integer, so it is kept as decimal text
  // and must not come back negative or clipped.
  L::SavePlayerId(4294967295u);
  EXPECT_EQ(store().GetString("PLAYER_ID"), "4294967295");
  EXPECT_EQ(L::GetPlayerId(), 4294967295u);
  L::SaveClientSettings(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(store().GetString("CLIENT_SETTINGS"), "18446744073709551615");
  EXPECT_EQ(L::GetClientSettings(), 0xFFFFFFFFFFFFFFFFull);
  L::SaveWasShowTips(true);
  EXPECT_EQ(store().GetInt("WAS_SHOW_TIPS"), 1);
  L::SaveDifficulty(0.5f);
  EXPECT_EQ(store().GetFloat("DIFFICULTY"), 0.5f);
  const std::vector<uint8_t> bytes{10, 255, 0};
  ls().SetByteArray("B", &bytes);
  // A byte becomes two uppercase hex digits, joined to the next by a dash: 10 is 0A, 255 is FF and
  // 0 is 00.
  EXPECT_EQ(store().GetString("B"), "0A-FF-00");
  EXPECT_EQ(ls().GetByteArray("B"), bytes);
  ls().SetByte("b", 200);
  EXPECT_EQ(store().GetInt("b"), 200);
  EXPECT_EQ(ls().GetByte("b"), 200);
}

TEST_F(Storage, BooleansAndByteArraysAtTheirEdges) {
  EXPECT_TRUE(ls().GetBoolean("none"));
  EXPECT_FALSE(ls().GetBoolean("none", false));
  ls().SetBoolean("f", false);
  EXPECT_FALSE(ls().GetBoolean("f"));
  store().SetInt("two", 2);
  EXPECT_FALSE(ls().GetBoolean("two", true));  // only 1 is true
  const std::vector<uint8_t> empty;
  ls().SetByteArray("E", &empty);
  EXPECT_EQ(store().GetString("E", "<none>"), "");
  EXPECT_FALSE(ls().GetByteArray("E").has_value());
  ls().SetByteArray("N", nullptr);
  EXPECT_FALSE(store().HasKey("N"));
  EXPECT_FALSE(ls().GetByteArray("N").has_value());
}

// Texts no build writes must not crash the readers or leak into the profile as garbage.
TEST_F(Storage, CorruptStoredValuesGiveTheDefault) {
  engine::LogCapture log;
  struct Case {
    const char* stored;
    uint32_t expected;
  };
  // The range ends at 4294967295, so 4294967296 is one too large, and -1 must not wrap round to a
  // large number. Outer spaces are accepted; exponent notation is not.
  const Case uintCases[] = {{"12", 12u}, {" 7 ", 7u}, {"-1", 3u}, {"abc", 3u}, {"4294967296", 3u}, {"", 3u}, {"1e3", 3u}};
  for (const Case& c : uintCases) {
    store().SetString("U", c.stored);
    EXPECT_EQ(ls().GetUInt("U", 3u), c.expected) << c.stored;
  }
  store().SetString("L", "18446744073709551616");
  EXPECT_EQ(ls().GetULong("L", 5u), 5u);
  store().SetInt("b", 300);
  EXPECT_EQ(ls().GetByte("b", 9), 9);
  // In turn: a letter that is not a hex digit, three digits without a dash, empty groups, and a
  // last group of one digit.
  const char* badArrays[] = {"0G-11", "ABC", "--", "0A-F"};
  for (const char* t : badArrays) {
    store().SetString("B", t);
    EXPECT_FALSE(ls().GetByteArray("B").has_value()) << t;
  }
  // A key written with another type reads as the default.
  store().SetInt("S", 5);
  EXPECT_EQ(ls().GetUInt("S", 4u), 4u);
  EXPECT_GT(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

TEST_F(Storage, ObjectsDictionariesAndAdKeys) {
  Restorable obj;
  obj.text = "v=1";
  ls().SetObject("O", obj);
  Restorable back;
  EXPECT_TRUE(ls().GetObject("O", &back));
  EXPECT_EQ(back.got, "v=1");
  EXPECT_FALSE(ls().GetObject("O", nullptr));
  // A missing key still succeeds and calls UnSerialize with empty text, which replaces the earlier
  // v=1.
  EXPECT_TRUE(ls().GetObject("missing", &back));
  EXPECT_EQ(back.got, "");

  std::map<int, std::string> dict{{1, "a"}, {2, "b"}};
  ls().SetDictionary("D", &dict);
  EXPECT_EQ(store().GetString("D_1"), "a");
  ls().SetDictionary("", &dict);
  EXPECT_FALSE(store().HasKey("_1"));
  // The map passed in names the keys to read: 2 gets b from D_2, while 3 has no entry and its y is
  // replaced with empty text.
  std::map<int, std::string> read{{2, "x"}, {3, "y"}};
  EXPECT_TRUE(ls().GetDictionary("D", &read));
  EXPECT_EQ(read[2], "b");
  EXPECT_EQ(read[3], "");
  EXPECT_FALSE(ls().GetDictionary("D", static_cast<std::map<int, std::string>*>(nullptr)));

  using L = LocalStorgeConst;
  L::SaveAdConfigIdArray("7,8");
  L::SaveAdInstanceId(99);
  L::SaveAdConfig(7, "cfg7");
  EXPECT_EQ(store().GetString("AD7"), "cfg7");
  EXPECT_EQ(L::GetAdConfigIdArray(), "7,8");
  EXPECT_EQ(L::GetAdInstanceId(), 99u);
  L::DeleteAdConfig(8);  // nothing stored: nothing happens
  L::DeleteAdConfig(7);
  EXPECT_FALSE(store().HasKey("AD7"));
  // Deleting configuration 7 must remove AD7 and leave the shorter key AD, which begins the same
  // way.
  EXPECT_TRUE(store().HasKey("AD"));
  ls().DeleteAll();
  EXPECT_EQ(store().size(), 0u);
}

TEST_F(Storage, FileBackedVariant) {
  const std::string file = (m_Dir / "playerprefs.txt").string();
  ls().SetStandaloneWinFile(file);
  EXPECT_EQ(ls().GetStringStandaloneWin("a", "def"), "def");
  ls().SetStringStandaloneWin("a", "1");
  ls().SetIntStandaloneWin("n", 42);
  ls().SetFloatStandaloneWin("f", 0.25f);
  ls().SetStringStandaloneWin("a", "x=y");  // replaced; a value may hold '='
  EXPECT_EQ(ls().GetStringStandaloneWin("a", ""), "x=y");
  EXPECT_EQ(ls().GetIntStandaloneWin("n", 0), 42);
  EXPECT_FLOAT_EQ(ls().GetFloatStandaloneWin("f", 0), 0.25f);
  {
    engine::LogCapture log;
    // A line break would split one entry into two lines, and a key holding '=' would read back as
    // k with the value v=1.
    ls().SetStringStandaloneWin("bad\nkey", "1");
    ls().SetStringStandaloneWin("k", "two\nlines");
    ls().SetStringStandaloneWin("k=v", "1");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  }
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "a=x=y\nn=42\nf=0.25\n");
  // Hand-edited files: short lines and empty keys are skipped, the first line of a key wins.
  std::ofstream(file) << "junk\n=v\nk=first\nk=second\n";
  EXPECT_EQ(ls().GetStringStandaloneWin("k", ""), "first");
  EXPECT_TRUE(ls().HasKeyStandaloneWin("k"));
  // Both lines for k must go, or second would take the place of first.
  ls().DeleteKeyStandaloneWin("k");
  EXPECT_FALSE(ls().HasKeyStandaloneWin("k"));
  ls().DeleteAllKeyStandaloneWin();
  EXPECT_FALSE(ls().HasKeyStandaloneWin("a"));
}

}  // namespace
