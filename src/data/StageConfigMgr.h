// StageConfigMgr: the stage table ("Config/stage_config"): which scene, game state and music a
// stage id means. Stages are played in id order and wrap from the last to stage 1.
//
// One row per stage: id (> 0), name, scene, game_state ("GSGameStage1" ... "GSGameStage13"),
// background_music. Class-wide; main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/OrderedConfigMap.h"

class StageConfigUnit {
 public:
  int m_Id = 0;
  std::string m_Name;
  std::string m_SceneName;
  std::string m_StateName;
  std::string m_BackgroundMusic;
};

class StageConfigMgr {
 public:
  using UnitPtr = std::shared_ptr<StageConfigUnit>;

  static constexpr const char* CONFIG_PATH = "Config/stage_config";

  static void DoInit();
  static void LoadFromText(std::string_view text);
  static UnitPtr GetConfigUnit(int id);
  static UnitPtr NewConfigUnit(int id);
  static std::vector<UnitPtr> GetAllConfig();
  /// The stage after `currId`, else stage 1 (null when stage 1 does not exist either).
  static UnitPtr GetNextConfig(int currId);
  static void Clear() { m_ConfigDic.Clear(); }

  static OrderedConfigMap<int, StageConfigUnit> m_ConfigDic;

 private:
  static void LoadRow(const class SimpleXml& xml, int row, int id);
};
