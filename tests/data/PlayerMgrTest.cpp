/*
 * Checks how the player profile is read from the settings store, corrected, changed and saved. A
 * test writes its stored values first and then calls Init, because that is when the profile reads
 * them. Effects outside the profile go through the ProfileLinks callbacks, which the fixture
 * replaces with recorders. Many checks compare the value in memory with the stored one, since some
 * corrections are deliberately not written back.
 */
#include "data/PlayerMgr.h"

#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/CharacterConfigMgr.h"
#include "data/LocalStorgeConst.h"
#include "data/ProfileLinks.h"
#include "data/StageConfigMgr.h"
#include "data/TextSystem.h"
#include "engine/core/Log.h"

namespace {

class Profile : public DataTest {
 protected:
  // The base set-up has to come first: it resets the tables and singletons and creates the store.
  // The character and stage tables must then be filled before Init, which picks the default
  // character and checks the stage against them.
  void SetUp() override {
    DataTest::SetUp();
    ProfileLinks::Reset();
    CharacterConfigMgr::LoadFromText(
        "<c id=\"1\" default=\"1\"/><c id=\"3\" coin=\"10\"/><c id=\"5\" win_count=\"2\"/>"
        "<c id=\"6\" watch_video_count=\"2\"/>");
    StageConfigMgr::LoadFromText("<s id=\"1\"/><s id=\"2\"/>");
    GameTextCollector::GetTextDict()["default_player_name"] = "Rookie";
    ProfileLinks::ChangeCharacter = [this](int id) { changed.push_back(id); };
    ProfileLinks::SetMusicOn = [this](bool on) { music = on; };
    ProfileLinks::SetSoundOn = [this](bool on) { sound = on; };
    // Time does not pass here. The delay is recorded and the callback kept, so a test runs it by
    // calling delayed itself; only the latest callback is held.
    ProfileLinks::DelayDo = [this](float s, std::function<void()> cb) {
      delays.push_back(s);
      delayed = std::move(cb);
    };
  }
  // The callbacks capture this fixture, so they are dropped before it goes away.
  void TearDown() override {
    ProfileLinks::Reset();
    DataTest::TearDown();
  }
  // Subscribes before loading, so that a status change raised during start-up would be counted
  // too. The subscription is held in a field to outlive this method.
  PlayerMgr& Init() {
    m_Status = PlayerMgr::StatusChanged().Subscribe([this] { ++statusChanges; });
    PlayerMgr& p = PlayerMgr::instance();
    p.InitPlayerData();
    return p;
  }
  std::vector<int> changed;
  std::vector<float> delays;
  int statusChanges = 0;
  engine::Subscription m_Status;
  std::function<void()> delayed;
  // Empty means the callback was never called, which differs from being called with false.
  std::optional<bool> music, sound;
};

TEST_F(Profile, FreshInstall) {
  PlayerMgr& p = Init();
  EXPECT_EQ(p.pCoin(), 0);
  EXPECT_EQ(p.pStageId(), 1);
  EXPECT_EQ(p.m_CharacterId, 1);
  EXPECT_EQ(store().GetInt("CHARACTER"), 1);  // the default is saved
  EXPECT_EQ(p.m_CharacterList, std::vector<int>{1});
  EXPECT_FALSE(store().HasKey("CHARACTER_LIST"));  // the list is not
  EXPECT_TRUE(p.pMusicSwitch() && p.pSoundSwitch() && p.pVibrateSwitch());
  EXPECT_EQ(music, std::optional<bool>(true));
  EXPECT_EQ(sound, std::optional<bool>(true));
  EXPECT_EQ(PlayerMgr::difficulty(), 0.f);
  EXPECT_TRUE(p.isNewbiePlayer);
  EXPECT_EQ(p.pPlayerName(), "Rookie");
  // The status change (the game service's upload) is raised 2 seconds later.
  ASSERT_EQ(delays, std::vector<float>{2.f});
  EXPECT_EQ(statusChanges, 0);
  delayed();
  EXPECT_EQ(statusChanges, 1);
}

TEST_F(Profile, StartUpCorrectionsStayInMemory) {
  store().SetInt("COIN", 50);
  store().SetString("COIN_ACC", "0");
  store().SetInt("STAGE_ID", 9);
  store().SetFloat("DIFFICULTY", 1.7f);
  // Two wins are needed here, or the difficulty would be forced to 0 and the clamp from 1.7 to 1
  // would not show.
  store().SetInt("WIN_COUNT", 2);
  store().SetString("PLAYER_ID", "77");
  store().SetInt("CHARACTER", 3);
  store().SetString("CHARACTER_LIST", "3, 5,word,3,42");
  store().SetString("WATCH_VIDEO_COUNT_WITH_CHARACTER", "6,1; 6,5 ;x,2;7");
  engine::LogCapture log;
  PlayerMgr& p = Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);  // one line per damaged list
  // The total earned cannot be less than the balance, so 0 is raised to 50, in memory only.
  EXPECT_EQ(p.pCoinAcc(), 50u);
  EXPECT_EQ(store().GetString("COIN_ACC"), "0");
  // Stage 9 is not in the two-row table, so play starts at stage 1.
  EXPECT_EQ(p.pStageId(), 1);
  EXPECT_EQ(store().GetInt("STAGE_ID"), 9);
  EXPECT_EQ(PlayerMgr::difficulty(), 1.f);
  EXPECT_FALSE(p.isNewbiePlayer);
  // Dropped are the word, the second 3 and 42, which is no known character.
  EXPECT_EQ(p.m_CharacterList, (std::vector<int>{3, 5}));
  EXPECT_EQ(p.GetCharacterWatchVideoCount(6), 1);  // the first entry for an id wins
  // The piece "7" has no count and is left out, so the lookup gives 0.
  EXPECT_EQ(p.GetCharacterWatchVideoCount(7), 0);
}

TEST_F(Profile, DifficultyNeedsTwoWins) {
  store().SetFloat("DIFFICULTY", 0.8f);
  store().SetInt("WIN_COUNT", 1);
  // The comma operator finishes Init before the difficulty is read.
  EXPECT_EQ((Init(), PlayerMgr::difficulty()), 0.f);
}

TEST_F(Profile, DifficultyPinnedForTheRunKeepsTheStoredValueMoving) {
  store().SetFloat("DIFFICULTY", 0.8f);
  store().SetInt("WIN_COUNT", 1);  // a new player: the stored value would be forced to 0
  Init();
  // While the override is set, reads return it but writes still reach the store. Clearing it
  // therefore reveals the 0.2 written in the meantime, not the earlier value.
  PlayerMgr::OverrideDifficulty(0.5f);
  EXPECT_EQ(PlayerMgr::difficulty(), 0.5f);
  PlayerMgr::difficulty(0.2f);  // what the match sets after a loss
  EXPECT_EQ(PlayerMgr::difficulty(), 0.5f);
  EXPECT_EQ(store().GetFloat("DIFFICULTY"), 0.2f);
  PlayerMgr::ClearDifficultyOverride();
  EXPECT_EQ(PlayerMgr::difficulty(), 0.2f);
}

TEST_F(Profile, CoinsNeverGoNegative) {
  PlayerMgr& p = Init();
  p.AddCoin(99);
  EXPECT_EQ(p.pCoinAcc(), 99u);
  // Spending more than the balance is refused as a whole: 99 stays 99 and is not cut to 0. One
  // more coin makes the same spend possible.
  p.AddCoin(-100);
  EXPECT_EQ(p.pCoin(), 99);
  p.AddCoin(1);
  p.AddCoin(-100);
  EXPECT_EQ(p.pCoin(), 0);
  // The running total counts earnings only, 99 + 1, and spending does not lower it.
  EXPECT_EQ(p.pCoinAcc(), 100u);
  EXPECT_EQ(store().GetInt("COIN"), 0);
  EXPECT_EQ(store().GetString("COIN_ACC"), "100");
  p.AddCoin(2147483647);
  p.AddCoin(10);
  EXPECT_EQ(p.pCoin(), 2147483647);  // saturates instead of wrapping to a negative balance
}

TEST_F(Profile, CountersAtTheirLimitStayThereAndNegativeCoinsStartAtZero) {
  store().SetInt("ENTER_GAME_COUNT", 2147483647);
  store().SetInt("PLAY_COUNT", 2147483647);
  // If -40 were kept, earning 5 would still leave a debt of 35 and the spend below would fail.
  store().SetInt("COIN", -40);
  store().SetString("WATCH_VIDEO_COUNT_WITH_CHARACTER", "6,2147483646");
  PlayerMgr& p = Init();
  EXPECT_EQ(p.pCoin(), 0);
  p.AddCoin(5);  // a damaged balance does not block earning or spending
  p.AddCoin(-5);
  EXPECT_EQ(p.pCoin(), 0);
  p.AddEnterCount();
  EXPECT_EQ(store().GetInt("ENTER_GAME_COUNT"), 2147483647);
  p.pPlayCount(PlayerMgr::CountUp(p.pPlayCount()));
  EXPECT_EQ(store().GetInt("PLAY_COUNT"), 2147483647);
  // The stored count is one below the limit, so the first call reaches it and the second must
  // leave it there.
  p.AddCharacterWatchVideoCount(6, 1);
  p.AddCharacterWatchVideoCount(6, 1);
  EXPECT_EQ(p.GetCharacterWatchVideoCount(6), 2147483647);
  // The lowest int is written as a sum because its positive literal does not fit an int. Counting
  // down stops there as well.
  EXPECT_EQ(PlayerMgr::CountUp(-2147483647 - 1, -1), -2147483647 - 1);
  EXPECT_EQ(PlayerMgr::CountUp(41), 42);
}

TEST_F(Profile, CharactersAndVideos) {
  PlayerMgr& p = Init();
  // Character 1 is already in use, so choosing it again must not raise the change callback.
  p.UseCharacter(1);
  EXPECT_TRUE(changed.empty());
  p.UseCharacter(3);
  EXPECT_EQ(changed, std::vector<int>{3});
  EXPECT_EQ(store().GetInt("CHARACTER"), 3);
  EXPECT_TRUE(p.HasCharacter(3));  // in use counts as owned
  p.AddCharacter(3);
  EXPECT_FALSE(store().HasKey("CHARACTER_LIST"));
  p.AddCharacter(5);
  // Character 3 is missing from the saved list because using a character does not add it.
  EXPECT_EQ(store().GetString("CHARACTER_LIST"), "1,5");
  EXPECT_FALSE(p.HasGotButNotGiveCharacter());
  p.AddCharacterWatchVideoCount(6, 1);
  // Id 4 is not in the character table, yet its count is kept and saved. Entries are written in
  // order of id, so it comes before 6.
  p.AddCharacterWatchVideoCount(4, 3);
  EXPECT_EQ(store().GetString("WATCH_VIDEO_COUNT_WITH_CHARACTER"), "4,3;6,1");
  EXPECT_EQ(p.HasGotButNotGiveCharacterIdx(), -1);
  p.AddCharacterWatchVideoCount(6, 1);
  // The second video completes character 6, which is earned but not yet owned. The result is its
  // zero-based place among 1, 3, 5, 6, not its id.
  EXPECT_EQ(p.HasGotButNotGiveCharacterIdx(), 3);
  EXPECT_EQ(PlayerMgr::ParseWatchVideoMap(PlayerMgr::FormatWatchVideoMap(p.m_CharacterWathVideoCount)),
            p.m_CharacterWathVideoCount);
}

// A set bit means switched off, so a profile with everything on is stored as 0.
TEST_F(Profile, SwitchBits) {
  PlayerMgr& p = Init();
  p.pMusicSwitch(false);
  EXPECT_EQ(store().GetString("CLIENT_SETTINGS"), "1");
  p.pMusicSwitch(true);
  EXPECT_EQ(store().GetString("CLIENT_SETTINGS"), "0");
  // Deleting the key first makes any needless write visible.
  store().DeleteKey("CLIENT_SETTINGS");
  p.pMusicSwitch(true);  // unchanged: nothing written
  EXPECT_FALSE(store().HasKey("CLIENT_SETTINGS"));
  p.pVibrateSwitch(false);
  p.pSoundSwitch(false);
  EXPECT_EQ(p.m_ClientSettings, 64u + 2u);
  p.SetLangSetting(3);
  EXPECT_EQ(p.m_ClientSettings, 64u + 2u + 8u);
  EXPECT_EQ(p.GetLangSetting(), 3);
  // The language is a value within the settings and not a switch, so setting it as one must change
  // nothing.
  p.SetClientSetting(EClintSwitchSettings::LANG, true);
  EXPECT_EQ(p.GetLangSetting(), 3);
  EXPECT_FALSE(p.pSoundSwitch());
  p.RateUnlike();
  EXPECT_TRUE(p.pIsRate());
  EXPECT_FALSE(p.pIsRateLike());
  // The stored -1 counts as rated but not as liked.
  EXPECT_EQ(store().GetInt("RATE"), -1);
}

TEST_F(Profile, CountersSaveToTheirKeys) {
  PlayerMgr& p = Init();
  p.pStartBiggerCount(1);
  p.pRoleAdCount(2);
  p.pDoubleRewardCount(3);
  p.pOpenChestCount(4);
  p.pGameOverShowAdCnt(5);
  p.pAdmobShowCount(6);
  p.pUnityAdsShowCount(7);
  p.pFacebookAdShowCount(8);
  p.AddEnterCount();
  p.pPlayerId(12);
  // The keys stand in the order of the setters above, which were given 1 to 8, so two swapped keys
  // would show up as wrong numbers.
  const char* keys[] = {"START_BIGGER_COUNT", "ROLE_AD_COUNT", "DOUBLE_REWARD_COUNT", "OPEN_CHEST_COUNT",
                        "GAMEOVER_SHOW_AD_COUNT", "ADMOB_SHOW_COUNT", "UNITYADS_SHOW_COUNT", "FACEBOOKAD_SHOW_COUNT"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(store().GetInt(keys[i]), i + 1) << keys[i];
  EXPECT_EQ(store().GetInt("ENTER_GAME_COUNT"), 1);
  EXPECT_FALSE(store().HasKey("PLAYER_ID"));  // the id setter does not save
  // A second start reads it all back.
  engine::ResetRegistry::RunAll();
  // The reset clears what is in memory but not the store, so the tables need filling again before
  // the second start.
  CharacterConfigMgr::LoadFromText("<c id=\"1\" default=\"1\"/>");
  StageConfigMgr::LoadFromText("<s id=\"1\"/>");
  PlayerMgr& again = PlayerMgr::instance();
  again.InitPlayerData();
  EXPECT_EQ(again.pFacebookAdShowCount(), 8);
  // Loading does not count as entering the game, so the value is still 1 after the second start.
  EXPECT_EQ(again.pEnterGameCount(), 1);
}

}  // namespace
