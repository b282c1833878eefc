// BuildSettings: the values of this build (server hosts, ad identifiers, channel id, ...).
//
// Loaded once from the asset root's build_settings.json (a flat JSON object of name → value),
// then overridden by the command line's --set name=value. Values are kept as text and converted
// on read; a missing name or an unconvertible value gives the caller's default (and a log line
// for the latter). Each name keeps the kind of its value in the file (text, whole number, number,
// boolean) so a command-line override can be checked before anything starts. A value the
// program itself supplies (the version) is fixed: the file can not change it, --set can. Owned by the host; reached through Engine::Current()->system<BuildSettings>()
// or the static helpers, which fall back to the default when no engine is running.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class BuildSettings : public EngineSystem {
 public:
  enum class Kind { Text, Integer, Number, Boolean };

  /// Reads a flat JSON object; returns false (and logs) when the file is missing or malformed.
  /// Entries already set by Set (the command line) are kept.
  bool LoadFile(const std::string& path);
  /// Parses the same format from text; `origin` names it in log lines.
  bool LoadText(const std::string& text, const std::string& origin);

  void Set(const std::string& name, const std::string& value);
  /// A value of the program; a file loaded later keeps it (and logs when it disagrees).
  void SetFixed(const std::string& name, const std::string& value, Kind kind = Kind::Text);
  /// Whether `value` may override `name`: false with `error` for a name no loaded file or fixed
  /// value declares, or a value that does not read as the name's kind.
  bool CheckOverride(const std::string& name, const std::string& value, std::string& error) const;
  /// Parses "name=value"; false for text without '=' or with an empty name.
  bool SetFromAssignment(const std::string& assignment);

  std::optional<std::string> Get(const std::string& name) const;
  std::string GetString(const std::string& name, const std::string& def = "") const;
  int64_t GetInt(const std::string& name, int64_t def = 0) const;
  double GetFloat(const std::string& name, double def = 0.0) const;
  /// "1", "true", "yes", "on" are true; "0", "false", "no", "off" false (any case).
  bool GetBool(const std::string& name, bool def = false) const;
  bool Has(const std::string& name) const { return m_Values.count(name) != 0; }

  /// Every name with its value, sorted by name (for --help).
  std::vector<std::pair<std::string, std::string>> All() const;

  /// The current engine's settings, or null when no engine runs or none were registered.
  static BuildSettings* Current();
  static std::string String(const std::string& name, const std::string& def = "");
  static int64_t Int(const std::string& name, int64_t def = 0);
  static bool Bool(const std::string& name, bool def = false);

 private:
  std::map<std::string, std::string> m_Values;
  std::map<std::string, Kind> m_Kinds;
  std::map<std::string, bool> m_FromCommandLine;
  std::map<std::string, bool> m_Fixed;
};

}  // namespace engine
