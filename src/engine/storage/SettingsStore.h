// SettingsStore: the engine's stored settings, a persistent key-value store of integer, float
// and string values.
//
// Values live in memory; Save() writes them all to one file in the data folder. The write is
// atomic (temporary file, fsync, rename over the old file, fsync of the folder), so a crash or
// power loss at any moment leaves either the previous or the new file. Before each write the
// previous file is kept as "<file>.bak". A lock on "<file>.lock" keeps two running copies of
// the game from interleaving their writes (the last save wins).
//
// Opening reads the file. A damaged or truncated file (checksum) is logged, moved aside to
// "<file>.corrupt" (later ones to "<file>.corrupt.1" .. ".4"; when all five are taken the oldest
// is replaced), and the backup is used instead (or an empty store when the backup is bad too).
// A file written by a newer format version is logged and left untouched; the first Save() moves
// it aside to "<file>.v<version>" before writing, so it is never overwritten. Anything but a
// regular file in place of the settings file (a folder, a FIFO, a device) is never opened
// blocking, is logged as unreadable and kept as "<file>.unreadable" on the first Save(). A
// folder or other non-file left where a temporary file goes is moved aside to
// "<name>.in-the-way" so it can not block saving.
// Nothing here throws or crashes on bad files; failures return false with a log line.
//
// The host owns the store and registers it with Engine::RegisterExternalSystem (or AddSystem);
// game code reaches it through SettingsStore::Current() or the StoredSettings helpers.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/SettingsFile.h"

namespace engine {

/// Where the values of an open store came from.
enum class SettingsSource {
  None,    ///< nothing readable: a fresh or reset store
  Main,    ///< the settings file
  Backup,  ///< the backup, because the settings file was missing, damaged or too new
};

class SettingsStore : public EngineSystem {
 public:
  static constexpr const char* kDefaultFileName = "settings.dat";

  /// Opens (creating the folder if missing) and loads `dataDir`/`fileName`. Never fails: an
  /// unusable folder or file is logged and the store starts empty in memory.
  explicit SettingsStore(std::string dataDir, std::string fileName = kDefaultFileName);

  /// The stored integer, or `def` when the key is missing or holds another type.
  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  /// The stored float, or `def` when the key is missing or holds another type.
  float GetFloat(const std::string& key, float def = 0.f) const;
  void SetFloat(const std::string& key, float value);
  /// The stored string (any bytes), or `def` when the key is missing or holds another type.
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes every value to disk when anything changed since the last write. Returns false (and
  /// logs) when the file could not be written; the values stay in memory and a later Save()
  /// tries again.
  bool Save();

  /// Called after each successful write (the browser build copies the folder to the page's
  /// lasting storage from here).
  std::function<void()> onSaved;

  /// True when there are changes not yet written.
  bool dirty() const { return m_Dirty; }
  SettingsSource source() const { return m_Source; }
  size_t size() const { return m_Values.size(); }
  const std::string& dataDir() const { return m_Dir; }
  /// Full path of the settings file.
  const std::string& filePath() const { return m_Path; }

  /// The current engine's store, or null when no engine runs or none is registered.
  static SettingsStore* Current();

 private:
  enum class MainFile { Absent, Ours, Foreign };
  void Load();
  bool LoadBackup();
  void Put(const std::string& key, SettingsValue value);

  std::string m_Dir;
  std::string m_Path;
  SettingsMap m_Values;
  bool m_Dirty = false;
  SettingsSource m_Source = SettingsSource::None;
  MainFile m_Main = MainFile::Absent;
  std::string m_ForeignSuffix;  ///< where a foreign (newer or unreadable) file is moved on Save
};

/// Class-wide access to the current engine's store. Without one, reads give the default and
/// writes are dropped with one log line.
class StoredSettings {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float def = 0.f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
};

/// The default data folder of the program `appName` (its command name, which the host is told):
/// $XDG_DATA_HOME/<appName> when that is an absolute path, else ~/.local/share/<appName> (home
/// from $HOME, else the password database), else "<appName>-data" in the working folder
/// (logged). The host uses --data-dir instead when given.
std::string DefaultDataDir(const std::string& appName);
/// The --data-dir value when not empty, else DefaultDataDir(appName).
std::string ResolveDataDir(const std::string& commandLineDir, const std::string& appName);
/// Creates a folder and its parents; false (logged) when it can not be made.
bool EnsureDirectory(const std::string& path);

}  // namespace engine
