// SystemLanguage: the user's language as the desktop reports it through the locale variables.
//
// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG are read in that order; the first
// one set and not empty decides. A locale reads "language[_TERRITORY][.codeset][@modifier]"
// ("zh_CN.UTF-8", "en_GB", "zh-Hant-TW"). Chinese is told apart by script or territory:
// Hans, CN, SG → simplified; Hant, TW, HK, MO → traditional; plain "zh" → Chinese.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
  Unknown,  ///< no locale set, or "C"/"POSIX", or text that is not a locale
  Chinese,  ///< Chinese with no script or territory that tells which
  ChineseSimplified,
  ChineseTraditional,
  English,
  Other,  ///< any other language; its code is in LanguageInfo::code
};

struct LanguageInfo {
  SystemLanguage language = SystemLanguage::Unknown;
  /// Lower-case language code ("en", "ja", "zh"), or "Unknown".
  std::string code = "Unknown";
};

const char* SystemLanguageName(SystemLanguage language);

/// Reads one locale value. Bad text gives Unknown (no log; the caller logs).
LanguageInfo LanguageFromLocale(std::string_view locale);

/// The language from the environment; `getenv` is a setting for tests.
LanguageInfo DetectSystemLanguage(const std::function<const char*(const char*)>& getenv = {});

}  // namespace engine
