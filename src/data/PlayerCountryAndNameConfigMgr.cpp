#include "data/PlayerCountryAndNameConfigMgr.h"

#include <charconv>

#include "data/SimpleXml.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

OrderedConfigMap<int, PlayerCountryConfigUnit> PlayerCountryAndNameConfigMgr::m_CountryDic;
OrderedConfigMap<int, PlayerNameConfigUnit> PlayerCountryAndNameConfigMgr::m_NameDic;

namespace {
void RegisterReset() {
  engine::ResetRegistry::Register("PlayerCountryAndNameConfigMgr", [] { PlayerCountryAndNameConfigMgr::Clear(); });
}

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}
}  // namespace

void PlayerCountryAndNameConfigMgr::Clear() {
  m_CountryDic.Clear();
  m_NameDic.Clear();
}

void PlayerCountryAndNameConfigMgr::DoInit() {
  LoadCountryConfig();
  LoadNameConfig();
}

void PlayerCountryAndNameConfigMgr::LoadCountryConfig() {
  RegisterReset();
  SimpleXml xml;
  xml.Parse(COUNTRY_CONFIG_PATH, false, true);
  LoadCountryRows(xml);
}

void PlayerCountryAndNameConfigMgr::LoadNameConfig() {
  RegisterReset();
  SimpleXml xml;
  xml.Parse(NAME_CONFIG_PATH, false, true);
  LoadNameRows(xml);
}

void PlayerCountryAndNameConfigMgr::LoadCountryFromText(std::string_view text) {
  RegisterReset();
  SimpleXml xml;
  xml.ParseText(text);
  LoadCountryRows(xml);
}

void PlayerCountryAndNameConfigMgr::LoadNameFromText(std::string_view text) {
  RegisterReset();
  SimpleXml xml;
  xml.ParseText(text);
  LoadNameRows(xml);
}

void PlayerCountryAndNameConfigMgr::LoadCountryRows(SimpleXml& xml) {
  for (int i = 0; i < xml.GetNodeCount(); ++i) {
    const int id = xml.GetAttrib_Int(i, "id", 0);
    if (id <= 0) continue;
    CountryPtr unit = GetCountryConfigUnit(id);
    if (!unit) unit = NewCountryConfigUnit(id);
    unit->m_PrefabFlag = xml.GetAttrib_String(i, "flag", "");
    const std::string langs = xml.GetAttrib_String(i, "name_use_lang", "");
    if (langs.empty()) continue;
    std::string_view rest = langs;
    while (true) {
      const size_t cut = rest.find(',');
      const std::string_view piece = Trim(rest.substr(0, cut));
      int lang = 0;
      auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), lang);
      if (ec == std::errc() && ptr == piece.data() + piece.size() && !piece.empty()) {
        unit->m_NameUseLang.push_back(lang);
      } else {
        // The shipped data never holds one; a bad piece is left out rather than read as 0.
        engine::Debug::LogError("PlayerCountryAndNameConfigMgr",
                                "Country " + std::to_string(id) + ": name_use_lang piece \"" + std::string(piece) +
                                    "\" is not a language id");
      }
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  }
}

void PlayerCountryAndNameConfigMgr::LoadNameRows(SimpleXml& xml) {
  for (int i = 0; i < xml.GetNodeCount(); ++i) {
    const int lang = xml.GetAttrib_Int(i, "lang", 0);
    if (lang <= 0) continue;
    NamePtr unit = GetNameConfigUnit(lang);
    if (!unit) unit = NewNameConfigUnit(lang);
    const std::string name = xml.GetAttrib_String(i, "name", "");
    if (!name.empty()) {
      const std::string_view trimmed = Trim(name);
      unit->m_Names.emplace_back(trimmed);
    }
  }
}

PlayerCountryAndNameConfigMgr::CountryPtr PlayerCountryAndNameConfigMgr::GetCountryConfigUnit(int id) {
  return m_CountryDic.Get(id);
}

PlayerCountryAndNameConfigMgr::CountryPtr PlayerCountryAndNameConfigMgr::NewCountryConfigUnit(int id) {
  auto unit = std::make_shared<PlayerCountryConfigUnit>();
  unit->m_Id = id;
  return m_CountryDic.Add(id, unit);
}

PlayerCountryAndNameConfigMgr::NamePtr PlayerCountryAndNameConfigMgr::GetNameConfigUnit(int id) {
  return m_NameDic.Get(id);
}

PlayerCountryAndNameConfigMgr::NamePtr PlayerCountryAndNameConfigMgr::NewNameConfigUnit(int id) {
  auto unit = std::make_shared<PlayerNameConfigUnit>();
  unit->m_Id = id;
  return m_NameDic.Add(id, unit);
}

std::vector<PlayerCountryAndNameConfigMgr::CountryPtr> PlayerCountryAndNameConfigMgr::GetAllCountryConfig() {
  return m_CountryDic.All();
}

std::vector<PlayerCountryAndNameConfigMgr::NamePtr> PlayerCountryAndNameConfigMgr::GetAllNameConfig() {
  return m_NameDic.All();
}

std::map<int, PlayerCountryAndNameConfigMgr::NamePtr> PlayerCountryAndNameConfigMgr::GetAllNameConfigByLangList(
    const std::vector<int>& langs) {
  std::map<int, NamePtr> out;
  for (int lang : langs) {
    if (out.count(lang)) continue;
    NamePtr stored = GetNameConfigUnit(lang);
    if (!stored) continue;
    auto copy = std::make_shared<PlayerNameConfigUnit>(*stored);
    out.emplace(lang, copy);
  }
  return out;
}
