/*
 * Loads the game's config tables from inline XML or from asset files and checks which rows survive
 * and what the lookups return. The tables are class-wide, so a load is visible to every later call
 * in the same test, and the base fixture resets them before and after each test. Most tests feed
 * text straight to a table. The last ones go through DoInit, first with no files present and then
 * with the shipped assets.
 */
#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/CharacterConfigMgr.h"
#include "data/PlayerCountryAndNameConfigMgr.h"
#include "data/PlayerMgr.h"
#include "data/PropConfigMgr.h"
#include "data/StageConfigMgr.h"
#include "engine/core/Log.h"

namespace {

// Keeps the base fixture's private, empty asset root, so DoInit finds no config files here.
class ConfigTables : public DataTest {};

// Six rows give three characters. Ids 0 and "x" are dropped, and the second row for id 5 reuses
// the place of the first, so the order is 5, 2, 9. Ids 2 and 9 both claim to be the default and
// the later one wins.
TEST_F(ConfigTables, CharactersKeepFileOrderAndTheLastDefault) {
  engine::LogCapture log;  // the id "x" does not convert (logged by the conversion)
  CharacterConfigMgr::LoadFromText(
      "<Characters>\n"
      "<c id=\"5\" name=\"n5\" coin=\"100\" prefab=\"Characters/a\" default=\"0\"/>\n"
      "<c id=\"2\" name=\"n2\" win_count=\"3\" default=\"1\"/>\n"
      "<c id=\"0\" name=\"skipped\"/>\n<c id=\"x\" name=\"skipped too\"/>\n"
      "<c id=\"9\" watch_video_count=\"2\" default=\"1\"/>\n"
      "<c id=\"5\" name=\"n5b\"/>\n"
      "</Characters>");
  auto all = CharacterConfigMgr::GetAllConfig(false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->m_Id, 5);
  EXPECT_EQ(all[1]->m_Id, 2);
  EXPECT_EQ(all[2]->m_Id, 9);
  // A later row with the same id overwrites every field with its own values or the defaults.
  EXPECT_EQ(all[0]->m_Name, "n5b");
  // The first row for id 5 had 100 coins and a prefab. The second names neither, so both fall back
  // to their defaults instead of keeping the old values.
  EXPECT_EQ(all[0]->m_Coin, 0);
  EXPECT_EQ(all[0]->m_PrefabName, "");
  EXPECT_EQ(CharacterConfigMgr::m_DefaultCharacterId, 9);
  EXPECT_EQ(CharacterConfigMgr::GetCharacterConfigUnit(2)->m_WinCnt, 3);
  EXPECT_FALSE(CharacterConfigMgr::GetCharacterConfigUnit(7));
  // Creating a unit under an id already in the table is refused, so an existing entry cannot be
  // replaced by accident.
  EXPECT_FALSE(CharacterConfigMgr::NewCharacterConfigUnit(2));
}

TEST_F(ConfigTables, StoreListHidesVideoCharactersUntilOwnedOrSwitchedOn) {
  // These rows have no root element, unlike the ones in the test above; the loader accepts both
  // forms.
  CharacterConfigMgr::LoadFromText(
      "<c id=\"1\" default=\"1\"/><c id=\"2\" watch_video_count=\"2\"/><c id=\"3\" coin=\"5\"/>"
      "<c id=\"4\" watch_video_count=\"1\"/>");
  auto ids = [](const std::vector<CharacterConfigMgr::UnitPtr>& l) {
    std::vector<int> out;
    for (auto& u : l) out.push_back(u->m_Id);
    return out;
  };
  EXPECT_EQ(ids(CharacterConfigMgr::GetAllConfig(true)), (std::vector<int>{1, 3}));
  // Owning 4 reveals only 4. Character 2 also needs videos and stays hidden until the switch below
  // shows such characters regardless of ownership.
  PlayerMgr::instance().m_CharacterList = {4};
  EXPECT_EQ(ids(CharacterConfigMgr::GetAllConfig(true)), (std::vector<int>{1, 3, 4}));
  CharacterConfigMgr::SetVideosOffered(true);
  EXPECT_EQ(ids(CharacterConfigMgr::GetAllConfig(true)), (std::vector<int>{1, 2, 3, 4}));
}

// Type 0 is a normal prop and types 1 and 2 are function props. Id 4 names no type and counts as
// normal, so each list ends up with two entries. The radius 3 is stored squared, as 9.
TEST_F(ConfigTables, PropsSplitByTypeAndSquareTheRadius) {
  PropConfigMgr::LoadFromText(
      "<p id=\"1\" type=\"0\" coin=\"5\" prefab=\"crate\"/><p id=\"2\" type=\"1\" radius=\"3\" power=\"1.5\"/>"
      "<p id=\"3\" type=\"2\" power=\"0.5\" duration=\"4\"/><p id=\"4\" coin=\"2\"/>");
  EXPECT_FLOAT_EQ(PropConfigMgr::GetConfigUnit(2)->m_BombRadiusSqr, 9.f);
  EXPECT_FLOAT_EQ(PropConfigMgr::GetConfigUnit(3)->m_Duration, 4.f);
  ASSERT_EQ(PropConfigMgr::GetAllNormalConfig().size(), 2u);
  EXPECT_EQ(PropConfigMgr::GetAllNormalConfig()[1]->m_Id, 4);
  ASSERT_EQ(PropConfigMgr::GetAllFunctionConfig().size(), 2u);
  EXPECT_EQ(PropConfigMgr::GetAllFunctionConfig()[0]->type(), EPropType::Bomb);
}

TEST_F(ConfigTables, NextStageWrapsToTheFirst) {
  StageConfigMgr::LoadFromText("<s id=\"1\" scene=\"a\"/><s id=\"2\" scene=\"b\"/><s id=\"3\" scene=\"c\"/>");
  EXPECT_EQ(StageConfigMgr::GetNextConfig(1)->m_Id, 2);
  EXPECT_EQ(StageConfigMgr::GetNextConfig(3)->m_Id, 1);
  // The largest int has no successor, so the search for the next id must wrap to the first stage
  // without overflowing.
  EXPECT_EQ(StageConfigMgr::GetNextConfig(2147483647)->m_Id, 1);
  StageConfigMgr::Clear();
  // With no stages there is nothing to wrap to, and callers get null.
  EXPECT_FALSE(StageConfigMgr::GetNextConfig(1));
}

TEST_F(ConfigTables, CountriesAndNames) {
  engine::LogCapture log;
  PlayerCountryAndNameConfigMgr::LoadCountryFromText(
      "<c id=\"1\" flag=\"flag_a\" name_use_lang=\" 1 , 3 \"/><c id=\"2\" flag=\"flag_b\" name_use_lang=\"2,x,2\"/>"
      "<c id=\"3\" flag=\"flag_c\"/>");
  // Blanks around the numbers are ignored. Repeated ids are kept, as the 2,2 of the second country
  // shows.
  EXPECT_EQ(PlayerCountryAndNameConfigMgr::GetCountryConfigUnit(1)->m_NameUseLang, (std::vector<int>{1, 3}));
  // A piece that is not a number is a data error: logged and left out, the rest is kept.
  EXPECT_EQ(PlayerCountryAndNameConfigMgr::GetCountryConfigUnit(2)->m_NameUseLang, (std::vector<int>{2, 2}));
  EXPECT_TRUE(log.Contains("is not a language id"));
  EXPECT_TRUE(PlayerCountryAndNameConfigMgr::GetCountryConfigUnit(3)->m_NameUseLang.empty());

  // Names are trimmed and gathered by language. The rows with language 0 and with an empty name
  // are dropped, which leaves Ann and Cy for 2 and Bo for 1.
  PlayerCountryAndNameConfigMgr::LoadNameFromText(
      "<n lang=\"2\" name=\" Ann \"/><n lang=\"1\" name=\"Bo\"/><n lang=\"2\" name=\"Cy\"/><n lang=\"0\" name=\"no\"/>"
      "<n lang=\"1\" name=\"\"/>");
  EXPECT_EQ(PlayerCountryAndNameConfigMgr::GetNameConfigUnit(2)->m_Names, (std::vector<std::string>{"Ann", "Cy"}));
  // The repeated 2 yields one entry and the unknown 9 none, so four requested languages give two.
  auto byLang = PlayerCountryAndNameConfigMgr::GetAllNameConfigByLangList({2, 9, 2, 1});
  ASSERT_EQ(byLang.size(), 2u);
  // The result holds copies: using up a name here must leave both names in the table.
  byLang[2]->m_Names.erase(byLang[2]->m_Names.begin());
  EXPECT_EQ(PlayerCountryAndNameConfigMgr::GetNameConfigUnit(2)->m_Names.size(), 2u);
  // Units are listed in order of first appearance, not by id, and language 2 comes first in the
  // text.
  EXPECT_EQ(PlayerCountryAndNameConfigMgr::GetAllNameConfig()[0]->m_Id, 2);
}

TEST_F(ConfigTables, MissingFilesLeaveTablesEmpty) {
  engine::LogCapture log;
  StageConfigMgr::DoInit();
  PlayerCountryAndNameConfigMgr::DoInit();
  EXPECT_TRUE(StageConfigMgr::GetAllConfig().empty());
  EXPECT_TRUE(PlayerCountryAndNameConfigMgr::GetAllCountryConfig().empty());
  EXPECT_TRUE(log.Contains("!!Config/stage_config is not TextAsset"));
}

class ShippedTables : public RealAssetTest {};

// Checks the shipped data itself, so editing the config files can fail this test with no code
// change. Stages and function props need exact counts; the other tables have lower bounds and may
// grow.
TEST_F(ShippedTables, LoadCompletelyAndCleanly) {
  engine::LogCapture log;
  PlayerCountryAndNameConfigMgr::DoInit();
  StageConfigMgr::DoInit();
  CharacterConfigMgr::DoInit();
  PropConfigMgr::DoInit();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(StageConfigMgr::GetAllConfig().size(), 13u);
  // Stage ids must run from 1 to 13 without a gap, and each state name must end in its own id.
  for (int id = 1; id <= 13; ++id) {
    auto stage = StageConfigMgr::GetConfigUnit(id);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->m_StateName, "GSGameStage" + std::to_string(id));
    EXPECT_FALSE(stage->m_SceneName.empty());
    EXPECT_FALSE(stage->m_BackgroundMusic.empty());
  }
  const auto chars = CharacterConfigMgr::GetAllConfig(false);
  EXPECT_GE(chars.size(), 12u);
  EXPECT_GT(CharacterConfigMgr::m_DefaultCharacterId, 0);
  bool coin = false, wins = false, videos = false;
  // The flags gather over the whole table: at least one character must be priced in coins, one
  // need wins and one need videos.
  for (auto& c : chars) {
    coin = coin || c->m_Coin > 0;
    wins = wins || c->m_WinCnt > 0;
    videos = videos || c->m_WatchVideoCnt > 0;
  }
  EXPECT_TRUE(coin && wins && videos);
  EXPECT_GE(PropConfigMgr::GetAllNormalConfig().size(), 3u);
  EXPECT_EQ(PropConfigMgr::GetAllFunctionConfig().size(), 4u);
  EXPECT_GE(PlayerCountryAndNameConfigMgr::GetAllCountryConfig().size(), 40u);
  size_t names = 0;
  for (auto& n : PlayerCountryAndNameConfigMgr::GetAllNameConfig()) names += n->m_Names.size();
  EXPECT_GE(names, 400u);
  EXPECT_GE(PlayerCountryAndNameConfigMgr::GetAllNameConfig().size(), 6u);
  // Every country's bots have names to use.
  for (auto& c : PlayerCountryAndNameConfigMgr::GetAllCountryConfig()) {
    EXPECT_FALSE(PlayerCountryAndNameConfigMgr::GetAllNameConfigByLangList(c->m_NameUseLang).empty()) << c->m_Id;
  }
}

}  // namespace
