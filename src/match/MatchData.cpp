/*
 * Thin calls that forward to the configuration managers and to the single PlayerMgr, so the
 * match's rules touch neither directly. Configuration comes back as plain pointers borrowed from
 * the managers: callers must not delete them, and they hold only as long as the manager keeps the
 * record. Name lists are the exception and are copied. Profile changes go through PlayerMgr's
 * setters and methods instead of writing its fields.
 */
#include "match/MatchData.h"

#include <algorithm>

#include "data/PlayerMgr.h"
#include "engine/platform/Handheld.h"

namespace match {

const StageConfigUnit* StageConfig(int id) { return StageConfigMgr::GetConfigUnit(id).get(); }
// Can be null, and OnWin relies on that to stay on the current stage.
const StageConfigUnit* NextStageConfig(int id) { return StageConfigMgr::GetNextConfig(id).get(); }
const CharacterConfigUnit* CharacterConfig(int id) { return CharacterConfigMgr::GetCharacterConfigUnit(id).get(); }

std::vector<const CharacterConfigUnit*> AllCharacters() {
  std::vector<const CharacterConfigUnit*> out;
  for (auto& c : CharacterConfigMgr::GetAllConfig(false)) out.push_back(c.get());
  return out;
}

std::vector<const PropConfigUnit*> NormalPropConfigs() {
  std::vector<const PropConfigUnit*> out;
  for (auto& c : PropConfigMgr::GetAllNormalConfig()) out.push_back(c.get());
  return out;
}

// May be empty, so test it before drawing a random index, as CreatePropFromSky does.
std::vector<const PropConfigUnit*> FunctionPropConfigs() {
  std::vector<const PropConfigUnit*> out;
  for (auto& c : PropConfigMgr::GetAllFunctionConfig()) out.push_back(c.get());
  return out;
}

std::vector<const PlayerCountryConfigUnit*> AllCountries() {
  std::vector<const PlayerCountryConfigUnit*> out;
  for (auto& c : PlayerCountryAndNameConfigMgr::GetAllCountryConfig()) out.push_back(c.get());
  return out;
}

// Returns copies because the caller strikes out names as it hands them out; doing that on the
// shared records would use up the table for later matches. A language without a record is left
// out, so callers must look it up with find.
std::map<int, std::vector<std::string>> NameListsCopy(const std::vector<int>& langs) {
  std::map<int, std::vector<std::string>> out;
  for (auto& [lang, rec] : PlayerCountryAndNameConfigMgr::GetAllNameConfigByLangList(langs)) {
    if (rec) out[lang] = rec->m_Names;
  }
  return out;
}

int ProfileStageId() { return PlayerMgr::instance().m_StageId; }
void ProfileSetStageId(int id) { PlayerMgr::instance().pStageId(id); }
int ProfileCharacterId() { return PlayerMgr::instance().m_CharacterId; }
bool ProfileWasShowTips() { return PlayerMgr::instance().m_WasShowTips; }
void ProfileSetWasShowTips(bool v) { PlayerMgr::instance().pWasShowTips(v); }
int ProfileWinCount() { return PlayerMgr::instance().m_WinCount; }
// Reads the count, lets CountUp work out the next value and stores it through the setter. The
// other counters below follow the same pattern.
void ProfileAddWinCount() { PlayerMgr::instance().pWinCount(PlayerMgr::CountUp(PlayerMgr::instance().pWinCount())); }
void ProfileAddPlayCount() { PlayerMgr::instance().pPlayCount(PlayerMgr::CountUp(PlayerMgr::instance().pPlayCount())); }
void ProfileAddCoin(int coin) { PlayerMgr::instance().AddCoin(coin); }
void ProfileAddGameOverShowAdCnt() {
  PlayerMgr::instance().pGameOverShowAdCnt(PlayerMgr::CountUp(PlayerMgr::instance().pGameOverShowAdCnt()));
}
bool ProfileHasGotButNotGiveCharacter() { return PlayerMgr::instance().HasGotButNotGiveCharacter(); }
bool ProfileVibrateSwitch() { return PlayerMgr::instance().pVibrateSwitch(); }
int ProfileCoin() { return PlayerMgr::instance().pCoin(); }
std::string ProfilePlayerName() { return PlayerMgr::instance().pPlayerName(); }
void ProfileAddDoubleRewardCount() {
  PlayerMgr::instance().pDoubleRewardCount(PlayerMgr::CountUp(PlayerMgr::instance().pDoubleRewardCount()));
}
void ProfileAddStartBiggerCount() {
  PlayerMgr::instance().pStartBiggerCount(PlayerMgr::CountUp(PlayerMgr::instance().pStartBiggerCount()));
}
void ProfileRateLike() { PlayerMgr::instance().RateLike(); }
void ProfileRateUnlike() { PlayerMgr::instance().RateUnlike(); }
// Difficulty is static on PlayerMgr, not a field of the instance. OnWin and OnLost change it once
// the player has more than one win.
float Difficulty() { return PlayerMgr::difficulty(); }
void SetDifficulty(float d) { PlayerMgr::difficulty(d); }

// Taken at the moment of the call, so it must follow the changes it should show: OnWin and
// OnPlayerDead emit it after paying the coins and raising the counts.
nlohmann::json ProfileSnapshot() {
  PlayerMgr& p = PlayerMgr::instance();
  return {{"coin", p.pCoin()},         {"coin_acc", p.pCoinAcc()},   {"win_count", p.pWinCount()},
          {"play_count", p.pPlayCount()}, {"stage_id", p.pStageId()}, {"difficulty", PlayerMgr::difficulty()}};
}

// Does not look at ProfileVibrateSwitch; a caller that honours the player's setting has to ask
// first.
void DeviceVibrate() { engine::Handheld::Vibrate(); }

}  // namespace match
