// LocalStorgeConst: every stored key of the game and one reader and writer per key, each with
// the key's fixed encoding (see SimpleLSManager). Earlier installs' values must stay readable:
// never rename a key or change its encoding.
//
// The eight ad and reward counters (START_BIGGER_COUNT ... FACEBOOKAD_SHOW_COUNT) are read and
// written by the player profile directly as integers. Main thread.
#pragma once

#include <cstdint>
#include <string>

class LocalStorgeConst {
 public:
  static LocalStorgeConst& instance();
  static bool isInstanceExist();

  // [Keys]
  static constexpr const char* CLIENT_SETTINGS = "CLIENT_SETTINGS";
  static constexpr const char* DIFFICULTY = "DIFFICULTY";
  static constexpr const char* PLAYER_NAME = "PLAYER_NAME";
  static constexpr const char* PLAYER_ID = "PLAYER_ID";
  static constexpr const char* COIN = "COIN";
  static constexpr const char* COIN_ACC = "COIN_ACC";
  static constexpr const char* CHARACTER_LIST = "CHARACTER_LIST";
  static constexpr const char* CHARACTER = "CHARACTER";
  static constexpr const char* WIN_COUNT = "WIN_COUNT";
  static constexpr const char* PLAY_COUNT = "PLAY_COUNT";
  static constexpr const char* STAGE_ID = "STAGE_ID";
  static constexpr const char* WAS_SHOW_TIPS = "WAS_SHOW_TIPS";
  static constexpr const char* RATE = "RATE";
  static constexpr const char* ENTER_GAME_COUNT = "ENTER_GAME_COUNT";
  static constexpr const char* WATCH_VIDEO_COUNT_WITH_CHARACTER = "WATCH_VIDEO_COUNT_WITH_CHARACTER";
  static constexpr const char* START_BIGGER_COUNT = "START_BIGGER_COUNT";
  static constexpr const char* ROLE_AD_COUNT = "ROLE_AD_COUNT";
  static constexpr const char* DOUBLE_REWARD_COUNT = "DOUBLE_REWARD_COUNT";
  static constexpr const char* OPEN_CHEST_COUNT = "OPEN_CHEST_COUNT";
  static constexpr const char* GAMEOVER_SHOW_AD_COUNT = "GAMEOVER_SHOW_AD_COUNT";
  static constexpr const char* ADMOB_SHOW_COUNT = "ADMOB_SHOW_COUNT";
  static constexpr const char* UNITYADS_SHOW_COUNT = "UNITYADS_SHOW_COUNT";
  static constexpr const char* FACEBOOKAD_SHOW_COUNT = "FACEBOOKAD_SHOW_COUNT";
  static constexpr const char* AD = "AD";  ///< the ad cache index; one cached ad is "AD" + id
  static constexpr const char* AD_INSTANCE_ID = "AD_INSTANCE_ID";

  // [Per-key operations]
  static uint64_t GetClientSettings();
  static void SaveClientSettings(uint64_t settings);
  static float GetDifficulty();
  static void SaveDifficulty(float difficulty);
  static std::string GetPlayerName(const std::string& defaultName);
  static void SavePlayerName(const std::string& n);
  static uint32_t GetPlayerId();
  static void SavePlayerId(uint32_t id);
  static int GetCoin();
  static void SaveCoin(int coin);
  static uint32_t GetCoinAcc();
  static void SaveCoinAcc(uint32_t coinAcc);
  static std::string GetCharacterList();
  static void SaveCharacterList(const std::string& v);
  static int GetCharacter();
  static void SaveCharacter(int id);
  static int GetWinCount();
  static void SaveWinCount(int cnt);
  static int GetPlayCount();
  static void SavePlayCount(int cnt);
  static int GetStageId();
  static void SaveStageId(int id);
  static bool GetWasShowTips();
  static void SaveWasShowTips(bool v);
  static int GetRate();
  static void SaveRate(int v);
  static int GetEnterGameCount();
  static void SaveEnterGameCount(int count);
  static std::string GetWatchVideoCountWithCharacter();
  static void SaveWatchVideoCountWithCharacter(const std::string& v);
  static std::string GetAdConfigIdArray();
  static void SaveAdConfigIdArray(const std::string& idArray);
  static std::string GetAdConfig(int adId);
  static void SaveAdConfig(int adId, const std::string& adConfig);
  /// Deletes only when present.
  static void DeleteAdConfig(int adId);
  static uint64_t GetAdInstanceId();
  static void SaveAdInstanceId(uint64_t instanceId);

 private:
  LocalStorgeConst() = default;
};
