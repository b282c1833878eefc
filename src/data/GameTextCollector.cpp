/*
 * Keeps a class-wide table of raw texts and decodes them in GetData. Each LoadConfig_Merge first
 * adds the built-in texts through LoadTextInner and then the file's rows, with AddIfAbsent leaving
 * an existing key alone. Switching language therefore needs ClearData before the next load, or the
 * old texts stay. The formatted lookups all end in the span overload of GetData.
 */
#include "data/GameTextCollector.h"

#include "data/ConfigXml.h"
#include "data/SimpleXml.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

std::unordered_map<std::string, std::string> GameTextCollector::mTextDict;

namespace {
constexpr const char* kTag = "GameTextCollector";

struct BuiltIn {
  const char* key;
  const char* chs;
  const char* zht;
  const char* other;
};

// Texts of the update check, present before any language file is read.
constexpr BuiltIn kBuiltIn[] = {
    {"UIPCheckUpdate.T1", "检查更新", "ZHT_检查更新", "ENG_检查更新"},
    {"UIPCheckUpdate.T2", "重试", "重試", "Retry"},
    {"UIPCheckUpdate.T3", "更新失败，请重试", "ZHT_更新失败，请重试", "ENG_更新失败，请重试"},
    {"UIPCheckUpdate.T4", "更新中 ", "ZHT_更新中 ", "ENG_更新中 "},
    {"UIPCheckUpdate.T5", "完成 ", "ZHT_完成 ", "ENG_完成 "},
    {"UIPCheckUpdate.T6", "加载中 ", "ZHT_加载中 ", "ENG_加载中 "},
};

void AddIfAbsent(std::unordered_map<std::string, std::string>& dict, std::string key, std::string value) {
  dict.try_emplace(std::move(key), std::move(value));
}
}  // namespace

GameTextCollector::GameTextCollector() {
  // The table is static, so the callback needs no instance and stays valid after this object is
  // gone.
  engine::ResetRegistry::Register("GameTextCollector", [] { GameTextCollector::ClearData(); });
}

std::string GameTextCollector::GetData(const std::string& key) const {
  auto it = mTextDict.find(key);
  if (it == mTextDict.end()) return {};
  return RegexUnescape(it->second);
}

std::string GameTextCollector::GetData(const std::string& key, std::span<const FormatArg> args) const {
  auto it = mTextDict.find(key);
  if (it == mTextDict.end()) return {};
  std::string error;
  std::optional<std::string> formatted = TryFormatComposite(RegexUnescape(it->second), args, &error);
  if (!formatted) {
    engine::Debug::LogError(kTag, error);
    return {};
  }
  // The second decode also acts on the arguments: one holding a backslash followed by n yields a
  // line break. A literal backslash in the stored text must be written four times to survive both
  // passes.
  return RegexUnescape(*formatted);
}

std::string GameTextCollector::GetData(const std::string& key, const FormatArg& arg0) const {
  const FormatArg args[] = {arg0};
  return GetData(key, std::span<const FormatArg>(args));
}

std::string GameTextCollector::GetData(const std::string& key, const FormatArg& arg0, const FormatArg& arg1) const {
  const FormatArg args[] = {arg0, arg1};
  return GetData(key, std::span<const FormatArg>(args));
}

std::string GameTextCollector::GetData(const std::string& key, const FormatArg& arg0, const FormatArg& arg1,
                                       const FormatArg& arg2) const {
  const FormatArg args[] = {arg0, arg1, arg2};
  return GetData(key, std::span<const FormatArg>(args));
}

void GameTextCollector::LoadTextInner(const std::string& lang, std::unordered_map<std::string, std::string>* textDict) {
  auto& dict = textDict ? *textDict : mTextDict;
  for (const BuiltIn& b : kBuiltIn) {
    // Any code other than CHS and ZHT takes the last column: UIPCheckUpdate.T2 gives "Retry" for
    // "ENG" and for "Neutral" alike.
    const char* text = lang == "CHS" ? b.chs : lang == "ZHT" ? b.zht : b.other;
    AddIfAbsent(dict, b.key, text);
  }
}

bool GameTextCollector::LoadConfig_Merge(const SimpleXml& config, const std::string& lang) {
  LoadTextInner(lang, nullptr);
  for (int i = 0; i < config.GetNodeCount(); ++i) {
    std::string key = config.GetAttrib_String(i, Cfg::Key, "");
    if (key.empty()) continue;
    AddIfAbsent(mTextDict, std::move(key), config.GetAttrib_String(i, Cfg::Value, ""));
  }
  return true;
}

bool GameTextCollector::LoadConfig_Merge(ConfigXml* config, const std::string& lang) {
  // This comes before the checks, so the built-in texts are in the table even when the load
  // returns false.
  LoadTextInner(lang, nullptr);
  if (!config || !config->IsValid()) return false;
  if (!config->FindNode(Cfg::Root)) {
    engine::Debug::LogError(kTag, std::string("can not find node: ") + Cfg::Root);
    return false;
  }
  config->IntoNode();
  // FindNode moves on from the current element each time, so skipping a row without a key cannot
  // loop forever.
  while (config->FindNode(Cfg::Text)) {
    std::string key = config->GetAttrib(Cfg::Key);
    if (key.empty()) continue;
    AddIfAbsent(mTextDict, std::move(key), config->GetAttrib(Cfg::Value));
  }
  // Steps back up from the rows, leaving the last one read as the current child.
  config->OutNode();
  return true;
}

std::string GameTextCollector::GetTextStringById(const std::string& stringId) {
  auto it = mTextDict.find(stringId);
  return it == mTextDict.end() ? std::string() : it->second;
}
