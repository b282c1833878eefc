/*
 * Keeps named settings as text and settles which origin wins: the command line over fixed values,
 * and those over files. LoadFile passes its text to LoadText, which turns each JSON value into
 * text plus a Kind; Set and SetFixed write the same maps and mark the name, so the order of the
 * calls does not change who wins. The typed getters parse the text at each read, with the parsers
 * that CheckOverride uses.
 */
#include "engine/core/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "BuildSettings";

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The readers below and CheckOverride share these, so a checked value always reads.
bool ParseInteger(const std::string& v, int64_t& out) {
  const char* b = v.data();
  const char* e = b + v.size();
  int base = 10;
  // "0x1F" reads as 31. A bare "0x" is too short for this branch, and fails as decimal because
  // parsing stops at the x.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    b += 2;
    base = 16;
  }
  auto r = std::from_chars(b, e, out, base);
  // The whole text must be used up, so "12abc" fails, as does a number too large for int64_t.
  return r.ec == std::errc() && r.ptr == e && b != e;
}

bool ParseNumber(const std::string& v, double& out) {
  auto r = FromChars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size() && !v.empty();
}

bool ParseBoolean(const std::string& v, bool& out) {
  std::string s = Lower(v);
  if (s == "1" || s == "true" || s == "yes" || s == "on") {
    out = true;
    return true;
  }
  if (s == "0" || s == "false" || s == "no" || s == "off") {
    out = false;
    return true;
  }
  return false;
}
}  // namespace

bool BuildSettings::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError(kTag, "Build settings file missing: " + path);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // An empty file also ends in failure, since empty text is not valid JSON.
  return LoadText(ss.str(), path);
}

bool BuildSettings::LoadText(const std::string& text, const std::string& origin) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError(kTag, "Build settings are not a JSON object: " + origin);
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    std::string value;
    Kind kind = Kind::Text;
    if (v.is_string()) {
      value = v.get<std::string>();
    } else if (v.is_boolean()) {
      value = v.get<bool>() ? "1" : "0";
      kind = Kind::Boolean;
    } else if (v.is_number_integer()) {
      // The way a number is written in the file decides its kind: 1 is Integer, while 1.0 is
      // Number. A setting written as 1 therefore refuses an override of 0.5.
      value = std::to_string(v.get<int64_t>());
      kind = Kind::Integer;
    } else if (v.is_number()) {
      value = v.dump();
      kind = Kind::Number;
    } else {
      Debug::LogError(kTag, origin + ": setting " + it.key() + " must be a string, number or boolean");
      // Only this entry is dropped; the rest still load and the result stays true.
      continue;
    }
    if (m_Fixed.count(it.key())) {
      // When the command line has replaced the fixed value, m_Values no longer holds the build's
      // own, so the warning is left out.
      if (value != m_Values[it.key()] && !m_FromCommandLine.count(it.key())) {
        Debug::LogWarning(kTag, origin + ": setting " + it.key() + " comes from the build (" + m_Values[it.key()] +
                                    "); the file's " + value + " is ignored");
      }
      continue;
    }
    // The kind is stored before the command-line test, so CheckOverride knows the name even when
    // its value was set before the file was loaded.
    m_Kinds[it.key()] = kind;
    if (m_FromCommandLine.count(it.key())) continue;
    m_Values[it.key()] = value;
  }
  return true;
}

void BuildSettings::Set(const std::string& name, const std::string& value) {
  // Nothing is checked here; a caller that wants the name and value verified calls CheckOverride.
  // The mark set below also protects the value from a later SetFixed.
  m_Values[name] = value;
  m_FromCommandLine[name] = true;
}

void BuildSettings::SetFixed(const std::string& name, const std::string& value, Kind kind) {
  m_Fixed[name] = true;
  m_Kinds[name] = kind;
  if (!m_FromCommandLine.count(name)) m_Values[name] = value;
}

bool BuildSettings::CheckOverride(const std::string& name, const std::string& value, std::string& error) const {
  auto it = m_Kinds.find(name);
  if (it == m_Kinds.end()) {
    error = "no build setting '" + name + "' (--help lists them)";
    return false;
  }
  // These only receive the parsed results, which are dropped: success is all that counts.
  int64_t i = 0;
  double d = 0;
  bool b = false;
  switch (it->second) {
    case Kind::Text:
      return true;
    case Kind::Integer:
      if (ParseInteger(value, i)) return true;
      error = "build setting '" + name + "' takes a whole number, got '" + value + "'";
      return false;
    case Kind::Number:
      if (ParseNumber(value, d)) return true;
      error = "build setting '" + name + "' takes a number, got '" + value + "'";
      return false;
    case Kind::Boolean:
      if (ParseBoolean(value, b)) return true;
      error = "build setting '" + name + "' takes true or false, got '" + value + "'";
      return false;
  }
  return false;
}

bool BuildSettings::SetFromAssignment(const std::string& assignment) {
  // The first '=' splits, so "a=b=c" sets a to "b=c", and "a=" sets a to empty text.
  size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  Set(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

std::optional<std::string> BuildSettings::Get(const std::string& name) const {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) return std::nullopt;
  return it->second;
}

std::string BuildSettings::GetString(const std::string& name, const std::string& def) const {
  auto v = Get(name);
  return v ? *v : def;
}

int64_t BuildSettings::GetInt(const std::string& name, int64_t def) const {
  auto v = Get(name);
  if (!v) return def;
  int64_t out = 0;
  // Booleans from a file are stored as "1" or "0", so they read as whole numbers too.
  if (!ParseInteger(*v, out)) {
    Debug::LogError(kTag, "Setting " + name + " is not a whole number: " + *v);
    return def;
  }
  return out;
}

double BuildSettings::GetFloat(const std::string& name, double def) const {
  auto v = Get(name);
  if (!v) return def;
  double out = 0;
  if (!ParseNumber(*v, out)) {
    Debug::LogError(kTag, "Setting " + name + " is not a number: " + *v);
    return def;
  }
  return out;
}

bool BuildSettings::GetBool(const std::string& name, bool def) const {
  auto v = Get(name);
  if (!v) return def;
  bool out = false;
  // Whole numbers 1 and 0 pass as booleans, but 2 is logged and gives the default.
  if (ParseBoolean(*v, out)) return out;
  Debug::LogError(kTag, "Setting " + name + " is not a boolean: " + *v);
  return def;
}

std::vector<std::pair<std::string, std::string>> BuildSettings::All() const {
  return {m_Values.begin(), m_Values.end()};
}

BuildSettings* BuildSettings::Current() {
  // Looked up on each call instead of being cached, so the static helpers follow whichever engine
  // is current.
  Engine* e = Engine::Current();
  return e ? e->system<BuildSettings>() : nullptr;
}
std::string BuildSettings::String(const std::string& name, const std::string& def) {
  auto* s = Current();
  return s ? s->GetString(name, def) : def;
}
int64_t BuildSettings::Int(const std::string& name, int64_t def) {
  auto* s = Current();
  return s ? s->GetInt(name, def) : def;
}
bool BuildSettings::Bool(const std::string& name, bool def) {
  auto* s = Current();
  return s ? s->GetBool(name, def) : def;
}

}  // namespace engine
