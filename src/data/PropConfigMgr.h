// PropConfigMgr: the prop table ("Config/prop_config"): ground props worth coins when pushed off
// the stage, and the function props that fall from the sky (bomb, speed-up, slow-down, spring).
//
// One row per prop: id (> 0), name, type (EPropType), coin, prefab (template under "Props/"),
// radius (bomb reach; stored squared), power, duration (seconds). Class-wide; main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/OrderedConfigMap.h"

enum class EPropType { Normal = 0, Bomb = 1, SpeedUp = 2, SlowDown = 3, Spring = 4 };

class PropConfigUnit {
 public:
  int m_Id = 0;
  std::string m_Name;
  int m_Type = 0;  ///< EPropType value
  int m_Coin = 0;
  std::string m_PrefabName;
  float m_BombRadiusSqr = 0.f;  ///< radius * radius
  float m_Power = 0.f;
  float m_Duration = 0.f;  ///< seconds

  EPropType type() const { return static_cast<EPropType>(m_Type); }
};

class PropConfigMgr {
 public:
  using UnitPtr = std::shared_ptr<PropConfigUnit>;

  static constexpr const char* CONFIG_PATH = "Config/prop_config";

  static void DoInit();
  static void LoadFromText(std::string_view text);
  static UnitPtr GetConfigUnit(int id);
  static UnitPtr NewConfigUnit(int id);
  /// Props of type 0 (ground props), in file order.
  static std::vector<UnitPtr> GetAllNormalConfig();
  /// Props of every other type, in file order.
  static std::vector<UnitPtr> GetAllFunctionConfig();
  static std::vector<UnitPtr> GetAllConfig() { return m_PropConfigDic.All(); }
  static void Clear() { m_PropConfigDic.Clear(); }

  static OrderedConfigMap<int, PropConfigUnit> m_PropConfigDic;

 private:
  static void LoadRow(const class SimpleXml& xml, int row, int id);
};
