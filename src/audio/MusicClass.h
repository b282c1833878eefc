// MusicClass: a catalogue of music tracks by class, for picking a random track. Loading it does
// nothing, so it stays empty and the game names its tracks directly; the picks are kept for a
// future catalogue file.
#pragma once

#include <map>
#include <string>
#include <vector>

class MusicClassCfg {
 public:
  std::string mClassName;
  std::vector<std::string> mMusicList;
};

class MusicClassCollector {
 public:
  /// Element names of the catalogue file.
  struct Cfg {
    static constexpr const char* ROOT = "MusicClass";
    static constexpr const char* CLASS = "Class";
    static constexpr const char* NAME = "Name";
    static constexpr const char* MUSIC = "Music";
  };
  void Clear() {
    mMusicClassCfgDict.clear();
    mMusicClassNameList.clear();
  }
  std::map<std::string, MusicClassCfg> mMusicClassCfgDict;
  std::vector<std::string> mMusicClassNameList;
};

class MusicClass {
 public:
  static constexpr const char* MUSIC_CLASS_CONFIG_PATH = "Config/MusicClass/MusicClass";

  /// Does nothing: the catalogue is not read.
  void DoInitialize() { LoadConfigCollector(); }
  void LoadConfigCollector() {}
  void DoTerminate() { mMusicClassCollector.Clear(); }

  /// A track of the class, picked uniformly, or "" for an unknown class or an empty list.
  std::string GetRandomMusicClass(const std::string& className) const;
  /// A track of a class picked uniformly, or "" when there are no classes.
  std::string GetRandomMusic() const;

  MusicClassCollector mMusicClassCollector;
};
