/*
 * Turns typed values into the integers, floats and strings of the stored settings and back,
 * checking encoded values as they are read. Numbers too wide for the store's integers and byte
 * arrays travel as strings, so their setters and getters go through SetString and GetString. A
 * second set of operations works on a text file instead: a change reads the whole file into a list
 * of entries, edits the list and writes all of it back. The two sets share no values, and Save
 * concerns only the stored settings.
 */
#include "data/SimpleLSManager.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "util/ConvertHelper.h"
#include "util/StringEx.h"

using engine::StoredSettings;

namespace {
constexpr const char* kTag = "SimpleLSManager";
std::mutex mSyncRoot;
std::unique_ptr<SimpleLSManager> s_Instance;

/// Unsigned decimal text (surrounding white space and a leading '+' allowed).
template <class T>
std::optional<T> ParseUnsigned(std::string_view text) {
  const char* ws = " \t\r\n";
  const size_t b = text.find_first_not_of(ws);
  if (b == std::string_view::npos) return std::nullopt;
  text = text.substr(b, text.find_last_not_of(ws) - b + 1);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // The whole text has to be digits that fit T: "12x" stops before the end, "-1" has no digit
  // where an unsigned number must start, and "4294967296" overflows 32 bits. All three give
  // nullopt.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class T>
T ReadUnsigned(const std::string& key, T defaultVal) {
  // The default goes in as text, so a missing key parses back to the default without a warning.
  const std::string text = StoredSettings::GetString(key, std::to_string(defaultVal));
  if (auto v = ParseUnsigned<T>(text)) return *v;
  engine::Debug::LogWarning(kTag, "Stored value of " + key + " is not an unsigned number: \"" + text +
                                      "\"; using " + std::to_string(defaultVal));
  return defaultVal;
}

// '\r' counts as well as '\n', because the file reader strips a '\r' at the end of a line and the
// value would come back shorter.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }
}  // namespace

SimpleLSManager& SimpleLSManager::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) {
      // The constructor is private, so std::make_unique could not reach it.
      s_Instance.reset(new SimpleLSManager());
      // A reset destroys the instance, so callers should ask instance() again afterwards and not
      // keep the old reference. The next instance starts with the default file path, whatever
      // SetStandaloneWinFile had set.
      engine::ResetRegistry::Register("SimpleLSManager", [] { s_Instance.reset(); });
    }
  }
  return *s_Instance;
}

// Asks without creating the instance, unlike instance().
bool SimpleLSManager::isInstanceExist() { return s_Instance != nullptr; }

// [SECTION] Native values

void SimpleLSManager::SetInt(const std::string& key, int data) { StoredSettings::SetInt(key, data); }
int SimpleLSManager::GetInt(const std::string& key, int defaultValue) const {
  return StoredSettings::GetInt(key, defaultValue);
}
void SimpleLSManager::SetFloat(const std::string& key, float data) { StoredSettings::SetFloat(key, data); }
float SimpleLSManager::GetFloat(const std::string& key, float defaultValue) const {
  return StoredSettings::GetFloat(key, defaultValue);
}
void SimpleLSManager::SetString(const std::string& key, const std::string& data) {
  StoredSettings::SetString(key, data);
}
std::string SimpleLSManager::GetString(const std::string& key, const std::string& defaultValue) const {
  return StoredSettings::GetString(key, defaultValue);
}

// [SECTION] Encoded values

void SimpleLSManager::SetUInt(const std::string& key, uint32_t value) { SetString(key, std::to_string(value)); }
uint32_t SimpleLSManager::GetUInt(const std::string& key, uint32_t defaultVal) const {
  return ReadUnsigned<uint32_t>(key, defaultVal);
}
void SimpleLSManager::SetULong(const std::string& key, uint64_t value) { SetString(key, std::to_string(value)); }
uint64_t SimpleLSManager::GetULong(const std::string& key, uint64_t defaultVal) const {
  return ReadUnsigned<uint64_t>(key, defaultVal);
}

void SimpleLSManager::SetBoolean(const std::string& key, bool data) { SetInt(key, data ? 1 : 0); }
bool SimpleLSManager::GetBoolean(const std::string& key, bool defaultValue) const {
  if (!HasKey(key)) return defaultValue;
  // Only a stored 1 is true: 0, 2 and -1 all read as false, even when the default is true.
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void SimpleLSManager::SetByte(const std::string& key, uint8_t data) { SetInt(key, data); }
uint8_t SimpleLSManager::GetByte(const std::string& key, uint8_t defaultValue) const {
  const int v = GetInt(key, defaultValue);
  // The check comes before the cast, which would quietly turn a stored 256 into 0.
  if (v < 0 || v > 255) {
    engine::Debug::LogWarning(kTag, "Stored value of " + key + " is not a byte: " + std::to_string(v) + "; using " +
                                        std::to_string(defaultValue));
    return defaultValue;
  }
  return static_cast<uint8_t>(v);
}

void SimpleLSManager::SetByteArray(const std::string& key, const std::vector<uint8_t>* data) {
  // Null leaves an earlier stored array in place, whereas an empty array overwrites it.
  if (!data) return;
  static const char* kHex = "0123456789ABCDEF";
  std::string text;
  text.reserve(data->size() * 3);
  for (size_t i = 0; i < data->size(); ++i) {
    if (i) text.push_back('-');
    // High four bits first: for 175, 175 >> 4 is 10 and 175 & 15 is 15, which gives "AF".
    text.push_back(kHex[(*data)[i] >> 4]);
    text.push_back(kHex[(*data)[i] & 15]);
  }
  SetString(key, text);
}

std::optional<std::vector<uint8_t>> SimpleLSManager::GetByteArray(const std::string& key) const {
  if (!HasKey(key)) return std::nullopt;
  std::string text = GetString(key, "");
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    // Dashes are dropped wherever they stand, so "0A-FF" and "0AFF" read as the same two bytes.
    if (c != '-') digits.push_back(c);
  }
  // An array stored empty comes back as nullopt, so the caller cannot tell it from a missing key.
  if (digits.empty()) return std::nullopt;
  if (digits.size() % 2 != 0) {
    // No build writes an odd number of digits; reading it as bytes would drop or misplace one.
    engine::Debug::LogError(kTag, "Stored byte array " + key + " has an odd number of hex digits");
    return std::nullopt;
  }
  return StringEx::HexNumberToByte(digits);
}

void SimpleLSManager::SetObject(const std::string& key, const ILocalStorge& data) { SetString(key, data.ToString()); }
bool SimpleLSManager::GetObject(const std::string& key, ILocalStorge* data) const {
  if (!data) return false;
  // A missing key still reaches UnSerialize, as "", and the result is still true; use HasKey to
  // learn whether anything was stored.
  data->UnSerialize(GetString(key, ""));
  return true;
}

bool SimpleLSManager::HasKey(const std::string& key) const { return StoredSettings::HasKey(key); }
void SimpleLSManager::DeleteKey(const std::string& key) {
  if (HasKey(key)) StoredSettings::DeleteKey(key);
}
void SimpleLSManager::DeleteAll() { StoredSettings::DeleteAll(); }
void SimpleLSManager::Save() { StoredSettings::Save(); }

// [SECTION] File-backed variant

SimpleLSManager::FileEntries SimpleLSManager::ReadStandaloneFile() {
  FileEntries entries;
  {
    std::ifstream probe(m_StandaloneFile);
    // Append mode creates a missing file but does not empty one that exists and merely failed to
    // open for reading.
    if (!probe) std::ofstream create(m_StandaloneFile, std::ios::app);  // created when missing
  }
  std::ifstream in(m_StandaloneFile);
  if (!in) {
    engine::Debug::LogError(kTag, "Can not open " + m_StandaloneFile);
    return entries;
  }
  std::string line;
  while (std::getline(in, line)) {
    // std::getline removes only the '\n', so a file with "\r\n" line ends would otherwise leave
    // '\r' on each value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Lines without '=' or with nothing before it are skipped, and since writers put back only the
    // entries read, the next write drops them from the file. The first '=' splits the line:
    // "a=b=c" is key "a" with value "b=c".
    if (eq == std::string::npos || eq == 0) continue;
    std::string key = line.substr(0, eq);
    bool seen = false;
    for (const auto& e : entries) {
      if (e.first == key) {
        seen = true;  // the first line of a key wins
        break;
      }
    }
    if (!seen) entries.emplace_back(std::move(key), line.substr(eq + 1));
  }
  return entries;
}

void SimpleLSManager::WriteStandaloneFile(const FileEntries& entries) {
  // The old content is gone once this opens, so `entries` must hold everything to keep, not just
  // the changed entry.
  std::ofstream out(m_StandaloneFile, std::ios::trunc);
  if (!out) {
    engine::Debug::LogError(kTag, "Can not write " + m_StandaloneFile);
    return;
  }
  for (const auto& [k, v] : entries) out << k << '=' << v << '\n';
}

void SimpleLSManager::SetStringStandaloneWin(const std::string& key, const std::string& data) {
  // Refused before the file is touched. Key "a=b" with value "1" would be written as "a=b=1" and
  // read back as key "a" with value "b=1".
  if (key.empty() || key.find('=') != std::string::npos || HasLineBreak(key) || HasLineBreak(data)) {
    engine::Debug::LogError(kTag, "Can not store key \"" + key + "\" in " + m_StandaloneFile +
                                      ": keys can not be empty or hold '=' or line breaks, values no line breaks");
    return;
  }
  FileEntries entries = ReadStandaloneFile();
  bool replaced = false;
  for (auto& e : entries) {
    if (e.first == key) {
      e.second = data;
      replaced = true;
      break;
    }
  }
  // A new key goes to the end, while a replaced one keeps its place in the file.
  if (!replaced) entries.emplace_back(key, data);
  WriteStandaloneFile(entries);
}

std::string SimpleLSManager::GetStringStandaloneWin(const std::string& key, const std::string& defaultValue) {
  // The file is read afresh on every call, and even this lookup creates it when it is missing.
  for (const auto& e : ReadStandaloneFile()) {
    if (e.first == key) return e.second;
  }
  return defaultValue;
}

void SimpleLSManager::SetIntStandaloneWin(const std::string& key, int data) {
  SetStringStandaloneWin(key, std::to_string(data));
}
void SimpleLSManager::SetFloatStandaloneWin(const std::string& key, float data) {
  SetStringStandaloneWin(key, ConvertHelper::FloatToString(data));
}
int SimpleLSManager::GetIntStandaloneWin(const std::string& key, int defaultValue) {
  // A missing key and an empty stored value look the same here: both reach the conversion as ""
  // along with the default.
  return ConvertHelper::StringToInt(GetStringStandaloneWin(key, ""), defaultValue);
}
float SimpleLSManager::GetFloatStandaloneWin(const std::string& key, float defaultValue) {
  return ConvertHelper::StringToFloat(GetStringStandaloneWin(key, ""), defaultValue);
}
bool SimpleLSManager::HasKeyStandaloneWin(const std::string& key) {
  for (const auto& e : ReadStandaloneFile()) {
    if (e.first == key) return true;
  }
  return false;
}
void SimpleLSManager::DeleteKeyStandaloneWin(const std::string& key) {
  FileEntries entries = ReadStandaloneFile();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first == key) {
      entries.erase(it);
      WriteStandaloneFile(entries);
      // Leaves at once because erase has invalidated `it`. When the key is not found, the entries
      // are not written back.
      return;
    }
  }
}
void SimpleLSManager::DeleteAllKeyStandaloneWin() {
  std::ofstream out(m_StandaloneFile, std::ios::trunc);
  // The single blank line left in the file has no '=', so it reads back as no entries.
  out << '\n';
}
