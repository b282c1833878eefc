/*
 * Finds the user's language by choosing one locale variable and cutting its value into subtags.
 * DetectSystemLanguage chooses and LanguageFromLocale parses; the parser stays silent so that the
 * chooser can name the variable in its warning. The first variable with content ends the search,
 * even when its text turns out not to be a locale.
 */
#include "engine/platform/SystemLanguage.h"

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string LowerAll(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Splits "zh_Hant_TW" or "zh-Hant-TW" into its parts.
std::vector<std::string> Subtags(std::string_view s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '_' || c == '-') {
      parts.push_back(LowerAll(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // The last part is added even when empty, so the result has at least one entry. "zh_" gives "zh"
  // and "", and the empty part makes LanguageFromLocale refuse the text.
  parts.push_back(LowerAll(cur));
  return parts;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Unknown:
      return "Unknown";
    case SystemLanguage::Chinese:
      return "Chinese";
    case SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
      return "ChineseTraditional";
    case SystemLanguage::English:
      return "English";
    case SystemLanguage::Other:
      return "Other";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

LanguageInfo LanguageFromLocale(std::string_view locale) {
  // Drop the codeset and the modifier.
  size_t cut = locale.find_first_of(".@");
  // Without either mark `cut` is npos and the whole text is kept. "zh_CN.UTF-8" leaves "zh_CN";
  // ".UTF-8" leaves nothing.
  std::string_view head = locale.substr(0, cut);
  // Starts as Unknown in both fields, and nothing is filled in until all parts have passed, so
  // each early return below yields a plain Unknown.
  LanguageInfo info;
  if (head.empty()) return info;
  std::vector<std::string> parts = Subtags(head);
  const std::string& lang = parts[0];
  if (lang.size() < 2 || lang.size() > 3) return info;  // also "C" and "POSIX"
  for (char c : lang) {
    if (!IsAlpha(c)) return info;
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) return info;
    for (char c : parts[i]) {
      if (!IsAlpha(c) && !(c >= '0' && c <= '9')) return info;
    }
  }
  info.code = lang;
  if (lang == "en") {
    info.language = SystemLanguage::English;
  } else if (lang == "zh") {
    info.language = SystemLanguage::Chinese;
    // The first subtag that is known decides, so a script placed before the territory wins:
    // "zh_Hant_CN" is traditional. Others are passed over, and if none matches the result stays
    // Chinese.
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p == "hans" || p == "cn" || p == "sg") {
        info.language = SystemLanguage::ChineseSimplified;
        break;
      }
      if (p == "hant" || p == "tw" || p == "hk" || p == "mo") {
        info.language = SystemLanguage::ChineseTraditional;
        break;
      }
    }
  } else {
    info.language = SystemLanguage::Other;
  }
  return info;
}

LanguageInfo DetectSystemLanguage(const std::function<const char*(const char*)>& getenv) {
  auto get = [&](const char* name) -> std::string {
    const char* v = getenv ? getenv(name) : std::getenv(name);
    // Null becomes an empty string, so an unset variable and an empty one are treated alike.
    return v ? std::string(v) : std::string();
  };
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = get(name);
    if (std::string_view(name) == "LANGUAGE") {
      // A priority list "fr:en"; the first non-empty entry counts.
      size_t start = value.find_first_not_of(':');
      if (start == std::string::npos) continue;
      // For ":fr:en" the entry starts at 1 and the next colon is at 3, so two characters, "fr",
      // remain. With no further colon the count is huge and substr stops at the end of the text.
      value = value.substr(start, value.find(':', start) - start);
    }
    if (value.empty()) continue;
    LanguageInfo info = LanguageFromLocale(value);
    // "C", "POSIX" and values such as "C.UTF-8" are regular settings that name no language, so
    // they give Unknown without a warning.
    if (info.language == SystemLanguage::Unknown && value != "C" && value != "POSIX" && value.rfind("C.", 0) != 0) {
      Debug::LogWarning("Application", std::string("Unrecognised locale in ") + name + ": " + value);
    }
    return info;
  }
  return {};
}

}  // namespace engine
