// MatchData: how the match reads the configuration tables and the player profile.
// One small set of calls, so every rule of the match names the profile operation it uses.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/CharacterConfigMgr.h"
#include "data/PlayerCountryAndNameConfigMgr.h"
#include "data/PropConfigMgr.h"
#include "data/StageConfigMgr.h"

namespace match {

const StageConfigUnit* StageConfig(int id);
const StageConfigUnit* NextStageConfig(int id);
const CharacterConfigUnit* CharacterConfig(int id);
std::vector<const CharacterConfigUnit*> AllCharacters();
std::vector<const PropConfigUnit*> NormalPropConfigs();
std::vector<const PropConfigUnit*> FunctionPropConfigs();
std::vector<const PlayerCountryConfigUnit*> AllCountries();
/// Private copies of the name lists of these languages (each language once).
std::map<int, std::vector<std::string>> NameListsCopy(const std::vector<int>& langs);

int ProfileStageId();
void ProfileSetStageId(int id);
int ProfileCharacterId();
bool ProfileWasShowTips();
void ProfileSetWasShowTips(bool v);
int ProfileWinCount();
void ProfileAddWinCount();
void ProfileAddPlayCount();
void ProfileAddCoin(int coin);
void ProfileAddGameOverShowAdCnt();
bool ProfileHasGotButNotGiveCharacter();
bool ProfileVibrateSwitch();
int ProfileCoin();
std::string ProfilePlayerName();
void ProfileAddDoubleRewardCount();
void ProfileAddStartBiggerCount();
void ProfileRateLike();
void ProfileRateUnlike();
float Difficulty();
void SetDifficulty(float d);
/// {coin, coin_acc, win_count, play_count, stage_id, difficulty} for the event log.
nlohmann::json ProfileSnapshot();

void DeviceVibrate();

}  // namespace match
