/*
 * Loads one language's strings into the text table of a single shared instance and tells listeners
 * once the new texts are in place. The first load goes through DoInit and a language change
 * through DoReload.
 */
#include "data/TextSystem.h"

#include <memory>
#include <mutex>

#include "data/SimpleXml.h"
#include "engine/core/Engine.h"

namespace {
std::mutex mSyncRoot;
std::unique_ptr<TextSystem> s_Instance;
}  // namespace

TextSystem& TextSystem::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) {
      s_Instance.reset(new TextSystem());
      engine::ResetRegistry::Register("TextSystem", [] { s_Instance.reset(); });
    }
  }
  return *s_Instance;
}

bool TextSystem::isInstanceExist() { return s_Instance != nullptr; }

void TextSystem::DoInit(ELangType langType) {
  if (mIsInitialzied) return;
  LoadAll(langType);
  mIsInitialzied = true;
  mOnTextsChanged.Invoke();
}

void TextSystem::DoReload(ELangType langType) {
  // Loading merges into the table, so without this clear, keys absent from the new language would
  // keep their old text.
  GameTextCollector::ClearData();
  LoadAll(langType);
  mOnTextsChanged.Invoke();
}

void TextSystem::DoTerminate() {
  GameTextCollector::ClearData();
  mIsInitialzied = false;
}

void TextSystem::LoadGameTextFromConfig(const std::string& lang) {
  GAME_TEXT_CONFIG_PATH = "Config/Language/strings_" + lang;
  SimpleXml reader;
  // The result is not checked: a failed read leaves the reader without rows to merge.
  reader.Parse(GAME_TEXT_CONFIG_PATH, false, true);
  mGameTextCollector.LoadConfig_Merge(reader, lang);
}
