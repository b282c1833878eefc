// GameTextCollector: the game's text table (key -> raw text) and its lookups.
//
// Texts are stored as written in the language file and decoded at lookup: backslash escapes of
// regular-expression syntax ("\n", "\t", "\\", "\u4E2D", ...) become their characters. A text
// whose escapes do not decode is logged and returned as written. Formatted lookups use the
// game's composite formatter ("{0}", "{1:D2}"): the decoded text is the format, the result is
// decoded once more; a format that does not fit its arguments logs and gives "".
//
// The table is class-wide (one per process). The built-in texts are added first, each only when
// its key is absent, so a language file cannot override them; when a file repeats a key its first
// row wins. Main thread.
#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/Format.h"

class SimpleXml;
class ConfigXml;

class GameTextCollector {
 public:
  static constexpr const char* LANG_NEUTRAL = "Neutral";
  /// The file schema.
  struct Cfg {
    static constexpr const char* Root = "Strings";
    static constexpr const char* Text = "string";
    static constexpr const char* Key = "string_id";
    static constexpr const char* Value = "string_value";
  };

  GameTextCollector();

  /// The decoded text, or "" when the key is absent.
  std::string GetData(const std::string& key) const;
  std::string GetData(const std::string& key, const FormatArg& arg0) const;
  std::string GetData(const std::string& key, const FormatArg& arg0, const FormatArg& arg1) const;
  std::string GetData(const std::string& key, const FormatArg& arg0, const FormatArg& arg1,
                      const FormatArg& arg2) const;
  std::string GetData(const std::string& key, std::span<const FormatArg> args) const;

  static std::unordered_map<std::string, std::string>& GetTextDict() { return mTextDict; }
  static void ClearData() { mTextDict.clear(); }

  /// Loads a language file read by the flat reader: built-in texts, then every row with a
  /// non-empty string_id whose key is not yet in the table.
  bool LoadConfig_Merge(const SimpleXml& config, const std::string& lang);
  /// The same from a tree cursor: finds "Strings" from the cursor's position and reads each
  /// "string" in it. False (logged) when the cursor is empty or has no "Strings".
  bool LoadConfig_Merge(ConfigXml* config, const std::string& lang);
  /// Adds the built-in texts of `lang` (each only when absent) to `textDict`, or to the
  /// class-wide table when null.
  static void LoadTextInner(const std::string& lang, std::unordered_map<std::string, std::string>* textDict);

  /// The raw (undecoded) text, or "".
  static std::string GetTextStringById(const std::string& stringId);

 private:
  static std::unordered_map<std::string, std::string> mTextDict;
};
