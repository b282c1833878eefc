/*
 * Keeps the working copy of the player's profile and writes changes through to the stored keys.
 * InitPlayerData fills the fields and then corrects values the tables or ranges do not allow, so
 * the stage, character and text data must be loaded before it runs. The plain setters save what
 * they are given, while the operations add the rules, such as refusing an overspend. Audio, the
 * character change and the delayed report go through ProfileLinks hooks, each tested first so that
 * the profile also works with none set.
 */
#include "data/PlayerMgr.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <mutex>

#include "data/CharacterConfigMgr.h"
#include "data/LocalStorgeConst.h"
#include "data/ProfileLinks.h"
#include "data/SimpleLSManager.h"
#include "data/StageConfigMgr.h"
#include "data/TextSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// The difficulty state is static, so destroying the instance does not clear it; the reset callback
// in instance() does that.
float PlayerMgr::s_Difficulty = 0.f;
bool PlayerMgr::s_HasDifficultyOverride = false;
float PlayerMgr::s_DifficultyOverride = 0.f;

namespace {
constexpr const char* kTag = "PlayerMgr";
std::mutex mSyncRoot;
std::unique_ptr<PlayerMgr> s_Instance;

using LSC = LocalStorgeConst;
SimpleLSManager& LS() { return SimpleLSManager::instance(); }

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Takes the whole text or nothing: " +7 " gives 7, while "7a", blank text and values outside the
// int range give no result. from_chars does not accept a leading plus, so it is removed first.
std::optional<int> ParseInt(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

/// Calls `fn` for each piece of `text` between separators.
template <class Fn>
void ForEachPiece(std::string_view text, char sep, Fn&& fn) {
  // Empty pieces are passed on too: "1,,3" gives "1", "" and "3", and empty text gives one empty
  // piece. Callers decide what an empty piece means.
  while (true) {
    const size_t cut = text.find(sep);
    fn(text.substr(0, cut));
    if (cut == std::string_view::npos) return;
    text.remove_prefix(cut + 1);
  }
}

/// Bits 2-5 of the client settings: the language - 1.
constexpr uint64_t kLangMask = 0xFull << 2;

// These switches are stored inverted, so a settings value of 0 means music, sound and vibration
// are all on.
bool IsOnWhenClear(EClintSwitchSettings s) {
  return s == EClintSwitchSettings::MUSIC || s == EClintSwitchSettings::SOUND || s == EClintSwitchSettings::VIBRATE;
}
}  // namespace

PlayerMgr& PlayerMgr::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) {
      // The constructor is private, so std::make_unique could not reach it. The reset callback is
      // registered together with the creation; once it has run, references obtained earlier are no
      // longer valid and the next call makes an empty profile that needs InitPlayerData again.
      s_Instance.reset(new PlayerMgr());
      engine::ResetRegistry::Register("PlayerMgr", [] {
        s_Instance.reset();
        s_Difficulty = 0.f;
        s_HasDifficultyOverride = false;
        s_DifficultyOverride = 0.f;
        ProfileLinks::Reset();
      });
    }
  }
  return *s_Instance;
}

bool PlayerMgr::isInstanceExist() { return s_Instance != nullptr; }

engine::Event<>& PlayerMgr::StatusChanged() {
  // The event lives outside the instance, so its subscribers stay when the profile is reset.
  static engine::Event<> event;
  return event;
}

// [SECTION] Start-up

void PlayerMgr::InitPlayerData() {
  // 1. Launches, difficulty, tips, switches, player id.
  m_EnterGameCount = LSC::GetEnterGameCount();
  s_Difficulty = LSC::GetDifficulty();
  m_WasShowTips = LSC::GetWasShowTips();
  m_ClientSettings = LSC::GetClientSettings();
  m_PlayerId = LSC::GetPlayerId();
  // Decided once from the stored id; giving the player an id later does not change it.
  isNewbiePlayer = (m_PlayerId == 0);
  // 2. Name, with the localised default.
  m_PlayerName = LSC::GetPlayerName(TextSystem::instance().pGameText().GetData("default_player_name"));
  // 3. Coins, progress, rating, counters.
  m_Coin = LSC::GetCoin();
  m_CoinAcc = LSC::GetCoinAcc();
  m_WinCount = LSC::GetWinCount();
  m_PlayCount = LSC::GetPlayCount();
  m_StageId = LSC::GetStageId();
  m_Rate = LSC::GetRate();
  m_StartBiggerCount = LS().GetInt(LSC::START_BIGGER_COUNT);
  m_RoleAdCount = LS().GetInt(LSC::ROLE_AD_COUNT);
  m_DoubleRewardCount = LS().GetInt(LSC::DOUBLE_REWARD_COUNT);
  m_OpenChestCount = LS().GetInt(LSC::OPEN_CHEST_COUNT);
  m_GameOverShowAdCnt = LS().GetInt(LSC::GAMEOVER_SHOW_AD_COUNT);
  m_AdmobShowCount = LS().GetInt(LSC::ADMOB_SHOW_COUNT);
  m_UnityAdsShowCount = LS().GetInt(LSC::UNITYADS_SHOW_COUNT);
  m_FacebookAdShowCount = LS().GetInt(LSC::FACEBOOKAD_SHOW_COUNT);
  // A negative balance can only come from an edited or damaged file: it would block every
  // purchase for good, so it starts at 0 (memory only, like the stage below).
  if (m_Coin < 0) {
    engine::Debug::LogWarning("PlayerMgr", "Stored coin balance " + std::to_string(m_Coin) + " is negative; using 0");
    m_Coin = 0;
  }
  // 4. Installs from before the total was kept count their balance as earned (memory only).
  if (m_CoinAcc == 0 && m_Coin > 0) m_CoinAcc = static_cast<uint32_t>(m_Coin);
  // 5. A stage the table does not know starts over at 1 (memory only).
  if (!StageConfigMgr::GetConfigUnit(m_StageId)) m_StageId = 1;
  // 6. The character in use, or the configured default (saved).
  m_CharacterId = LSC::GetCharacter();
  // Covers both no stored choice (0) and a stored character the table does not hold. Unlike the
  // corrections above, this one is saved.
  if (m_CharacterId == 0 || !CharacterConfigMgr::GetCharacterConfigUnit(m_CharacterId)) {
    m_CharacterId = CharacterConfigMgr::m_DefaultCharacterId;
    LSC::SaveCharacter(m_CharacterId);
  }
  // 7. Owned characters: the one in use first (memory only), then the stored list.
  m_CharacterList.clear();
  if (m_CharacterId > 0) m_CharacterList.push_back(m_CharacterId);
  // Ids the table does not know and repeats are dropped. With 3 in use, a stored "1,3,5" becomes
  // 3, 1, 5, and that order reaches the store the next time a character is granted.
  for (int id : ParseCharacterList(LSC::GetCharacterList())) {
    if (!CharacterConfigMgr::GetCharacterConfigUnit(id)) continue;
    if (std::find(m_CharacterList.begin(), m_CharacterList.end(), id) != m_CharacterList.end()) continue;
    m_CharacterList.push_back(id);
  }
  // 8. Videos watched per character.
  m_CharacterWathVideoCount = ParseWatchVideoMap(LSC::GetWatchVideoCountWithCharacter());
  // 9. Audio follows the switches.
  if (ProfileLinks::SetMusicOn) ProfileLinks::SetMusicOn(pMusicSwitch());
  if (ProfileLinks::SetSoundOn) ProfileLinks::SetSoundOn(pSoundSwitch());
  // 10. Difficulty within 0..1, and none until the player has won twice (memory only).
  if (!(s_Difficulty >= 0.f)) s_Difficulty = 0.f;  // also NaN
  if (s_Difficulty > 1.f) s_Difficulty = 1.f;
  // Needs the win count loaded above. A stored 0.8 with one win plays as 0, while the stored 0.8
  // stays until the difficulty is next set.
  if (m_WinCount <= 1) s_Difficulty = 0.f;
  // 11. Report the profile to the game service a little later.
  auto upload = [] { StatusChanged().Invoke(); };
  // The callback captures nothing and uses only the static event, so it stays valid even if the
  // profile is reset during the 2-second delay. Without a delay hook the report goes out at once.
  if (ProfileLinks::DelayDo) {
    ProfileLinks::DelayDo(2.f, upload);
  } else {
    upload();
  }
}

void PlayerMgr::AddEnterCount() { pEnterGameCount(CountUp(m_EnterGameCount)); }

int PlayerMgr::CountUp(int count, int by) {
  // The sum is made in 64 bits, where two ints cannot overflow, and then clamped: 2147483647 + 1
  // stays 2147483647.
  const int64_t next = static_cast<int64_t>(count) + by;
  return static_cast<int>(std::clamp<int64_t>(next, INT_MIN, INT_MAX));
}

// [SECTION] Properties

void PlayerMgr::pPlayerName(const std::string& v) {
  m_PlayerName = v;
  LSC::SavePlayerName(v);
}
// Replaces the balance only; the total earned is left alone, unlike an earning through AddCoin.
void PlayerMgr::pCoin(int v) {
  m_Coin = v;
  LSC::SaveCoin(v);
}
void PlayerMgr::pCoinAcc(uint32_t v) {
  m_CoinAcc = v;
  LSC::SaveCoinAcc(v);
}
void PlayerMgr::pEnterGameCount(int v) {
  m_EnterGameCount = v;
  LSC::SaveEnterGameCount(v);
}
void PlayerMgr::pWasShowTips(bool v) {
  m_WasShowTips = v;
  LSC::SaveWasShowTips(v);
}
void PlayerMgr::pStartBiggerCount(int v) {
  m_StartBiggerCount = v;
  LS().SetInt(LSC::START_BIGGER_COUNT, v);
}
void PlayerMgr::pRoleAdCount(int v) {
  m_RoleAdCount = v;
  LS().SetInt(LSC::ROLE_AD_COUNT, v);
}
void PlayerMgr::pDoubleRewardCount(int v) {
  m_DoubleRewardCount = v;
  LS().SetInt(LSC::DOUBLE_REWARD_COUNT, v);
}
void PlayerMgr::pOpenChestCount(int v) {
  m_OpenChestCount = v;
  LS().SetInt(LSC::OPEN_CHEST_COUNT, v);
}
void PlayerMgr::pGameOverShowAdCnt(int v) {
  m_GameOverShowAdCnt = v;
  LS().SetInt(LSC::GAMEOVER_SHOW_AD_COUNT, v);
}
void PlayerMgr::pAdmobShowCount(int v) {
  m_AdmobShowCount = v;
  LS().SetInt(LSC::ADMOB_SHOW_COUNT, v);
}
void PlayerMgr::pUnityAdsShowCount(int v) {
  m_UnityAdsShowCount = v;
  LS().SetInt(LSC::UNITYADS_SHOW_COUNT, v);
}
void PlayerMgr::pFacebookAdShowCount(int v) {
  m_FacebookAdShowCount = v;
  LS().SetInt(LSC::FACEBOOKAD_SHOW_COUNT, v);
}
void PlayerMgr::pPlayCount(int v) {
  m_PlayCount = v;
  LSC::SavePlayCount(v);
}
void PlayerMgr::pWinCount(int v) {
  m_WinCount = v;
  LSC::SaveWinCount(v);
}
// The id is not checked against the stage table here; one it does not know is replaced by 1 at the
// next load.
void PlayerMgr::pStageId(int v) {
  m_StageId = v;
  LSC::SaveStageId(v);
}

// Saves the value as given, since the 0..1 range is applied on loading. While an override is
// active, the getter keeps returning the pinned value.
void PlayerMgr::difficulty(float v) {
  s_Difficulty = v;
  LSC::SaveDifficulty(v);
}

void PlayerMgr::OverrideDifficulty(float v) {
  s_HasDifficultyOverride = true;
  s_DifficultyOverride = v;
}

void PlayerMgr::ClearDifficultyOverride() {
  s_HasDifficultyOverride = false;
  s_DifficultyOverride = 0.f;
}

// [SECTION] Operations

void PlayerMgr::AddCoin(int coin) {
  if (coin == 0) return;
  // Widened before negating, because the smallest int has no positive counterpart. With a balance
  // of 5, -8 is refused and -5 leaves 0.
  if (coin < 0 && -static_cast<int64_t>(coin) > m_Coin) return;  // no partial spend
  // Totals saturate instead of wrapping around.
  const int64_t balance = std::min<int64_t>(static_cast<int64_t>(m_Coin) + coin, INT_MAX);
  m_Coin = static_cast<int>(balance);
  LSC::SaveCoin(m_Coin);
  // Spending does not lower the total earned: from balance 5 and total 20, +10 gives 15 and 30,
  // then -15 gives 0 and 30. The unsigned cast below relies on coin being positive.
  if (coin > 0) {
    const uint64_t acc = std::min<uint64_t>(static_cast<uint64_t>(m_CoinAcc) + static_cast<uint64_t>(coin), UINT32_MAX);
    m_CoinAcc = static_cast<uint32_t>(acc);
    LSC::SaveCoinAcc(m_CoinAcc);
  }
}

// The character in use counts as owned even when it is not in the list, because UseCharacter does
// not add it there.
bool PlayerMgr::HasCharacter(int id) const {
  return id == m_CharacterId || std::find(m_CharacterList.begin(), m_CharacterList.end(), id) != m_CharacterList.end();
}

void PlayerMgr::UseCharacter(int id) {
  if (id == m_CharacterId) return;
  // The field and the store are updated before the hook runs, so code called from it already sees
  // the new character.
  m_CharacterId = id;
  LSC::SaveCharacter(id);
  if (ProfileLinks::ChangeCharacter) ProfileLinks::ChangeCharacter(id);
}

void PlayerMgr::AddCharacter(int id) {
  if (HasCharacter(id)) return;
  m_CharacterList.push_back(id);
  SaveCharacterList();
}

void PlayerMgr::AddCharacterWatchVideoCount(int id, int count) {
  // The index operator creates a missing entry at 0, and the reference writes the new count
  // straight into the map. The whole map is saved again afterwards.
  int& watched = m_CharacterWathVideoCount[id];
  watched = CountUp(watched, count);
  SaveWatchVideoMap();
}

int PlayerMgr::GetCharacterWatchVideoCount(int id) const {
  auto it = m_CharacterWathVideoCount.find(id);
  return it == m_CharacterWathVideoCount.end() ? 0 : it->second;
}

// The index refers to the list GetAllConfig(false) returns, so a caller must look it up in that
// same list; -1 means there is none. A win requirement takes precedence: a character with both is
// earned by wins alone, and one with neither is never reported.
int PlayerMgr::HasGotButNotGiveCharacterIdx() const {
  const auto all = CharacterConfigMgr::GetAllConfig(false);
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& c = *all[i];
    bool earned = false;
    if (c.m_WinCnt > 0) {
      earned = m_WinCount >= c.m_WinCnt;
    } else if (c.m_WatchVideoCnt > 0) {
      earned = GetCharacterWatchVideoCount(c.m_Id) >= c.m_WatchVideoCnt;
    }
    if (earned && !HasCharacter(c.m_Id)) return static_cast<int>(i);
  }
  return -1;
}

// The rating is 1 for like, -1 for unlike and 0 for no answer yet, so pIsRate is true after either
// answer.
void PlayerMgr::RateLike() {
  m_Rate = 1;
  LSC::SaveRate(m_Rate);
}

void PlayerMgr::RateUnlike() {
  m_Rate = -1;
  LSC::SaveRate(m_Rate);
}

bool PlayerMgr::GetClientSetting(EClintSwitchSettings s) const {
  const int bit = static_cast<int>(s) - 1;
  // Shifting a 64-bit value by a negative amount or by 64 and more is undefined, so switch values
  // outside 1..64 are turned away first.
  if (bit < 0 || bit >= 64) return false;
  const bool set = (m_ClientSettings >> bit) & 1u;
  return IsOnWhenClear(s) ? !set : set;
}

void PlayerMgr::SetClientSetting(EClintSwitchSettings s, bool v) {
  // The bit for LANG would be bit 2, the lowest bit of the language field, so switching it would
  // change the language.
  if (s == EClintSwitchSettings::LANG) return;
  const int bit = static_cast<int>(s) - 1;
  if (bit < 0 || bit >= 64) return;
  // Turning music off on settings 0 gives setBit true and mask 1, so the value becomes 1; turning
  // it on again clears the bit.
  const bool setBit = IsOnWhenClear(s) ? !v : v;
  const uint64_t mask = uint64_t{1} << bit;
  const uint64_t next = setBit ? (m_ClientSettings | mask) : (m_ClientSettings & ~mask);
  if (next == m_ClientSettings) return;
  m_ClientSettings = next;
  LSC::SaveClientSettings(m_ClientSettings);
}

// A settings value of 8 holds 2 in the language field and reads as language 3; a value of 0 reads
// as language 1.
int PlayerMgr::GetLangSetting() const { return static_cast<int>((m_ClientSettings & kLangMask) >> 2) + 1; }

void PlayerMgr::SetLangSetting(int v) {
  // The field is four bits wide, so it can hold languages 1 to 16. Language 3 is written as 2 << 2
  // = 8, and the line below keeps the switch bits around the field.
  const uint64_t field = (static_cast<uint64_t>(v - 1) << 2) & kLangMask;
  const uint64_t next = (m_ClientSettings & ~kLangMask) | field;
  if (next == m_ClientSettings) return;
  m_ClientSettings = next;
  LSC::SaveClientSettings(m_ClientSettings);
}

// [SECTION] Stored lists

std::string PlayerMgr::FormatCharacterList(const std::vector<int>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out.push_back(',');
    out += std::to_string(ids[i]);
  }
  return out;
}

// Entries come out in ascending id order because the map is sorted, so equal counts give identical
// text.
std::string PlayerMgr::FormatWatchVideoMap(const std::map<int, int>& counts) {
  std::string out;
  for (const auto& [id, count] : counts) {
    if (!out.empty()) out.push_back(';');
    out += std::to_string(id) + "," + std::to_string(count);
  }
  return out;
}

std::vector<int> PlayerMgr::ParseCharacterList(std::string_view text) {
  std::vector<int> ids;
  // Blank text means an empty list; without this exit it would arrive as one empty piece and log a
  // warning.
  if (Trim(text).empty()) return ids;
  bool bad = false;
  ForEachPiece(text, ',', [&](std::string_view piece) {
    if (auto v = ParseInt(piece)) {
      ids.push_back(*v);
    } else {
      bad = true;
    }
  });
  if (bad) engine::Debug::LogWarning(kTag, "Stored character list holds pieces that are not ids; they are skipped");
  return ids;
}

std::map<int, int> PlayerMgr::ParseWatchVideoMap(std::string_view text) {
  std::map<int, int> counts;
  if (Trim(text).empty()) return counts;
  bool bad = false;
  ForEachPiece(text, ';', [&](std::string_view entry) {
    // An entry needs at least two parts, and parts after the second are ignored: "4,2,9" reads as
    // 2 videos for character 4. An empty entry, as after a trailing ";", has a single part and
    // counts as bad.
    entry = Trim(entry);
    std::vector<std::string_view> parts;
    ForEachPiece(entry, ',', [&](std::string_view p) { parts.push_back(p); });
    if (parts.size() < 2) {
      bad = true;
      return;
    }
    auto id = ParseInt(parts[0]);
    auto count = ParseInt(parts[1]);
    if (!id || !count) {
      bad = true;
      return;
    }
    counts.try_emplace(*id, *count);  // the first entry for an id wins
  });
  if (bad) engine::Debug::LogWarning(kTag, "Stored video counts hold entries that do not parse; they are skipped");
  return counts;
}

void PlayerMgr::SaveCharacterList() { LSC::SaveCharacterList(FormatCharacterList(m_CharacterList)); }
void PlayerMgr::SaveWatchVideoMap() { LSC::SaveWatchVideoCountWithCharacter(FormatWatchVideoMap(m_CharacterWathVideoCount)); }
