// Feeds arbitrary bytes as stored profile values: the owned-character list, the video counts,
// the client switches, the unsigned and byte-array encodings. Besides "no crash" it checks that
// the list formats read back what they write (parse, format, parse gives the same), and that a
// whole profile loads from such values with its start-up rules holding (difficulty within 0..1,
// only known characters owned, the character in use first).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/CharacterConfigMgr.h"
#include "data/PlayerMgr.h"
#include "data/SimpleLSManager.h"
#include "data/StageConfigMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* eng = [] {
    engine::Debug::SetSink([](const engine::LogLine&) {});
    auto* e = new engine::Engine();
    const auto dir = std::filesystem::temp_directory_path() / ("sumoroll_profile_fuzz_" + std::to_string(::getpid()));
    e->AddSystem<engine::SettingsStore>(dir.string());
    return e;
  }();
  (void)eng;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::vector<int> ids = PlayerMgr::ParseCharacterList(text);
  Check(PlayerMgr::ParseCharacterList(PlayerMgr::FormatCharacterList(ids)) == ids);
  const std::map<int, int> counts = PlayerMgr::ParseWatchVideoMap(text);
  Check(PlayerMgr::ParseWatchVideoMap(PlayerMgr::FormatWatchVideoMap(counts)) == counts);

  engine::ResetRegistry::RunAll();
  engine::StoredSettings::DeleteAll();
  CharacterConfigMgr::LoadFromText("<c id=\"1\" default=\"1\"/><c id=\"2\"/><c id=\"3\" watch_video_count=\"2\"/>");
  StageConfigMgr::LoadFromText("<s id=\"1\"/><s id=\"2\"/>");
  SimpleLSManager& ls = SimpleLSManager::instance();
  for (const char* key : {"CHARACTER_LIST", "WATCH_VIDEO_COUNT_WITH_CHARACTER", "CLIENT_SETTINGS", "PLAYER_ID",
                          "COIN_ACC", "PLAYER_NAME", "AD_INSTANCE_ID"}) {
    ls.SetString(key, text);
  }
  (void)ls.GetByteArray("CHARACTER_LIST");
  (void)ls.GetUInt("PLAYER_ID", 3);
  (void)ls.GetULong("CLIENT_SETTINGS", 3);
  if (size >= 4) {
    int32_t n = 0;
    std::memcpy(&n, data, 4);
    ls.SetInt("CHARACTER", n);
    ls.SetInt("WIN_COUNT", n);
    float f = 0;
    std::memcpy(&f, data, 4);
    ls.SetFloat("DIFFICULTY", f);
    (void)ls.GetByte("CHARACTER", 1);
    (void)ls.GetBoolean("WIN_COUNT");
  }
  PlayerMgr& p = PlayerMgr::instance();
  p.InitPlayerData();
  Check(PlayerMgr::difficulty() >= 0.f && PlayerMgr::difficulty() <= 1.f);
  Check(!p.m_CharacterList.empty() && p.m_CharacterList.front() == p.m_CharacterId);
  for (int id : p.m_CharacterList) Check(CharacterConfigMgr::GetCharacterConfigUnit(id) != nullptr);
  Check(StageConfigMgr::GetConfigUnit(p.pStageId()) != nullptr);
  return 0;
}
