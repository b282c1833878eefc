/*
 * Checks how game texts are loaded for a language, looked up by id, decoded and formatted.
 * Built-in texts enter the table first and rows of the language file fill the ids that are still
 * free, so an earlier entry wins. The table is reached through static functions and is therefore
 * shared state rather than part of one collector. Other tests cover the life cycle of TextSystem,
 * a second loader that walks a tree cursor, and the shipped language files.
 */
#include "data/TextSystem.h"

#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/ConfigXml.h"
#include "data/SimpleXml.h"
#include "engine/core/Log.h"

namespace {

class Texts : public DataTest {
 protected:
  // The asset must be written before DoInit reads it. DoInit ignores a repeated call, so a second
  // Load in one test would still return the first language's texts. The code must be a known one,
  // because the result of LangFromCode is dereferenced unchecked.
  GameTextCollector& Load(const std::string& lang, const std::string& text) {
    WriteAsset("Config/Language/strings_" + lang + ".xml", text);
    TextSystem::instance().DoInit(*LangFromCode(lang));
    return TextSystem::instance().pGameText();
  }
};

// The doubled backslashes put a literal backslash and letter into the file, so turning them into
// line breaks or characters is left to the text lookup, not to C++.
const char* kFile =
    "<Strings>\n"
    "  <string string_id=\"UIPCheckUpdate.T2\" string_value=\"Try again\"/>\n"
    "  <string string_id=\"a\" string_value=\"first\"/>\n"
    "  <string string_id=\"a\" string_value=\"second\"/>\n"
    "  <string string_value=\"no id\"/>\n"
    "  <string string_id=\"\" string_value=\"empty id\"/>\n"
    "  <string string_id=\"lines\" string_value=\"one\\ntwo \\u4E2D\"/>\n"
    "  <string string_id=\"tip_killby\" string_value=\"{0} knocked you off!\"/>\n"
    "  <string string_id=\"two\" string_value=\"{1}/{0:D2}\"/>\n"
    "  <string string_id=\"bad\" string_value=\"oops \\q {\"/>\n"
    "  <string string_id=\"q\" string_value=\"<![CDATA[say \"hi\" > bye]]>\"/>\n"
    "</Strings>\n";

TEST_F(Texts, BuiltInsComeFirstAndTheFirstRowWins) {
  GameTextCollector& t = Load("ENG", kFile);
  // The file offers "Try again" for this id, but the built-in text is already in the table.
  EXPECT_EQ(t.GetData("UIPCheckUpdate.T2"), "Retry");
  EXPECT_EQ(t.GetData("UIPCheckUpdate.T1"), "ENG_检查更新");
  EXPECT_EQ(t.GetData("UIPCheckUpdate.T4"), "ENG_更新中 ");
  EXPECT_EQ(t.GetData("a"), "first");
  // Neither the row without an id nor the one with an empty id may create an entry.
  EXPECT_EQ(GameTextCollector::GetTextDict().count(""), 0u);
  EXPECT_EQ(t.GetData("missing"), "");
  EXPECT_EQ(t.GetData("q"), "say \"hi\" > bye");
  EXPECT_EQ(TextSystem::instance().GAME_TEXT_CONFIG_PATH, "Config/Language/strings_ENG");
  EXPECT_TRUE(TextSystem::instance().pIsInitialzied());
}

TEST_F(Texts, DecodingAndFormatting) {
  GameTextCollector& t = Load("CHS", kFile);
  EXPECT_EQ(GameTextCollector::GetTextStringById("UIPCheckUpdate.T2"), "重试");
  EXPECT_EQ(t.GetData("lines"), "one\ntwo 中");
  // The static lookup returns the text as stored, with its escapes, whereas GetData above decodes
  // them.
  EXPECT_EQ(GameTextCollector::GetTextStringById("lines"), "one\\ntwo \\u4E2D");
  EXPECT_EQ(t.GetData("tip_killby", "Mochi"), "Mochi knocked you off!");
  // The pattern is {1}/{0:D2}: argument 1 gives x, and argument 0 is padded to two digits, so 7
  // becomes 07.
  EXPECT_EQ(t.GetData("two", 7, "x"), "x/07");
  engine::LogCapture log;
  EXPECT_EQ(t.GetData("two", 7), "");  // too few arguments: logged, empty
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
  log.Clear();
  EXPECT_EQ(t.GetData("bad"), "oops \\q {");  // an escape that does not decode: logged, as written
  EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(Texts, InitOnceReloadAndTerminate) {
  Load("ZHT", "<s string_id=\"k\" string_value=\"v1\"/>");
  // The second file holds v2, so reading v1 below proves that the repeated DoInit loaded nothing.
  WriteAsset("Config/Language/strings_ENG.xml", "<s string_id=\"k\" string_value=\"v2\"/>");
  TextSystem::instance().DoInit(ELangType::ENG);  // ignored: already initialised
  EXPECT_EQ(TextSystem::instance().pGameText().GetData("k"), "v1");
  EXPECT_EQ(TextSystem::instance().pGameText().GetData("UIPCheckUpdate.T2"), "重試");
  TextSystem::instance().DoReload(ELangType::ENG);
  EXPECT_EQ(TextSystem::instance().pGameText().GetData("k"), "v2");
  TextSystem::instance().DoTerminate();
  EXPECT_FALSE(TextSystem::instance().pIsInitialzied());
  EXPECT_TRUE(GameTextCollector::GetTextDict().empty());
}

TEST_F(Texts, MissingFileLeavesTheBuiltIns) {
  engine::LogCapture log;
  TextSystem::instance().DoInit(ELangType::ENG);
  EXPECT_TRUE(log.Contains("!!Config/Language/strings_ENG is not TextAsset"));
  // A failed file load still leaves the six built-in texts, so the update screen has something to
  // show.
  EXPECT_EQ(GameTextCollector::GetTextDict().size(), 6u);
}

TEST_F(Texts, TreeCursorLoaderReadsTheSameRows) {
  ConfigXml xml;
  xml.OpenText(kFile);
  GameTextCollector collector;
  EXPECT_TRUE(collector.LoadConfig_Merge(&xml, "ENG"));
  EXPECT_EQ(collector.GetData("a"), "first");
  EXPECT_EQ(collector.GetData("UIPCheckUpdate.T2"), "Retry");
  EXPECT_EQ(collector.GetData("tip_killby", "Bo"), "Bo knocked you off!");
  engine::LogCapture log;
  ConfigXml other;
  other.OpenText("<Other/>");
  EXPECT_FALSE(collector.LoadConfig_Merge(&other, "ENG"));
  EXPECT_TRUE(log.Contains("can not find node: Strings"));
  EXPECT_FALSE(collector.LoadConfig_Merge(static_cast<ConfigXml*>(nullptr), "ENG"));
}

class ShippedTexts : public RealAssetTest {};

TEST_F(ShippedTexts, EveryLanguageHasTheGameKeys) {
  const char* keys[] = {"default_player_name", "not_enough_coin", "get_character_watch_video_tip",
                        "get_character_win_games_tip", "rewarded_video_cantplay", "rewarded_video_cantplay_for_role",
                        "tip_lose", "tip_killby", "tip_win", "rate_thanks", "UIPUpgrade.forceupgradetip",
                        "UIPUpgrade.upgradetip"};
  for (ELangType lang : {ELangType::CHS, ELangType::ZHT, ELangType::ENG}) {
    // A new capture per language keeps errors from one language out of the count for the next.
    engine::LogCapture log;
    TextSystem::instance().DoReload(lang);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << LangCode(lang);
    for (const char* k : keys) EXPECT_FALSE(TextSystem::instance().pGameText().GetData(k).empty()) << LangCode(lang) << " " << k;
    // A translation that lost its {0} would pass the test for empty text above but drop the name,
    // so the result is searched for it.
    const std::string killed = TextSystem::instance().pGameText().GetData("tip_killby", "Mochi");
    EXPECT_NE(killed.find("Mochi"), std::string::npos) << LangCode(lang);
  }
  // This relies on ENG being the last language in the loop, whose texts are still loaded.
  EXPECT_EQ(TextSystem::instance().pGameText().GetData("tip_win"), "You are the last one standing!");
}

}  // namespace
