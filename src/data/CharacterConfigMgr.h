// CharacterConfigMgr: the character table ("Config/character_config"): the skins a ball can wear
// and how each is unlocked (coins, a number of wins, a number of rewarded videos, or the default).
//
// One row per character: id (> 0), name (text key), coin, win_count, watch_video_count, prefab
// (resource path of the model template) and, on one row, default="1". A later row with the same
// id overwrites the earlier values. Class-wide state, loaded once at start-up; main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/OrderedConfigMap.h"

class CharacterConfigUnit {
 public:
  int m_Id = 0;
  std::string m_Name;
  int m_Coin = 0;           ///< price in coins (0: not for sale)
  int m_WinCnt = 0;         ///< wins needed to unlock (0: none)
  int m_WatchVideoCnt = 0;  ///< rewarded videos needed to unlock (0: none)
  std::string m_PrefabName;
};

class CharacterConfigMgr {
 public:
  using UnitPtr = std::shared_ptr<CharacterConfigUnit>;

  static constexpr const char* CONFIG_PATH = "Config/character_config";

  /// Loads the table (a missing file is logged by the reader and leaves it empty).
  static void DoInit();
  /// Loads rows from a text instead of the resource (same rules as DoInit).
  static void LoadFromText(std::string_view text);
  static UnitPtr GetCharacterConfigUnit(int id);
  /// A new empty record under `id`, or null when `id` exists.
  static UnitPtr NewCharacterConfigUnit(int id);
  /// Every character in file order. With `fromStore`, unless the game service offers videos,
  /// characters unlocked by videos that the player does not own are left out.
  static std::vector<UnitPtr> GetAllConfig(bool fromStore);
  /// The shop's list: every character, less the video ones the player does not own when
  /// `videosOffered` is false.
  static std::vector<UnitPtr> GetStoreConfig(bool videosOffered);
  /// Whether the game service offers videos (its switch SHOW_REWARED_AD_BUTTON); the service
  /// sets this whenever its switches change. Off until then.
  static void SetVideosOffered(bool offered) { s_VideosOffered = offered; }
  static bool videosOffered() { return s_VideosOffered; }
  /// Empties the table and forgets the default (the test reset does this too).
  static void Clear();

  static OrderedConfigMap<int, CharacterConfigUnit> m_CharacterConfigDic;
  static int m_DefaultCharacterId;

 private:
  static void LoadRow(const class SimpleXml& xml, int row, int id);
  static bool s_VideosOffered;
};
