/*
 * Turns the rows of two configuration tables into shared country and name records held in
 * class-wide maps. Each loader hands ConfigRows a row callback, which finds or creates the record
 * for the row's id and fills it from the row's attributes, so several rows with one id build up a
 * single record. Lookups hand out the stored records themselves, so a caller's edits show in the
 * table; the by-language query returns copies instead.
 */
#include "data/PlayerCountryAndNameConfigMgr.h"

#include <charconv>

#include "data/ConfigRows.h"
#include "data/SimpleXml.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

OrderedConfigMap<int, PlayerCountryConfigUnit> PlayerCountryAndNameConfigMgr::m_CountryDic;
OrderedConfigMap<int, PlayerNameConfigUnit> PlayerCountryAndNameConfigMgr::m_NameDic;

namespace {
// Each loader calls this first, so a reset empties both maps whichever table was loaded and by
// whichever route.
void RegisterReset() {
  engine::ResetRegistry::Register("PlayerCountryAndNameConfigMgr", [] { PlayerCountryAndNameConfigMgr::Clear(); });
}

// The result is a view into the caller's text and is valid only while that text lives. Whitespace
// alone gives an empty view.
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
  ConfigRows::FromResource(COUNTRY_CONFIG_PATH, LoadCountryRow);
}

void PlayerCountryAndNameConfigMgr::LoadNameConfig() {
  RegisterReset();
  ConfigRows::FromResource(NAME_CONFIG_PATH, LoadNameRow, "lang");
}

void PlayerCountryAndNameConfigMgr::LoadCountryFromText(std::string_view text) {
  RegisterReset();
  ConfigRows::FromText(text, LoadCountryRow);
}

void PlayerCountryAndNameConfigMgr::LoadNameFromText(std::string_view text) {
  RegisterReset();
  ConfigRows::FromText(text, LoadNameRow, "lang");
}

void PlayerCountryAndNameConfigMgr::LoadCountryRow(const SimpleXml& xml, int i, int id) {
  // The lookup must come first, because adding an id that already exists yields null.
  CountryPtr unit = GetCountryConfigUnit(id);
  if (!unit) unit = NewCountryConfigUnit(id);
  unit->m_PrefabFlag = xml.GetAttrib_String(i, "flag", "");
  const std::string langs = xml.GetAttrib_String(i, "name_use_lang", "");
  if (langs.empty()) return;
  // The pieces below are views into langs, which therefore has to stay alive and unchanged through
  // the loop.
  std::string_view rest = langs;
  while (true) {
    // On the last piece cut is npos and substr takes all that is left. "1, 2,x" stores 1 and 2 and
    // logs "x".
    const size_t cut = rest.find(',');
    const std::string_view piece = Trim(rest.substr(0, cut));
    int lang = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), lang);
    // from_chars stops at the first character it cannot use, so the end check is what rejects "3a"
    // instead of reading it as 3.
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

void PlayerCountryAndNameConfigMgr::LoadNameRow(const SimpleXml& xml, int i, int lang) {
  NamePtr unit = GetNameConfigUnit(lang);
  if (!unit) unit = NewNameConfigUnit(lang);
  const std::string name = xml.GetAttrib_String(i, "name", "");
  if (!name.empty()) {
    const std::string_view trimmed = Trim(name);
    unit->m_Names.emplace_back(trimmed);
  }
}

PlayerCountryAndNameConfigMgr::CountryPtr PlayerCountryAndNameConfigMgr::GetCountryConfigUnit(int id) {
  return m_CountryDic.Get(id);
}

// Gives null, leaving the existing record in place, when the id is already in the table.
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

// The result is ordered by language id, not by the order of langs: {5, 2, 5} gives the entries 2
// and 5 if both are known.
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
