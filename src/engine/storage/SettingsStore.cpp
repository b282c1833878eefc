/*
 * Loads the settings into memory and writes them back whole on Save. Load tries the main file,
 * then the backup, and records in m_Main what stands at m_Path; Save reads that state to decide
 * what must be kept before its final rename. Put, DeleteKey and DeleteAll raise m_Dirty, without
 * which Save returns at once. The file helpers above the store hand errors back as status values
 * and text, so the store can decide whether a failure is fatal to the save. The static helpers at
 * the end look up the running engine's store on each call and fall back to defaults.
 */
#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "SettingsStore";

std::string ErrnoText(int err) { return std::string(std::strerror(err)); }

// [SECTION] File helpers (POSIX, retried on EINTR)

enum class ReadStatus { Ok, Missing, Failed, TooLarge };

// Reads a whole regular file. The open never blocks (a FIFO or a device in place of the file
// would otherwise hang the start) and anything but a regular file is refused; `why` then says
// what is wrong.
ReadStatus ReadFileBytes(const std::string& path, std::string& out, std::string& why) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Saved first, because building the message may change errno before the ENOENT test.
    int err = errno;
    why = ErrnoText(err);
    return err == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
  }
  struct stat st {};
  // Asks the open descriptor and not the path, so the answer is about the very file that is read
  // below.
  if (::fstat(fd, &st) != 0) {
    why = ErrnoText(errno);
    ::close(fd);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return ReadStatus::Failed;
  }
  if (static_cast<uint64_t>(st.st_size) > kSettingsMaxFileBytes) {
    ::close(fd);
    return ReadStatus::TooLarge;
  }
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = ErrnoText(errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The file can grow after fstat, so the limit is applied again to what was really read.
    if (out.size() > kSettingsMaxFileBytes) {
      ::close(fd);
      return ReadStatus::TooLarge;
    }
  }
  ::close(fd);
  return ReadStatus::Ok;
}

// The first of "<base>", "<base>.1" .. "<base>.<kKeptCopies-1>" that does not exist, else the
// oldest of them that is a regular file (it is replaced), else "" when every name is taken by
// something else (a folder, say). Keeps several damaged copies without growing forever.
constexpr int kKeptCopies = 5;

std::string PickKeptName(const std::string& base) {
  std::string oldest;
  struct timespec oldestTime {};
  for (int i = 0; i < kKeptCopies; ++i) {
    const std::string name = i == 0 ? base : base + "." + std::to_string(i);
    struct stat st {};
    // lstat looks at the name itself, so a dangling link counts as taken and not as free.
    if (::lstat(name.c_str(), &st) != 0) {
      if (errno == ENOENT) return name;
      // With another error it is unknown whether the name is taken, so the next one is tried.
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    // With all five names taken by files of ages 30, 10, 20, 40 and 50 seconds (as modification
    // times), the second name, "<base>.1", is returned. On equal times the earlier name wins.
    if (oldest.empty() || st.st_mtim.tv_sec < oldestTime.tv_sec ||
        (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec)) {
      oldest = name;
      oldestTime = st.st_mtim;
    }
  }
  return oldest;
}

// A temporary name must be free for a plain file: a folder, FIFO or link left there (by a crash,
// a tool or a user) would otherwise block every later save. Such a thing is moved aside.
bool ClearTemporaryName(const std::string& path, std::string& error) {
  struct stat st {};
  // A leftover regular file may stay, since WriteFileDurably truncates it and KeepCopy unlinks it.
  // Errors from lstat also pass here and are left for the following steps to report.
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  const std::string aside = PickKeptName(path + ".in-the-way");
  if (aside.empty() || ::rename(path.c_str(), aside.c_str()) != 0) {
    error = "something that is not a file is in the way at " + path + " and can not be moved";
    return false;
  }
  Debug::LogWarning(kTag, "Moved " + path + " (not a file) aside to " + aside);
  return true;
}

// Writes `bytes` to a new `path` and fsyncs it. On failure the partial file is removed.
bool WriteFileDurably(const std::string& path, const std::string& bytes, std::string& error) {
  if (!ClearTemporaryName(path, error)) return false;
  // O_NOFOLLOW refuses a link that appears between the check above and this open. Mode 0600 keeps
  // a newly created file readable by its owner only.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "can not create " + path + ": " + ErrnoText(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so `done` advances by the real count and the loop
    // sends the rest.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands in for it.
      error = "can not write " + path + ": " + ErrnoText(n < 0 ? errno : EIO);
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Has to succeed before the caller renames the file into place; otherwise a power loss could
  // leave the final name pointing at data that never reached the disk.
  if (::fsync(fd) != 0) {
    error = "can not flush " + path + ": " + ErrnoText(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  // close can still report a delayed write error, so its result counts as part of the write.
  if (::close(fd) != 0) {
    error = "can not close " + path + ": " + ErrnoText(errno);
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

// A rename is sure to survive a power loss only once its folder is flushed too. This is best
// effort: a failure is at most logged, and EINVAL is passed over because some file systems can not
// fsync a folder.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0 && errno != EINVAL) {
    Debug::LogWarning(kTag, "Can not flush the folder " + dir + ": " + ErrnoText(errno));
  }
  ::close(fd);
}

// Makes `to` name the current contents of `from` without ever leaving `to` half written:
// a hard link (or, where links are not possible, a durable copy) under a temporary name,
// renamed over `to`. `from` itself is not touched.
bool KeepCopy(const std::string& from, const std::string& to, std::string& error) {
  const std::string staging = to + ".tmp";
  if (!ClearTemporaryName(staging, error)) return false;
  ::unlink(staging.c_str());
  // link fails if the new name exists, hence the unlink just before. Both names then share the
  // same data without copying, and when Save later renames a new file over `from`, the old
  // contents live on under the kept name.
  if (::link(from.c_str(), staging.c_str()) != 0) {
    std::string bytes;
    std::string why;
    if (ReadFileBytes(from, bytes, why) != ReadStatus::Ok) {
      error = "can not read " + from + ": " + why;
      return false;
    }
    if (!WriteFileDurably(staging, bytes, error)) return false;
  }
  if (::rename(staging.c_str(), to.c_str()) != 0) {
    error = "can not rename " + staging + " to " + to + ": " + ErrnoText(errno);
    ::unlink(staging.c_str());
    return false;
  }
  return true;
}

// Holds an exclusive lock on "<file>.lock" while a save runs, so two copies of the game sharing
// a data folder never interleave their temporary files. Released by the system if the process
// dies. Without a lock file (read-only folder) the save goes ahead and fails on its own.
class SaveLock {
 public:
  explicit SaveLock(const std::string& path) {
    m_Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_Fd < 0) return;
    // Blocks until the other holder lets go. A signal restarts the wait; any other error ends it,
    // and the save goes on without the lock.
    while (::flock(m_Fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  // Closing the descriptor releases the lock. The lock file itself stays, because unlinking it
  // would let another process lock a new file of the same name while the old one is still held.
  ~SaveLock() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  // A copy would close the same descriptor a second time and release the lock early.
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  int m_Fd = -1;
};

// "a/b.dat" gives "a", "/b.dat" gives "/" and "b.dat" gives ".", so the result can always be
// opened as a folder name.
std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

// [SECTION] Folders

bool EnsureDirectory(const std::string& path) {
  if (path.empty()) {
    Debug::LogError(kTag, "No data folder given");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so its return value is
  // ignored and the error code and a direct check decide.
  if (ec || !std::filesystem::is_directory(path, ec)) {
    Debug::LogError(kTag, "Can not create the data folder " + path + (ec ? ": " + ec.message() : ""));
    return false;
  }
  return true;
}

std::string DefaultDataDir(const std::string& appName) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + appName;
  std::string home;
  const char* env = std::getenv("HOME");
  if (env && env[0] == '/') {
    home = env;
  } else {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    // getpwuid_r also returns 0 when the user has no entry and then leaves `found` null. The
    // strings it finds live in `buf`, so the path is copied into `home` before `buf` goes away.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
      home = found->pw_dir;
    }
  }
  if (home.empty()) {
    Debug::LogWarning(kTag, "No home folder found; keeping settings in ./" + appName + "-data");
    return appName + "-data";
  }
  // Drops one trailing slash, so "/home/me/" and "/home/me" give the same folder; a home of just
  // "/" is left as it is.
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/.local/share/" + appName;
}

std::string ResolveDataDir(const std::string& commandLineDir, const std::string& appName) {
  return commandLineDir.empty() ? DefaultDataDir(appName) : commandLineDir;
}

// [SECTION] Store

SettingsStore::SettingsStore(std::string dataDir, std::string fileName) : m_Dir(std::move(dataDir)) {
  // An empty folder name would make m_Path begin with "/" and point into the root folder.
  if (m_Dir.empty()) m_Dir = ".";
  m_Path = m_Dir + "/" + fileName;
  // A failure is only logged: the store still works in memory, and Save tries again to create the
  // folder.
  EnsureDirectory(m_Dir);
  Load();
}

// Must leave m_Main matching what stands at m_Path, since Save picks its keeping step by it:
// Absent needs none, Ours becomes the backup, and Foreign gets a name of its own.
void SettingsStore::Load() {
  m_Values.clear();
  m_Source = SettingsSource::None;
  m_Main = MainFile::Absent;
  m_Dirty = false;

  std::string bytes;
  std::string why;
  ReadStatus rs = ReadFileBytes(m_Path, bytes, why);
  if (rs == ReadStatus::Missing) {
    // m_Main stays Absent, so the next Save does not touch the existing backup.
    LoadBackup();
    return;
  }
  if (rs == ReadStatus::Failed) {
    Debug::LogError(kTag, "Can not read the settings file " + m_Path + ": " + why);
    m_Main = MainFile::Foreign;
    m_ForeignSuffix = ".unreadable";
    LoadBackup();
    return;
  }
  // The status starts as Corrupt, so a file that is too large to decode takes the damaged path
  // below with only its reason filled in.
  SettingsDecodeResult r;
  if (rs == ReadStatus::TooLarge) {
    r.reason = "the file is larger than " + std::to_string(kSettingsMaxFileBytes) + " bytes";
  } else {
    r = DecodeSettingsFile(bytes);
  }
  switch (r.status) {
    case SettingsDecodeStatus::Ok:
      m_Values = std::move(r.values);
      m_Source = SettingsSource::Main;
      m_Main = MainFile::Ours;
      return;
    case SettingsDecodeStatus::NewerVersion:
      Debug::LogError(kTag, "Settings file " + m_Path + " was " + r.reason + "; it is kept untouched");
      m_Main = MainFile::Foreign;
      m_ForeignSuffix = ".v" + std::to_string(r.version);
      LoadBackup();
      return;
    case SettingsDecodeStatus::Corrupt: {
      const std::string aside = PickKeptName(m_Path + ".corrupt");
      Debug::LogError(kTag, "Settings file " + m_Path + " is damaged: " + r.reason + "; kept as " +
                                (aside.empty() ? std::string("(no free name)") : aside));
      // After a successful move nothing is left at m_Path and m_Main stays Absent. If the move
      // fails the damaged file is still there, so it is marked Foreign and Save tries once more to
      // keep it.
      if (aside.empty() || ::rename(m_Path.c_str(), aside.c_str()) != 0) {
        Debug::LogError(kTag, "Can not move " + m_Path + " aside: " + ErrnoText(errno));
        m_Main = MainFile::Foreign;
        m_ForeignSuffix = ".corrupt";
      } else {
        SyncDirectory(m_Dir);
      }
      LoadBackup();
      return;
    }
  }
}

// Leaves m_Main alone, because that describes the main file whatever the backup holds. m_Dirty
// stays false as well, so restored values are written to the main file only after a later change.
bool SettingsStore::LoadBackup() {
  const std::string bak = m_Path + ".bak";
  std::string bytes;
  std::string why;
  ReadStatus rs = ReadFileBytes(bak, bytes, why);
  if (rs == ReadStatus::Missing) return false;
  if (rs == ReadStatus::Failed) {
    Debug::LogError(kTag, "Can not read the settings backup " + bak + ": " + why);
    return false;
  }
  SettingsDecodeResult r;
  if (rs == ReadStatus::Ok) r = DecodeSettingsFile(bytes);
  if (rs == ReadStatus::TooLarge) r.reason = "the file is too large";
  if (r.status == SettingsDecodeStatus::Ok) {
    m_Values = std::move(r.values);
    m_Source = SettingsSource::Backup;
    Debug::LogWarning(kTag, "Settings restored from the backup " + bak);
    return true;
  }
  if (r.status == SettingsDecodeStatus::NewerVersion) {
    Debug::LogError(kTag, "Settings backup " + bak + " was " + r.reason + "; starting with empty settings");
    return false;
  }
  const std::string aside = PickKeptName(bak + ".corrupt");
  Debug::LogError(kTag, "Settings backup " + bak + " is damaged: " + r.reason + "; starting with empty settings");
  if (aside.empty() || ::rename(bak.c_str(), aside.c_str()) != 0) {
    Debug::LogError(kTag, "Can not move " + bak + " aside: " + ErrnoText(errno));
  }
  return false;
}

void SettingsStore::Put(const std::string& key, SettingsValue value) {
  // Replaces the old value together with its type, so a key last set as a float no longer answers
  // GetInt. The old value is not compared: setting an equal one also marks the store dirty.
  m_Values.insert_or_assign(key, std::move(value));
  m_Dirty = true;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return def;
  // Null when the entry holds another type. Nothing is converted: a stored float 2.0 read through
  // GetInt gives `def`, not 2.
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}
void SettingsStore::SetInt(const std::string& key, int value) { Put(key, static_cast<int32_t>(value)); }

float SettingsStore::GetFloat(const std::string& key, float def) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}
void SettingsStore::SetFloat(const std::string& key, float value) { Put(key, value); }

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return def;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}
void SettingsStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool SettingsStore::HasKey(const std::string& key) const { return m_Values.count(key) != 0; }

void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting a missing key changes nothing, so it does not cause a write.
  if (m_Values.erase(key) != 0) m_Dirty = true;
}

void SettingsStore::DeleteAll() {
  m_Values.clear();
  // Raised even if the map was already empty, so the next Save writes a file without entries.
  m_Dirty = true;
}

bool SettingsStore::Save() {
  if (!m_Dirty) return true;
  std::string bytes = EncodeSettingsFile(m_Values);
  // Checked before the disk is touched, because Load would treat a file over the limit as damaged.
  if (bytes.size() > kSettingsMaxFileBytes) {
    Debug::LogError(kTag, "Settings not saved: " + std::to_string(bytes.size()) + " bytes is more than the limit of " +
                              std::to_string(kSettingsMaxFileBytes));
    return false;
  }
  EnsureDirectory(m_Dir);
  // Taken before the first write and held until return, since the temporary and backup names are
  // the same for every copy of the game using this folder.
  SaveLock lock(m_Path + ".lock");
  // Placed beside the target because rename can replace a file atomically only within one file
  // system.
  const std::string tmp = m_Path + ".tmp";
  std::string error;
  // The new contents are complete on disk before the old file is touched, so a full disk ends the
  // save here with the old file in place.
  if (!WriteFileDurably(tmp, bytes, error)) {
    Debug::LogError(kTag, "Settings not saved: " + error);
    return false;
  }
  // KeepCopy is used instead of a rename so that m_Path does not vanish: a crash before the final
  // rename still finds the old file there.
  if (m_Main == MainFile::Ours) {
    // The file being replaced becomes the backup. Losing the backup is not worth failing for.
    if (!KeepCopy(m_Path, m_Path + ".bak", error)) {
      Debug::LogWarning(kTag, "Settings backup not updated: " + error);
    }
  } else if (m_Main == MainFile::Foreign) {
    // A file we could not read must survive: keep it under its own name before replacing it.
    const std::string aside = PickKeptName(m_Path + m_ForeignSuffix);
    // KeepCopy comes first because it leaves m_Path in place. The plain rename is the fallback and
    // also covers a folder, which can be neither read as a file nor normally hard linked.
    if (aside.empty() || (!KeepCopy(m_Path, aside, error) && ::rename(m_Path.c_str(), aside.c_str()) != 0)) {
      Debug::LogError(kTag,
                      "Settings not saved: the unreadable file " + m_Path + " could not be kept aside (" + error + ")");
      ::unlink(tmp.c_str());
      return false;
    }
    Debug::Log(kTag, "Kept the unreadable settings file as " + aside);
  }
  // The new values take effect with this rename. If it fails, m_Dirty is still set, so a later
  // Save starts over from memory.
  if (::rename(tmp.c_str(), m_Path.c_str()) != 0) {
    Debug::LogError(kTag, "Settings not saved: can not rename " + tmp + " to " + m_Path + ": " + ErrnoText(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDirectory(DirOf(m_Path));
  // The file at m_Path is now one this store wrote, so the next Save turns it into the backup and
  // no longer sets it aside as foreign.
  m_Main = MainFile::Ours;
  m_Dirty = false;
  // m_Dirty is already false here, so a Save called from the callback returns at once if no value
  // was changed in between.
  if (onSaved) onSaved();
  return true;
}

SettingsStore* SettingsStore::Current() {
  // Looked up on each call and not cached, so the answer follows the engine that is current at
  // that moment.
  Engine* e = Engine::Current();
  return e ? e->system<SettingsStore>() : nullptr;
}

// [SECTION] Class-wide helpers

namespace {
bool g_ReportedMissing = false;

SettingsStore* StoreOrReport() {
  SettingsStore* s = SettingsStore::Current();
  // Limits the message to one line however many calls find no store. The registered reset function
  // lowers the flag, after which a missing store is reported again.
  if (!s && !g_ReportedMissing) {
    g_ReportedMissing = true;
    ResetRegistry::Register("StoredSettings", [] { g_ReportedMissing = false; });
    Debug::LogError(kTag, "No settings store is registered; values are not kept");
  }
  return s;
}
}  // namespace

int StoredSettings::GetInt(const std::string& key, int def) {
  auto* s = StoreOrReport();
  return s ? s->GetInt(key, def) : def;
}
void StoredSettings::SetInt(const std::string& key, int value) {
  if (auto* s = StoreOrReport()) s->SetInt(key, value);
}
float StoredSettings::GetFloat(const std::string& key, float def) {
  auto* s = StoreOrReport();
  return s ? s->GetFloat(key, def) : def;
}
void StoredSettings::SetFloat(const std::string& key, float value) {
  if (auto* s = StoreOrReport()) s->SetFloat(key, value);
}
std::string StoredSettings::GetString(const std::string& key, const std::string& def) {
  auto* s = StoreOrReport();
  return s ? s->GetString(key, def) : def;
}
void StoredSettings::SetString(const std::string& key, const std::string& value) {
  if (auto* s = StoreOrReport()) s->SetString(key, value);
}
bool StoredSettings::HasKey(const std::string& key) {
  auto* s = StoreOrReport();
  return s && s->HasKey(key);
}
void StoredSettings::DeleteKey(const std::string& key) {
  if (auto* s = StoreOrReport()) s->DeleteKey(key);
}
void StoredSettings::DeleteAll() {
  if (auto* s = StoreOrReport()) s->DeleteAll();
}
bool StoredSettings::Save() {
  auto* s = StoreOrReport();
  // Without a store the answer is false, the same as for a failed write.
  return s && s->Save();
}

}  // namespace engine
