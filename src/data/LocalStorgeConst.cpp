/*
 * Gives each stored setting a typed getter and setter that forward to SimpleLSManager. No value is
 * cached here, so each read asks the store again. Most settings have one fixed key, but ad configs
 * have a key per ad, built by AdKey. Lists and configs pass through as plain text; parsing them is
 * left to the caller.
 */
#include "data/LocalStorgeConst.h"

#include <memory>
#include <mutex>

#include "data/SimpleLSManager.h"
#include "engine/core/Engine.h"

namespace {
std::mutex mSyncRoot;
std::unique_ptr<LocalStorgeConst> s_Instance;
SimpleLSManager& LS() { return SimpleLSManager::instance(); }
// With adId 12 the key is AD followed by 12. The number is never empty, so no ad's key equals the
// bare AD key of the id list.
std::string AdKey(int adId) { return std::string(LocalStorgeConst::AD) + std::to_string(adId); }
}  // namespace

LocalStorgeConst& LocalStorgeConst::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) {
      s_Instance.reset(new LocalStorgeConst());
      // The reset destroys the object and the next instance() call creates and registers a new
      // one, so callers must not keep the returned reference across a reset.
      engine::ResetRegistry::Register("LocalStorgeConst", [] { s_Instance.reset(); });
    }
  }
  return *s_Instance;
}

// Unlike instance(), asking here creates nothing.
bool LocalStorgeConst::isInstanceExist() { return s_Instance != nullptr; }

// The getter and setter of a pair must keep the same key and value type; change them together.
uint64_t LocalStorgeConst::GetClientSettings() { return LS().GetULong(CLIENT_SETTINGS); }
void LocalStorgeConst::SaveClientSettings(uint64_t settings) { LS().SetULong(CLIENT_SETTINGS, settings); }
float LocalStorgeConst::GetDifficulty() { return LS().GetFloat(DIFFICULTY); }
void LocalStorgeConst::SaveDifficulty(float difficulty) { LS().SetFloat(DIFFICULTY, difficulty); }
std::string LocalStorgeConst::GetPlayerName(const std::string& defaultName) {
  return LS().GetString(PLAYER_NAME, defaultName);
}
void LocalStorgeConst::SavePlayerName(const std::string& n) { LS().SetString(PLAYER_NAME, n); }
uint32_t LocalStorgeConst::GetPlayerId() { return LS().GetUInt(PLAYER_ID); }
void LocalStorgeConst::SavePlayerId(uint32_t id) { LS().SetUInt(PLAYER_ID, id); }
int LocalStorgeConst::GetCoin() { return LS().GetInt(COIN); }
void LocalStorgeConst::SaveCoin(int coin) { LS().SetInt(COIN, coin); }
// COIN_ACC is separate from COIN: saving one leaves the other as it was, so a caller that changes
// both must save both.
uint32_t LocalStorgeConst::GetCoinAcc() { return LS().GetUInt(COIN_ACC); }
void LocalStorgeConst::SaveCoinAcc(uint32_t coinAcc) { LS().SetUInt(COIN_ACC, coinAcc); }
std::string LocalStorgeConst::GetCharacterList() { return LS().GetString(CHARACTER_LIST); }
void LocalStorgeConst::SaveCharacterList(const std::string& v) { LS().SetString(CHARACTER_LIST, v); }
int LocalStorgeConst::GetCharacter() { return LS().GetInt(CHARACTER); }
void LocalStorgeConst::SaveCharacter(int id) { LS().SetInt(CHARACTER, id); }
int LocalStorgeConst::GetWinCount() { return LS().GetInt(WIN_COUNT); }
void LocalStorgeConst::SaveWinCount(int cnt) { LS().SetInt(WIN_COUNT, cnt); }
int LocalStorgeConst::GetPlayCount() { return LS().GetInt(PLAY_COUNT); }
void LocalStorgeConst::SavePlayCount(int cnt) { LS().SetInt(PLAY_COUNT, cnt); }
int LocalStorgeConst::GetStageId() { return LS().GetInt(STAGE_ID); }
void LocalStorgeConst::SaveStageId(int id) { LS().SetInt(STAGE_ID, id); }
bool LocalStorgeConst::GetWasShowTips() { return LS().GetBoolean(WAS_SHOW_TIPS, false); }
void LocalStorgeConst::SaveWasShowTips(bool v) { LS().SetBoolean(WAS_SHOW_TIPS, v); }
int LocalStorgeConst::GetRate() { return LS().GetInt(RATE); }
void LocalStorgeConst::SaveRate(int v) { LS().SetInt(RATE, v); }
int LocalStorgeConst::GetEnterGameCount() { return LS().GetInt(ENTER_GAME_COUNT); }
void LocalStorgeConst::SaveEnterGameCount(int count) { LS().SetInt(ENTER_GAME_COUNT, count); }
std::string LocalStorgeConst::GetWatchVideoCountWithCharacter() {
  return LS().GetString(WATCH_VIDEO_COUNT_WITH_CHARACTER);
}
void LocalStorgeConst::SaveWatchVideoCountWithCharacter(const std::string& v) {
  LS().SetString(WATCH_VIDEO_COUNT_WITH_CHARACTER, v);
}
std::string LocalStorgeConst::GetAdConfigIdArray() { return LS().GetString(AD); }
void LocalStorgeConst::SaveAdConfigIdArray(const std::string& idArray) { LS().SetString(AD, idArray); }
std::string LocalStorgeConst::GetAdConfig(int adId) { return LS().GetString(AdKey(adId)); }
void LocalStorgeConst::SaveAdConfig(int adId, const std::string& adConfig) { LS().SetString(AdKey(adId), adConfig); }
// Removes only this ad's config. The id list under AD keeps its entry until SaveAdConfigIdArray
// writes a list without it.
void LocalStorgeConst::DeleteAdConfig(int adId) { LS().DeleteKey(AdKey(adId)); }
uint64_t LocalStorgeConst::GetAdInstanceId() { return LS().GetULong(AD_INSTANCE_ID); }
void LocalStorgeConst::SaveAdInstanceId(uint64_t instanceId) { LS().SetULong(AD_INSTANCE_ID, instanceId); }
