// SimpleLSManager: typed values over the engine's stored settings.
//
// The store holds integers, floats and strings; the other types are kept in fixed encodings that
// every build must keep reading:
//   unsigned 32/64-bit  string of decimal digits
//   bool                integer 1 (true) / 0 (false)
//   byte                integer 0..255
//   byte array          string of two upper-case hex digits per byte joined by "-" ("0A-FF-00")
//   object              string: the object's text form (ILocalStorge)
//   dictionary          one string per entry under depart + "_" + the entry key's text
// Readers give their default for a missing key and survive any stored text: a value no build
// writes (a non-number where digits belong, an integer outside a byte) logs a warning and gives
// the default. Every write goes to the store at once; Save() flushes it to disk.
//
// The "StandaloneWin" operations keep text values in a plain file instead ("playerprefs.txt" in
// the working folder unless SetStandaloneWinFile says otherwise), one "key=value" line each. No
// part of the game uses them. A key holding '=' or a line break, or a value holding a line break,
// cannot be written in that format and is refused with a log line; a value is everything after
// the first '='.
//
// Single instance created on first use (under a lock). Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/ILocalStorge.h"

class SimpleLSManager {
 public:
  static SimpleLSManager& instance();
  static bool isInstanceExist();

  // [Native values]
  void SetInt(const std::string& key, int data);
  int GetInt(const std::string& key) const { return GetInt(key, 0); }
  int GetInt(const std::string& key, int defaultValue) const;
  void SetFloat(const std::string& key, float data);
  float GetFloat(const std::string& key) const { return GetFloat(key, 0.f); }
  float GetFloat(const std::string& key, float defaultValue) const;
  void SetString(const std::string& key, const std::string& data);
  std::string GetString(const std::string& key) const { return GetString(key, ""); }
  std::string GetString(const std::string& key, const std::string& defaultValue) const;

  // [Encoded values]
  void SetUInt(const std::string& key, uint32_t value);
  uint32_t GetUInt(const std::string& key) const { return GetUInt(key, 0); }
  uint32_t GetUInt(const std::string& key, uint32_t defaultVal) const;
  void SetULong(const std::string& key, uint64_t value);
  uint64_t GetULong(const std::string& key) const { return GetULong(key, 0); }
  uint64_t GetULong(const std::string& key, uint64_t defaultVal) const;
  void SetBoolean(const std::string& key, bool data);
  /// A missing key reads as true.
  bool GetBoolean(const std::string& key) const { return GetBoolean(key, true); }
  bool GetBoolean(const std::string& key, bool defaultValue) const;
  void SetByte(const std::string& key, uint8_t data);
  uint8_t GetByte(const std::string& key) const { return GetByte(key, 0); }
  uint8_t GetByte(const std::string& key, uint8_t defaultValue) const;
  /// A null array writes nothing; an empty one is stored as "".
  void SetByteArray(const std::string& key, const std::vector<uint8_t>* data);
  /// Null (nullopt) for a missing key, an empty text or a text that is not hex pairs (logged).
  std::optional<std::vector<uint8_t>> GetByteArray(const std::string& key) const;

  void SetObject(const std::string& key, const ILocalStorge& data);
  /// False when `data` is null; else hands the stored text ("" when missing) to UnSerialize.
  bool GetObject(const std::string& key, ILocalStorge* data) const;

  /// One stored string per entry under depart + "_" + key; nothing when depart is empty or the
  /// dictionary null. Values are strings or ILocalStorge objects (held by pointer).
  template <class K, class V>
  void SetDictionary(const std::string& depart, const std::map<K, V>* dict);
  /// For every key already in `templateDict`: the stored string under depart + "_" + key ("" when
  /// missing) becomes the value (strings) or goes to the value's UnSerialize (objects). False
  /// when depart is empty or the dictionary null.
  template <class K, class V>
  bool GetDictionary(const std::string& depart, std::map<K, V>* templateDict) const;

  bool HasKey(const std::string& key) const;
  /// Deletes only when the key exists.
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Flushes the store to disk.
  void Save();

  // [File-backed variant]
  void SetStringStandaloneWin(const std::string& key, const std::string& data);
  std::string GetStringStandaloneWin(const std::string& key, const std::string& defaultValue);
  void SetIntStandaloneWin(const std::string& key, int data);
  void SetFloatStandaloneWin(const std::string& key, float data);
  int GetIntStandaloneWin(const std::string& key, int defaultValue);
  float GetFloatStandaloneWin(const std::string& key, float defaultValue);
  bool HasKeyStandaloneWin(const std::string& key);
  void DeleteKeyStandaloneWin(const std::string& key);
  void DeleteAllKeyStandaloneWin();
  /// Where the file-backed values live (default "playerprefs.txt").
  void SetStandaloneWinFile(const std::string& path) { m_StandaloneFile = path; }
  const std::string& standaloneWinFile() const { return m_StandaloneFile; }

  /// Text form of a dictionary key or value.
  static std::string TextOf(const std::string& v) { return v; }
  static std::string TextOf(const ILocalStorge& v) { return v.ToString(); }
  template <class T>
    requires std::is_arithmetic_v<T>
  static std::string TextOf(T v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v ? "True" : "False";
    } else {
      return std::to_string(v);
    }
  }
  template <class T>
  static std::string TextOf(const T* v) {
    return v ? TextOf(*v) : std::string();
  }
  template <class T>
  static std::string TextOf(const std::shared_ptr<T>& v) {
    return v ? TextOf(*v) : std::string();
  }

 private:
  SimpleLSManager() = default;
  using FileEntries = std::vector<std::pair<std::string, std::string>>;
  FileEntries ReadStandaloneFile();
  void WriteStandaloneFile(const FileEntries& entries);

  std::string m_StandaloneFile = "playerprefs.txt";
};

template <class K, class V>
void SimpleLSManager::SetDictionary(const std::string& depart, const std::map<K, V>* dict) {
  if (depart.empty() || !dict) return;
  for (const auto& [k, v] : *dict) SetString(depart + "_" + TextOf(k), TextOf(v));
}

template <class K, class V>
bool SimpleLSManager::GetDictionary(const std::string& depart, std::map<K, V>* templateDict) const {
  if (depart.empty() || !templateDict) return false;
  for (auto& [k, v] : *templateDict) {
    const std::string stored = GetString(depart + "_" + TextOf(k), "");
    if constexpr (std::is_same_v<V, std::string>) {
      v = stored;
    } else {
      if (v) v->UnSerialize(stored);
    }
  }
  return true;
}
