// TextSystem: loads the text table of the player's language at start-up.
//
// The text file is "Config/Language/strings_" + language code, read with the flat reader. A
// missing file is logged by the reader and leaves only the built-in texts. Single instance made
// on first use (under a lock). Main thread.
#pragma once

#include <string>

#include "data/ELangType.h"
#include "engine/core/Event.h"
#include "data/GameTextCollector.h"

class TextSystem {
 public:
  static TextSystem& instance();
  static bool isInstanceExist();

  /// Once per run: LoadAll(langType). Later calls are ignored.
  void DoInit(ELangType langType);
  /// Clears the table and loads `langType`.
  void DoReload(ELangType langType);
  /// Clears the table; the system counts as not initialised again.
  void DoTerminate();
  void DoInitBuildIn() {}
  void LoadAll(ELangType langType) { LoadGameTextFromConfig(LangCode(langType)); }
  void LoadGameTextFromConfig(const std::string& lang);

  GameTextCollector& pGameText() { return mGameTextCollector; }
  bool pIsInitialzied() const { return mIsInitialzied; }

  /// Told after the table was loaded or reloaded (text widgets with keys look them up again).
  engine::Event<>& pOnTextsChanged() { return mOnTextsChanged; }

  std::string GAME_TEXT_CONFIG_PATH = "Config/Language/strings_CHS";

 private:
  TextSystem() = default;
  GameTextCollector mGameTextCollector;
  bool mIsInitialzied = false;
  engine::Event<> mOnTextsChanged;
};
