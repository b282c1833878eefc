/*
 * Looks texts up in the text system's game table; while that system does not exist, callers get
 * the bare key back.
 */
#include "match/MatchText.h"

#include "data/TextSystem.h"

std::string MatchText::Get(const std::string& key) {
  if (!TextSystem::isInstanceExist()) return key;
  return TextSystem::instance().pGameText().GetData(key);
}

std::string MatchText::Get(const std::string& key, const std::vector<std::string>& args) {
  if (!TextSystem::isInstanceExist()) return key;
  std::vector<FormatArg> a;
  for (const auto& s : args) a.emplace_back(s);
  // The span only views `a`, so the vector must live until GetData returns.
  return TextSystem::instance().pGameText().GetData(key, std::span<const FormatArg>(a.data(), a.size()));
}
