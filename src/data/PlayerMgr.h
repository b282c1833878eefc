// PlayerMgr: the player's profile in memory: coins, owned characters, stage progress, ad and
// reward counters, the rating answer, the client switches (music, sound, vibration) and the bot
// difficulty. Loaded once by InitPlayerData from the stored settings; every change is written to
// its stored key at once (the store reaches the disk when the application flushes it).
//
// Stored list formats (kept exactly, earlier installs must stay readable):
//   CHARACTER_LIST                     ids joined by ","                      "1,3,5"
//   WATCH_VIDEO_COUNT_WITH_CHARACTER   "id,count" entries joined by ";"       "4,2;7,1"
// Reading either list skips pieces that do not parse (logged once per list), so a damaged value
// never stops the profile from loading.
//
// Switch bits of m_ClientSettings: bit s - 1 for switch s; MUSIC (bit 0), SOUND (bit 1) and
// VIBRATE (bit 6) are on while their bit is clear; bits 2-5 hold the language - 1.
//
// Single instance made on first use (under a lock). Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

enum class EClintSwitchSettings : int { MUSIC = 1, SOUND = 2, LANG = 3, VIBRATE = 7 };

class PlayerMgr {
 public:
  static PlayerMgr& instance();
  static bool isInstanceExist();
  /// Raised when the profile has news for the game service (a little after it is loaded); the
  /// service subscribes and uploads the player's status. The profile itself knows no service.
  static engine::Event<>& StatusChanged();

  /// Reads every stored value in the profile's fixed order (see the .cpp), applies the start-up
  /// corrections and switches the audio. Called once after the tables and texts are loaded.
  void InitPlayerData();
  /// One more app start (saved).
  void AddEnterCount();

  // [Properties] setters store and save, except pPlayerId.
  uint32_t pPlayerId() const { return m_PlayerId; }
  void pPlayerId(uint32_t v) { m_PlayerId = v; }
  const std::string& pPlayerName() const { return m_PlayerName; }
  void pPlayerName(const std::string& v);
  int pCoin() const { return m_Coin; }
  void pCoin(int v);
  uint32_t pCoinAcc() const { return m_CoinAcc; }
  void pCoinAcc(uint32_t v);
  int pEnterGameCount() const { return m_EnterGameCount; }
  void pEnterGameCount(int v);
  bool pWasShowTips() const { return m_WasShowTips; }
  void pWasShowTips(bool v);
  int pStartBiggerCount() const { return m_StartBiggerCount; }
  void pStartBiggerCount(int v);
  int pRoleAdCount() const { return m_RoleAdCount; }
  void pRoleAdCount(int v);
  int pDoubleRewardCount() const { return m_DoubleRewardCount; }
  void pDoubleRewardCount(int v);
  int pOpenChestCount() const { return m_OpenChestCount; }
  void pOpenChestCount(int v);
  int pGameOverShowAdCnt() const { return m_GameOverShowAdCnt; }
  void pGameOverShowAdCnt(int v);
  int pAdmobShowCount() const { return m_AdmobShowCount; }
  void pAdmobShowCount(int v);
  int pUnityAdsShowCount() const { return m_UnityAdsShowCount; }
  void pUnityAdsShowCount(int v);
  int pFacebookAdShowCount() const { return m_FacebookAdShowCount; }
  void pFacebookAdShowCount(int v);
  int pPlayCount() const { return m_PlayCount; }
  void pPlayCount(int v);
  int pWinCount() const { return m_WinCount; }
  void pWinCount(int v);
  int pStageId() const { return m_StageId; }
  void pStageId(int v);
  bool pIsRate() const { return m_Rate != 0; }
  bool pIsRateLike() const { return m_Rate == 1; }
  bool pMusicSwitch() const { return GetClientSetting(EClintSwitchSettings::MUSIC); }
  void pMusicSwitch(bool v) { SetClientSetting(EClintSwitchSettings::MUSIC, v); }
  bool pSoundSwitch() const { return GetClientSetting(EClintSwitchSettings::SOUND); }
  void pSoundSwitch(bool v) { SetClientSetting(EClintSwitchSettings::SOUND, v); }
  bool pVibrateSwitch() const { return GetClientSetting(EClintSwitchSettings::VIBRATE); }
  void pVibrateSwitch(bool v) { SetClientSetting(EClintSwitchSettings::VIBRATE, v); }

  /// Bot difficulty 0..1 (class-wide); the setter stores and saves.
  static float difficulty() { return s_HasDifficultyOverride ? s_DifficultyOverride : s_Difficulty; }
  static void difficulty(float v);
  /// Pins the difficulty for this run (balance simulation): difficulty() reads `v` whatever the
  /// stored value and whatever the match sets; the stored value still changes as in play, so a
  /// later run without the pin goes on from it. ClearDifficultyOverride() lifts the pin.
  static void OverrideDifficulty(float v);
  static void ClearDifficultyOverride();

  // [Operations]
  /// 0 does nothing; a spend larger than the balance does nothing. Otherwise the balance changes
  /// and is saved; an earning also adds to the total earned (saved).
  void AddCoin(int coin);
  bool HasCharacter(int id) const;
  /// Selects a character (saved) and dresses the player's ball; the same id does nothing.
  void UseCharacter(int id);
  /// Grants a character (the list is saved); one already owned does nothing.
  void AddCharacter(int id);
  void AddCharacterWatchVideoCount(int id, int count);
  int GetCharacterWatchVideoCount(int id) const;
  /// The first character (table order) earned by wins or videos but not owned yet.
  bool HasGotButNotGiveCharacter() const { return HasGotButNotGiveCharacterIdx() >= 0; }
  int HasGotButNotGiveCharacterIdx() const;
  void RateLike();
  void RateUnlike();
  bool GetClientSetting(EClintSwitchSettings s) const;
  /// Ignores LANG; saves only when the stored value changes.
  void SetClientSetting(EClintSwitchSettings s, bool v);
  int GetLangSetting() const;
  void SetLangSetting(int v);

  // [Stored list formats]
  /// `count` + `by`, held at the int range's ends instead of wrapping (stored counters are
  /// 32-bit and a file may already hold the largest value).
  static int CountUp(int count, int by = 1);
  static std::string FormatCharacterList(const std::vector<int>& ids);
  static std::string FormatWatchVideoMap(const std::map<int, int>& counts);
  /// Parses the owned-character list: trimmed integer pieces, in order (no record checks).
  static std::vector<int> ParseCharacterList(std::string_view text);
  /// Parses the video counts: the first entry for an id wins.
  static std::map<int, int> ParseWatchVideoMap(std::string_view text);

  // [Fields]
  uint32_t m_PlayerId = 0;
  bool isNewbiePlayer = false;
  std::string m_PlayerName;
  uint32_t m_CoinAcc = 0;
  int m_Coin = 0;
  int m_CharacterId = 0;
  std::vector<int> m_CharacterList;
  std::map<int, int> m_CharacterWathVideoCount;
  int m_EnterGameCount = 0;
  int m_Rate = 0;
  bool m_WasShowTips = false;
  int m_StartBiggerCount = 0;
  int m_RoleAdCount = 0;
  int m_DoubleRewardCount = 0;
  int m_OpenChestCount = 0;
  int m_GameOverShowAdCnt = 0;
  int m_AdmobShowCount = 0;
  int m_UnityAdsShowCount = 0;
  int m_FacebookAdShowCount = 0;
  int m_WinCount = 0;
  int m_PlayCount = 0;
  int m_StageId = 1;
  uint64_t m_ClientSettings = 0;

 private:
  PlayerMgr() = default;
  void SaveCharacterList();
  void SaveWatchVideoMap();

  static float s_Difficulty;
  static bool s_HasDifficultyOverride;
  static float s_DifficultyOverride;
};
