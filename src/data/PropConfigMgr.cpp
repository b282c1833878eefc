/*
 * Fills one class-wide prop table from a resource or from given text, and answers lookups by id or
 * by type. Both loaders first register the table's clearing for a reset, then pass LoadRow on to
 * take in the rows. Neither loader clears the table itself, so a second load adds to the first.
 */
#include "data/PropConfigMgr.h"

#include "data/ConfigRows.h"
#include "data/SimpleXml.h"
#include "engine/core/Engine.h"

OrderedConfigMap<int, PropConfigUnit> PropConfigMgr::m_PropConfigDic;

namespace {
void RegisterReset() {
  engine::ResetRegistry::Register("PropConfigMgr", [] { PropConfigMgr::Clear(); });
}
}  // namespace

void PropConfigMgr::DoInit() {
  RegisterReset();
  ConfigRows::FromResource(CONFIG_PATH, LoadRow);
}

void PropConfigMgr::LoadFromText(std::string_view text) {
  RegisterReset();
  ConfigRows::FromText(text, LoadRow);
}

void PropConfigMgr::LoadRow(const SimpleXml& xml, int i, int id) {
  // A known id refills the unit already held, and an attribute missing from the new row goes back
  // to its default.
  UnitPtr unit = GetConfigUnit(id);
  if (!unit) unit = NewConfigUnit(id);
  unit->m_Name = xml.GetAttrib_String(i, "name", "");
  unit->m_Type = xml.GetAttrib_Int(i, "type", 0);
  unit->m_Coin = xml.GetAttrib_Int(i, "coin", 0);
  unit->m_PrefabName = xml.GetAttrib_String(i, "prefab", "");
  const float radius = xml.GetAttrib_Float(i, "radius", 0.f);
  // A radius of 3 is stored as 9.
  unit->m_BombRadiusSqr = radius * radius;
  unit->m_Power = xml.GetAttrib_Float(i, "power", 0.f);
  unit->m_Duration = xml.GetAttrib_Float(i, "duration", 0.f);
}

PropConfigMgr::UnitPtr PropConfigMgr::GetConfigUnit(int id) { return m_PropConfigDic.Get(id); }

PropConfigMgr::UnitPtr PropConfigMgr::NewConfigUnit(int id) {
  auto unit = std::make_shared<PropConfigUnit>();
  unit->m_Id = id;
  return m_PropConfigDic.Add(id, unit);
}

std::vector<PropConfigMgr::UnitPtr> PropConfigMgr::GetAllNormalConfig() {
  std::vector<UnitPtr> out;
  for (const auto& u : m_PropConfigDic.list()) {
    if (u->m_Type == 0) out.push_back(u);
  }
  return out;
}

std::vector<PropConfigMgr::UnitPtr> PropConfigMgr::GetAllFunctionConfig() {
  std::vector<UnitPtr> out;
  for (const auto& u : m_PropConfigDic.list()) {
    // Any non-zero type lands here, even one outside EPropType.
    if (u->m_Type != 0) out.push_back(u);
  }
  return out;
}
