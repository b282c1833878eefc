/*
 * Fills the class-wide character table from XML rows and serves it whole or as the shop's list.
 * Both loaders register the reset and then pass LoadRow to ConfigRows, which calls it for each row
 * with a positive id. Loading adds to what is already there, so a caller that wants a fresh table
 * calls Clear first.
 */
#include "data/CharacterConfigMgr.h"

#include "data/PlayerMgr.h"
#include "data/ConfigRows.h"
#include "data/SimpleXml.h"
#include "engine/core/Engine.h"
#include "util/ConvertHelper.h"

OrderedConfigMap<int, CharacterConfigUnit> CharacterConfigMgr::m_CharacterConfigDic;
int CharacterConfigMgr::m_DefaultCharacterId = 0;
bool CharacterConfigMgr::s_VideosOffered = false;

namespace {
void RegisterReset() {
  engine::ResetRegistry::Register("CharacterConfigMgr", [] {
    // Clear leaves the video switch alone, so the reset turns it off separately.
    CharacterConfigMgr::Clear();
    CharacterConfigMgr::SetVideosOffered(false);
  });
}
}  // namespace

void CharacterConfigMgr::Clear() {
  m_CharacterConfigDic.Clear();
  m_DefaultCharacterId = 0;
}

void CharacterConfigMgr::DoInit() {
  RegisterReset();
  ConfigRows::FromResource(CONFIG_PATH, LoadRow);
}

void CharacterConfigMgr::LoadFromText(std::string_view text) {
  RegisterReset();
  ConfigRows::FromText(text, LoadRow);
}

void CharacterConfigMgr::LoadRow(const SimpleXml& xml, int i, int id) {
  UnitPtr unit = GetCharacterConfigUnit(id);
  if (!unit) unit = NewCharacterConfigUnit(id);
  // For a repeated id, an attribute missing from the later row falls back to its default instead
  // of keeping the earlier value.
  unit->m_Name = xml.GetAttrib_String(i, "name", "");
  unit->m_Coin = xml.GetAttrib_Int(i, "coin", 0);
  unit->m_WinCnt = xml.GetAttrib_Int(i, "win_count", 0);
  unit->m_WatchVideoCnt = xml.GetAttrib_Int(i, "watch_video_count", 0);
  unit->m_PrefabName = xml.GetAttrib_String(i, "prefab", "");
  const std::string def = xml.GetAttrib_String(i, "default", "");
  // The last row with a non-zero value wins: with default="1" on ids 2 and 5, in that order, 5
  // stays.
  if (!def.empty() && ConvertHelper::StringToInt(def, 0) != 0) m_DefaultCharacterId = id;
}

CharacterConfigMgr::UnitPtr CharacterConfigMgr::GetCharacterConfigUnit(int id) { return m_CharacterConfigDic.Get(id); }

CharacterConfigMgr::UnitPtr CharacterConfigMgr::NewCharacterConfigUnit(int id) {
  auto unit = std::make_shared<CharacterConfigUnit>();
  unit->m_Id = id;
  return m_CharacterConfigDic.Add(id, unit);
}

std::vector<CharacterConfigMgr::UnitPtr> CharacterConfigMgr::GetAllConfig(bool fromStore) {
  return fromStore ? GetStoreConfig(s_VideosOffered) : m_CharacterConfigDic.All();
}

std::vector<CharacterConfigMgr::UnitPtr> CharacterConfigMgr::GetStoreConfig(bool videosOffered) {
  std::vector<UnitPtr> list = m_CharacterConfigDic.All();
  if (!videosOffered) {
    // Counting down keeps erase from skipping entries: removing index 2 of 4 moves old index 3,
    // already checked, into its place. An empty list never enters the loop.
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i]->m_WatchVideoCnt > 0 && !PlayerMgr::instance().HasCharacter(list[i]->m_Id)) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  return list;
}
