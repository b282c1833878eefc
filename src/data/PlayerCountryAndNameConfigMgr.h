// PlayerCountryAndNameConfigMgr: the bots' countries ("Config/player_country": id, flag sprite,
// the languages their names come from) and the bot names by language ("Config/player_name": one
// row per name, lang + name). Class-wide; main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/OrderedConfigMap.h"

class PlayerCountryConfigUnit {
 public:
  int m_Id = 0;
  std::string m_PrefabFlag;       ///< flag sprite name
  std::vector<int> m_NameUseLang;  ///< language ids the country's bot names use
};

class PlayerNameConfigUnit {
 public:
  int m_Id = 0;  ///< language id
  std::vector<std::string> m_Names;
};

class PlayerCountryAndNameConfigMgr {
 public:
  using CountryPtr = std::shared_ptr<PlayerCountryConfigUnit>;
  using NamePtr = std::shared_ptr<PlayerNameConfigUnit>;

  static constexpr const char* COUNTRY_CONFIG_PATH = "Config/player_country";
  static constexpr const char* NAME_CONFIG_PATH = "Config/player_name";

  /// LoadCountryConfig, then LoadNameConfig.
  static void DoInit();
  static void LoadCountryConfig();
  static void LoadNameConfig();
  static void LoadCountryFromText(std::string_view text);
  static void LoadNameFromText(std::string_view text);

  static CountryPtr GetCountryConfigUnit(int id);
  static CountryPtr NewCountryConfigUnit(int id);
  static NamePtr GetNameConfigUnit(int id);
  static NamePtr NewNameConfigUnit(int id);
  static std::vector<CountryPtr> GetAllCountryConfig();
  static std::vector<NamePtr> GetAllNameConfig();
  /// For each distinct known language in `langs`: a new record holding a copy of its names, so
  /// the caller may remove names without touching the table. Unknown ids are skipped.
  static std::map<int, NamePtr> GetAllNameConfigByLangList(const std::vector<int>& langs);
  static void Clear();

  static OrderedConfigMap<int, PlayerCountryConfigUnit> m_CountryDic;
  static OrderedConfigMap<int, PlayerNameConfigUnit> m_NameDic;

 private:
  static void LoadCountryRow(const class SimpleXml& xml, int row, int id);
  static void LoadNameRow(const class SimpleXml& xml, int row, int lang);
};
