/*
 * Fills a class-wide table of stages keyed by id and answers lookups from it. Both load routes
 * hand each row to LoadRow, which finds or creates the unit and then fills it. Lookups return
 * shared units, so a caller sees later changes to them.
 */
#include "data/StageConfigMgr.h"

#include <climits>

#include "data/ConfigRows.h"
#include "data/SimpleXml.h"
#include "engine/core/Engine.h"

OrderedConfigMap<int, StageConfigUnit> StageConfigMgr::m_ConfigDic;

namespace {
void RegisterReset() {
  engine::ResetRegistry::Register("StageConfigMgr", [] { StageConfigMgr::Clear(); });
}
}  // namespace

void StageConfigMgr::DoInit() {
  RegisterReset();
  ConfigRows::FromResource(CONFIG_PATH, LoadRow);
}

void StageConfigMgr::LoadFromText(std::string_view text) {
  RegisterReset();
  ConfigRows::FromText(text, LoadRow);
}

void StageConfigMgr::LoadRow(const SimpleXml& xml, int i, int id) {
  UnitPtr unit = GetConfigUnit(id);
  // A row whose id is already in the table overwrites that unit in place, so pointers handed out
  // earlier show the new values.
  if (!unit) unit = NewConfigUnit(id);
  unit->m_Name = xml.GetAttrib_String(i, "name", "");
  unit->m_SceneName = xml.GetAttrib_String(i, "scene", "");
  unit->m_StateName = xml.GetAttrib_String(i, "game_state", "");
  unit->m_BackgroundMusic = xml.GetAttrib_String(i, "background_music", "");
}

StageConfigMgr::UnitPtr StageConfigMgr::GetConfigUnit(int id) { return m_ConfigDic.Get(id); }

StageConfigMgr::UnitPtr StageConfigMgr::NewConfigUnit(int id) {
  auto unit = std::make_shared<StageConfigUnit>();
  unit->m_Id = id;
  return m_ConfigDic.Add(id, unit);
}

std::vector<StageConfigMgr::UnitPtr> StageConfigMgr::GetAllConfig() { return m_ConfigDic.All(); }

StageConfigMgr::UnitPtr StageConfigMgr::GetNextConfig(int currId) {
  if (currId < INT_MAX) {  // the id after the largest int does not exist
    // A gap in the ids wraps as well: with stages 1, 2 and 4, the stage after 2 is 1.
    if (UnitPtr next = GetConfigUnit(currId + 1)) return next;
  }
  return GetConfigUnit(1);
}
