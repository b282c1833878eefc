/*
 * Runs ValidateAssets over two asset trees and judges it by its return value and the text it
 * writes to a stream. The first tree is the shipped one, which must give status 0. The second is
 * built by a fixture whose small tables carry planted faults, and the tests then search the report
 * for the file, the row's line and the reason. A row moved in the fixture therefore also moves the
 * line numbers the test expects.
 */
#include "app/AssetValidator.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/DataTestFixture.h"

namespace {

class ShippedAssets : public RealAssetTest {};

TEST_F(ShippedAssets, ValidateClean) {
  std::ostringstream out;
  const int rc = ValidateAssets(resources(), out);
  EXPECT_EQ(rc, 0) << out.str();
  EXPECT_NE(out.str().find("validate-assets: 0 problem(s)"), std::string::npos) << out.str();
  // With the other parts' assets required, missing ones fail the check (until they ship).
  std::ostringstream strict;
  // The third argument turns the strict check on; the default call above tolerates assets that are
  // absent.
  const int strictRc = ValidateAssets(resources(), strict, ValidateOptions{true});
  // Both sides must agree: status 0 with no "missing " in the report, or another status with at
  // least one. A strict failure for some other reason breaks the equality.
  EXPECT_EQ(strictRc == 0, strict.str().find("missing ") == std::string::npos) << strict.str();
}

class BrokenAssets : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    WriteAsset("Config/character_config.xml",
               "<C>\n"
               "<c id=\"1\" name=\"character_a\" prefab=\"Characters/a\" default=\"1\"/>\n"
               "<c\tid=\"2\" name=\"character_b\" coin=\"5\" prefab=\"Characters/b\"/>\n"
               "<c id=\"3\" name=\"character_c\" coin=\"5\"\tprefab=\"Characters/c\"/>\n"
               "<c id=\"1\" name=\"character_a\" coin=\"x\" prefab=\"Characters/a\"/>\n"
               "<c id=\"4\" name=\"character_d\" prefab=\"Characters/d\"/>\n"
               "</C>\n");
    WriteAsset("Config/prop_config.xml",
               "<p id=\"1\" type=\"0\" coin=\"5\" prefab=\"crate\"/>\n<p id=\"2\" type=\"7\" prefab=\"x\"/>\n");
    // Ids 1 and 3 leave a gap, which gives "no stage 2".
    WriteAsset("Config/stage_config.xml",
               "<s id=\"1\" scene=\"s1\" game_state=\"GSGameStage1\" background_music=\"m\"/>\n"
               "<s id=\"3\" scene=\"s3\" game_state=\"GSGameStage14\" background_music=\"m\"/>\n");
    // Language 2 is listed here, but the name table below has only language 1.
    WriteAsset("Config/player_country.xml", "<c id=\"1\" flag=\"flag_a\" name_use_lang=\"1,2\"/>\n");
    WriteAsset("Config/player_name.xml", "<n lang=\"1\" name=\"Ann\"/>\n<n lang=\"1\" name=\"Ann\"/>\n");
    // The content is no real image; the flag check is satisfied by the file being there.
    WriteAsset("Sprites/Flags/flag_a.png", "png");
    for (const char* lang : {"CHS", "ZHT"}) {
      WriteAsset(std::string("Config/Language/strings_") + lang + ".xml",
                 "<s string_id=\"tip_killby\" string_value=\"{0}!\"/>\n<s string_id=\"extra\" string_value=\"x\"/>\n");
    }
    WriteAsset("Config/Language/strings_ENG.xml",
               "<s string_id=\"tip_killby\" string_value=\"knocked off\"/>\n<s string_id=\"bad\" string_value=\"\\q\"/>\n");
  }
};

TEST_F(BrokenAssets, ReportsEachProblemOnItsLine) {
  std::ostringstream out;
  // The status is 1 however many problems are found; it is not a count.
  EXPECT_EQ(ValidateAssets(resources(), out), 1);
  const std::string text = out.str();
  const char* expected[] = {
      "Config/character_config:3: the reader reads",          // tab after the element name
      "Config/character_config:4: the reader reads",          // tab between attributes
      "Config/character_config:5: coin=\"x\" is not a number",
      "Config/character_config:5: duplicate id 1",
      "Config/character_config:6: character can never be unlocked",
      "Config/character_config:2: missing (later issue): character template Characters/a",
      "Config/prop_config:2: type 7 is not a prop type",
      "Config/prop_config: no prop of type 1",
      "Config/stage_config:2: game_state \"GSGameStage14\"",
      "Config/stage_config: no stage 2",
      "Config/player_country:1: name language 2 has no names",
      "Config/player_name:2: bot name \"Ann\" repeated",
      "Config/Language/strings_ENG: text tip_killby has other {n} placeholders",
      "Config/Language/strings_ENG: text default_player_name (used by the game) is missing",
      "Config/Language/strings_ENG: text extra is missing",
      "Config/Language/strings_CHS: text character_c (used by the game) is missing",
      "Config/Language/strings_ENG:2: bad: escape does not decode",
  };
  for (const char* e : expected) EXPECT_NE(text.find(e), std::string::npos) << "missing line: " << e << "\n" << text;
  // The flag exists in a sprite folder, so it is not reported.
  EXPECT_EQ(text.find("flag sprite flag_a"), std::string::npos) << text;
}

TEST_F(BrokenAssets, MissingFilesAreProblems) {
  std::filesystem::remove(m_Dir / "assets/Config/player_name.xml");
  std::ostringstream out;
  EXPECT_EQ(ValidateAssets(resources(), out), 1);
  EXPECT_NE(out.str().find("Config/player_name: file missing"), std::string::npos) << out.str();
}

}  // namespace
