/*
 * Exercises SettingsStore against real files in a temporary folder: one store sets values and
 * saves them, and a second store opened on the same folder shows what reached the disk. Many cases
 * put damaged bytes, a folder or a FIFO at one of the store's paths in between, then check which
 * source was loaded, what was logged and what was moved aside. A store loads in its constructor,
 * so a LogCapture has to exist before the store whose loading messages it counts. The last cases
 * cover the choice of data folder from environment variables and the StoredSettings calls, which
 * reach the store through the engine.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <thread>

#include "TempDir.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

using namespace engine;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  // The names of the side files are built by adding a suffix to this path, such as ".bak", ".tmp"
  // or ".corrupt".
  std::string file() const { return dir.path() + "/" + SettingsStore::kDefaultFileName; }
  TempDir dir;
};

// Holds the bytes 0 to 255 once each, so it includes NUL, both line break characters and sequences
// that are not valid UTF-8.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

// [SECTION] Values

TEST_F(SettingsStoreTest, OddKeysAndValuesRoundTrip) {
  // The strings with NUL bytes are given explicit lengths (7 and 6), because building them from
  // the literal alone would stop at the first NUL.
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"", "empty key"},
      {"quote\"'`", "value with \"quotes\" and 'apostrophes'"},
      {"a=b", "x=y=z"},
      {"line\nbreak", "one\ntwo\r\nthree\r"},
      {std::string("nul\0key", 7), std::string("\0\0mid\0", 6)},
      {"名字🐱", "猫咪 Ünïcödé"},
      {"all bytes", AllBytes()},
      {"empty value", ""},
      {"big", std::string(200000, 'q')},
  };
  const std::vector<std::pair<std::string, int>> ints = {{"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}, {"neg", -1}};
  // These are values that printing as decimal text tends to lose: the sign of zero, the smallest
  // denormal and the payload bits of a NaN.
  const std::vector<std::pair<std::string, float>> floats = {
      {"negzero", -0.f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"denorm", std::numeric_limits<float>::denorm_min()},
      {"nan", engine::BitCast<float>(0x7FC01234u)},
      {"pi", 3.14159265f},
  };
  {
    // The inner scope destroys the writing store before the next one opens, so the values below
    // can only come from the file.
    SettingsStore store(dir.path());
    for (auto& [k, v] : strings) store.SetString(k, v);
    for (auto& [k, v] : ints) store.SetInt("i." + k, v);
    for (auto& [k, v] : floats) store.SetFloat("f." + k, v);
    ASSERT_TRUE(store.Save());
  }
  SettingsStore again(dir.path());
  EXPECT_EQ(again.source(), SettingsSource::Main);
  // 9 strings, 4 integers and 5 floats make 18 entries. The sum holds only while no two keys
  // collide, which the "i." and "f." prefixes help to ensure.
  EXPECT_EQ(again.size(), strings.size() + ints.size() + floats.size());
  for (auto& [k, v] : strings) {
    // Only sizes are printed on failure, since a value can be 200000 characters long or hold raw
    // control bytes.
    EXPECT_TRUE(again.HasKey(k)) << "key of " << v.size() << " bytes";
    EXPECT_EQ(again.GetString(k, "missing"), v) << "key size " << k.size();
  }
  // The default 7 is none of the stored integers, so a lost key can not pass as a stored 0.
  for (auto& [k, v] : ints) EXPECT_EQ(again.GetInt("i." + k, 7), v) << k;
  for (auto& [k, v] : floats) {
    // Floats are compared by their bits: a NaN is never equal to itself, and -0 equals +0, so a
    // plain comparison would fail on the first and miss a lost sign on the second.
    EXPECT_EQ(engine::BitCast<uint32_t>(again.GetFloat("f." + k, 7.f)), engine::BitCast<uint32_t>(v)) << k;
  }
}

// One key is walked through missing, string, integer and deleted. A getter of another type returns
// its default and converts nothing, even for text such as "12" that would parse as a number.
TEST_F(SettingsStoreTest, KeysHoldOneTypeAndDefaultsCoverMismatches) {
  SettingsStore store(dir.path());
  EXPECT_FALSE(store.HasKey("COIN"));
  EXPECT_EQ(store.GetInt("COIN", 5), 5);
  store.SetString("COIN", "12");
  EXPECT_EQ(store.GetInt("COIN", 5), 5);  // a string is not an integer
  EXPECT_EQ(store.GetFloat("COIN", 1.5f), 1.5f);
  store.SetInt("COIN", 12);  // a write replaces the value and its type
  EXPECT_EQ(store.GetInt("COIN", 5), 12);
  EXPECT_EQ(store.GetString("COIN", "none"), "none");
  store.DeleteKey("COIN");
  // Deleting an unknown key has to be harmless.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("COIN"));
}

// Three stores in turn open the same folder. The first saves a=1 and b=2 and then drops later
// changes, the second sees the saved pair and saves an empty set, and the third reads that empty
// set back.
TEST_F(SettingsStoreTest, ValuesReachTheDiskOnlyWhenSaved) {
  {
    SettingsStore store(dir.path());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 10);
    store.DeleteKey("b");
    // The destructor must not save by itself: these unsaved changes have to be gone in the next
    // store.
    EXPECT_TRUE(store.dirty());
  }  // dropped without a save
  {
    SettingsStore store(dir.path());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 2);
    // Clearing counts as a change, so the save below writes a file with no entries.
    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());
  }
  SettingsStore store(dir.path());
  // Main with size 0 tells a valid empty file from a missing one, which would give None.
  EXPECT_EQ(store.source(), SettingsSource::Main);
  EXPECT_EQ(store.size(), 0u);
}

// The saved hook (the browser build persists the folder from it) runs once per real write:
// not for a save with nothing to write, not for a write that failed.
TEST_F(SettingsStoreTest, SavedHookRunsOncePerWrite) {
  SettingsStore store(dir.path());
  int saved = 0;
  store.onSaved = [&] { ++saved; };
  // A save with nothing to write still returns true, so callers can not take the result as proof
  // that a write took place.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(saved, 0);
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(saved, 1);

  // A path that runs through a plain file can not become a folder for any user, root included, so
  // this save fails wherever the test runs.
  const std::string notAFolder = dir.path() + "/plain-file";
  { std::ofstream(notAFolder) << "x"; }
  LogCapture log;
  SettingsStore broken(notAFolder + "/inside");
  int brokenSaved = 0;
  broken.onSaved = [&] { ++brokenSaved; };
  broken.SetInt("a", 1);
  EXPECT_FALSE(broken.Save());
  EXPECT_EQ(brokenSaved, 0);
  EXPECT_GE(log.Count(engine::LogLevel::Error, "Settings not saved"), 1);
}

// [SECTION] Damaged files

struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
};

// Rewrites the checksum so only the structure check can catch the damage.
std::string Reseal(std::string b) {
  // The checksum covers bytes 0 to 7 and everything from byte 12 on. It skips its own four bytes
  // at 8 to 11, so the second call continues from the first result.
  uint32_t crc = Crc32(std::string_view(b).substr(0, 8));
  crc = Crc32(std::string_view(b).substr(12), crc);
  // Stored with the lowest byte first: 0x11223344 becomes 44 33 22 11.
  for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return b;
}

// The offsets used here follow the file layout: version at 4, checksum at 8, a length at 12, the
// entry count at 20 and the type of the first entry at 24. A change of the format has to move them
// too, or a case would damage something other than its name says. The list is static, so the
// returned reference stays valid.
const std::vector<Damage>& DamageCases() {
  static const std::vector<Damage> cases = {
      {"empty file", [](const std::string&) { return std::string(); }},
      {"cut inside the header", [](const std::string& b) { return b.substr(0, 11); }},
      {"cut after the header", [](const std::string& b) { return b.substr(0, 20); }},
      {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
      {"last byte missing", [](const std::string& b) { return b.substr(0, b.size() - 1); }},
      {"one byte too many", [](const std::string& b) { return b + "x"; }},
      {"flipped bit in a value",
       [](const std::string& b) {
         std::string d = b;
         d[d.size() - 3] = static_cast<char>(d[d.size() - 3] ^ 0x04);
         return d;
       }},
      {"flipped bit in the version",
       [](const std::string& b) {
         std::string d = b;
         // The version differs here but the checksum is not renewed. The test expects "damaged",
         // so the checksum has to be judged before the version, or a flipped bit could pass for a
         // newer format.
         d[5] = static_cast<char>(d[5] ^ 0x01);
         return d;
       }},
      {"zeroed block",
       [](const std::string& b) {
         std::string d = b;
         // The block starts at the first entry's type. The size check keeps the loop inside a
         // shorter file.
         for (size_t i = 24; i < 40 && i < d.size(); ++i) d[i] = 0;
         return d;
       }},
      {"old text format", [](const std::string&) { return std::string("COIN=5\nSTAGE_ID=3\n"); }},
      {"length field wrong, checksum resealed",
       [](const std::string& b) {
         std::string d = b;
         // Adding one changes the low byte whatever it held, since 0xFF wraps to 0.
         d[12] = static_cast<char>(d[12] + 1);
         return Reseal(d);
       }},
      {"entry count too large, checksum resealed",
       [](const std::string& b) {
         std::string d = b;
         // With both low bytes at 0xFF the count is at least 65535, while the file holds two
         // entries, so a reader that trusted it would run past the end.
         d[20] = static_cast<char>(0xFF);
         d[21] = static_cast<char>(0xFF);
         return Reseal(d);
       }},
      {"unknown value type, checksum resealed",
       [](const std::string& b) {
         std::string d = b;
         d[24] = 9;
         return Reseal(d);
       }},
      {"version zero, checksum resealed",
       [](const std::string& b) {
         std::string d = b;
         for (int i = 4; i < 8; ++i) d[i] = 0;
         return Reseal(d);
       }},
  };
  return cases;
}

// Each case saves twice, so the backup holds the first state (STAGE_ID 1, "first") and the main
// file the second. Loading after the damage must give the first state as a whole, never a mix of
// the two.
TEST_F(SettingsStoreTest, DamagedFileFallsBackToTheBackupAndIsKeptAside) {
  for (const Damage& damage : DamageCases()) {
    SCOPED_TRACE(damage.name);
    // This removes the folder itself as well as its content. The next save has to create it again.
    std::filesystem::remove_all(dir.path());
    {
      SettingsStore store(dir.path());
      store.SetInt("STAGE_ID", 1);
      store.SetString("PLAYER_NAME", "first");
      ASSERT_TRUE(store.Save());
      store.SetInt("STAGE_ID", 2);
      store.SetString("PLAYER_NAME", "second");
      ASSERT_TRUE(store.Save());
    }
    const std::string damaged = damage.apply(ReadBytes(file()));
    WriteBytes(file(), damaged);

    LogCapture log;
    SettingsStore store(dir.path());
    EXPECT_EQ(log.Count(LogLevel::Error, "damaged"), 1);
    EXPECT_EQ(store.source(), SettingsSource::Backup);
    EXPECT_EQ(store.GetInt("STAGE_ID"), 1);
    EXPECT_EQ(store.GetString("PLAYER_NAME"), "first");
    // The damaged bytes are kept exactly, so they can still be examined or recovered by hand.
    EXPECT_EQ(ReadBytes(file() + ".corrupt"), damaged);
    // The file was moved and not copied, so nothing damaged is left at the main path for the next
    // save to turn into a backup.
    EXPECT_FALSE(FileExists(file()));

    store.SetInt("STAGE_ID", 3);
    ASSERT_TRUE(store.Save());
    SettingsStore after(dir.path());
    EXPECT_EQ(after.source(), SettingsSource::Main);
    EXPECT_EQ(after.GetInt("STAGE_ID"), 3);
    // PLAYER_NAME was not set again after the recovery, so "first" shows that values taken from
    // the backup are written back with the new ones.
    EXPECT_EQ(after.GetString("PLAYER_NAME"), "first");
  }
}

// A single save leaves no backup, so the first round has nothing to fall back to and the second
// finds only garbage there.
TEST_F(SettingsStoreTest, DamagedFileWithoutAGoodBackupGivesAnEmptyStore) {
  for (bool withBadBackup : {false, true}) {
    SCOPED_TRACE(withBadBackup ? "damaged backup" : "no backup");
    std::filesystem::remove_all(dir.path());
    {
      SettingsStore store(dir.path());
      store.SetInt("COIN", 40);
      ASSERT_TRUE(store.Save());
    }
    // 25 bytes end right after the first entry's type byte at offset 24, so its key and value are
    // cut off.
    WriteBytes(file(), ReadBytes(file()).substr(0, 25));
    if (withBadBackup) WriteBytes(file() + ".bak", "garbage");

    LogCapture log;
    SettingsStore store(dir.path());
    EXPECT_EQ(store.source(), SettingsSource::None);
    EXPECT_EQ(store.size(), 0u);
    // Each damaged file gets its own log line: one for the main file, and a second when the backup
    // is bad too.
    EXPECT_EQ(log.Count(LogLevel::Error, "damaged"), withBadBackup ? 2 : 1);
    EXPECT_TRUE(FileExists(file() + ".corrupt"));
    EXPECT_EQ(FileExists(file() + ".bak.corrupt"), withBadBackup);
  }
}

// The backup is one save behind: after COIN=1 and COIN=2 it holds 1, and that is what comes back.
TEST_F(SettingsStoreTest, MissingFileIsRestoredFromTheBackup) {
  {
    SettingsStore store(dir.path());
    store.SetInt("COIN", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("COIN", 2);
    ASSERT_TRUE(store.Save());
  }
  std::filesystem::remove(file());
  SettingsStore store(dir.path());
  EXPECT_EQ(store.source(), SettingsSource::Backup);
  EXPECT_EQ(store.GetInt("COIN"), 1);
}

TEST_F(SettingsStoreTest, FileFromANewerVersionIsNeverOverwritten) {
  // The file is well formed and differs only in its version, so it has to be refused for the
  // version and not as damaged.
  const std::string newer = EncodeSettingsFile({{"COIN", int32_t{99}}}, kSettingsFormatVersion + 1);
  WriteBytes(file(), newer);
  LogCapture log;
  SettingsStore store(dir.path());
  EXPECT_EQ(log.Count(LogLevel::Error, "newer format version"), 1);
  // The backup is not the issue here: there is none, and the store starts empty without taking
  // COIN=99 from the newer file.
  EXPECT_EQ(store.source(), SettingsSource::None);
  EXPECT_FALSE(store.HasKey("COIN"));
  EXPECT_TRUE(store.Save());  // nothing changed: nothing written
  EXPECT_EQ(ReadBytes(file()), newer);

  store.SetInt("COIN", 5);
  ASSERT_TRUE(store.Save());
  // The version number becomes part of the name, so a newer program's file can be told from a
  // damaged one.
  const std::string aside = file() + ".v" + std::to_string(kSettingsFormatVersion + 1);
  EXPECT_EQ(ReadBytes(aside), newer);
  SettingsStore after(dir.path());
  EXPECT_EQ(after.source(), SettingsSource::Main);
  EXPECT_EQ(after.GetInt("COIN"), 5);
  // Opening the store again must leave the file set aside as it is.
  EXPECT_EQ(ReadBytes(aside), newer);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsValuesAndTheOldFile) {
  {
    SettingsStore store(dir.path());
    store.SetInt("COIN", 1);
    ASSERT_TRUE(store.Save());
  }
  const std::string before = ReadBytes(file());
  SettingsStore store(dir.path());
  store.SetInt("COIN", 2);
  {
    // A file size limit below the file's size: the temporary file can not be written (works
    // for any user, unlike permissions).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tiny = old;
    // Only the soft limit is lowered. An unprivileged process can raise that again up to the hard
    // limit, which the restore below relies on.
    tiny.rlim_cur = 16;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error that Save can report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    LogCapture log;
    // The result is stored first and checked after the limit and handler are back, so the test
    // framework's own output is not caught by the 16 byte limit.
    const bool saved = store.Save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(log.Count(LogLevel::Error, "Settings not saved"), 1);
  }
  // The store has to stay dirty, or the Save further down would find nothing to write and COIN=2
  // would be lost.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.GetInt("COIN"), 2);
  EXPECT_EQ(ReadBytes(file()), before);
  // A failed attempt must clean up its partial temporary file.
  EXPECT_FALSE(FileExists(file() + ".tmp"));
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(SettingsStore(dir.path()).GetInt("COIN"), 2);
}

// [SECTION] Things in the way

// Saves COIN=1, then COIN=2, so both the file and its backup exist.
void SaveTwice(const std::string& dir) {
  // ASSERT_TRUE returns only from this helper, so a caller goes on after a failure here, although
  // the test is still marked as failed.
  SettingsStore store(dir);
  store.SetInt("COIN", 1);
  ASSERT_TRUE(store.Save());
  store.SetInt("COIN", 2);
  ASSERT_TRUE(store.Save());
}

TEST_F(SettingsStoreTest, FoldersLeftAtTemporaryNamesDoNotBlockSaving) {
  for (const char* suffix : {".tmp", ".bak.tmp"}) {
    SCOPED_TRACE(suffix);
    std::filesystem::remove_all(dir.path());
    SaveTwice(dir.path());
    // The folder has content, so a plain remove or a rename over it would fail. The store has to
    // move it away.
    std::filesystem::create_directories(file() + suffix + "/inside");
    for (int coins : {3, 4}) {  // every later save works, not only the first
      SettingsStore store(dir.path());
      store.SetInt("COIN", coins);
      LogCapture log;
      EXPECT_TRUE(store.Save());
      EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    }
    SettingsStore after(dir.path());
    EXPECT_EQ(after.source(), SettingsSource::Main);
    EXPECT_EQ(after.GetInt("COIN"), 4);
    // The folder is renamed with everything in it and not deleted, since it may hold something of
    // the user's.
    EXPECT_TRUE(std::filesystem::is_directory(file() + suffix + ".in-the-way/inside"));
  }
}

// Every round damages the main file, lets a new store set it aside and saves a fresh value. Six
// damaged files compete for the four numbered names, so the two oldest have to go.
TEST_F(SettingsStoreTest, DamagedCopiesAreKeptSideBySideUpToALimit) {
  SaveTwice(dir.path());
  std::filesystem::create_directory(file() + ".corrupt");  // a folder takes the first name
  std::vector<std::string> damaged;
  for (int round = 0; round < 6; ++round) {
    damaged.push_back("not a settings file, round " + std::to_string(round));
    WriteBytes(file(), damaged.back());
    SettingsStore store(dir.path());
    // The new value makes the store dirty, so the save really writes a main file for the next
    // round to damage.
    store.SetInt("COIN", 10 + round);
    ASSERT_TRUE(store.Save()) << round;
    // A backup of the damaged-over file must not come back as settings.
    SettingsStore after(dir.path());
    EXPECT_EQ(after.GetInt("COIN"), 10 + round);
  }
  // Names .1 .. .4 hold rounds 0..3; round 4 replaced the oldest (round 0), round 5 then round 1.
  EXPECT_TRUE(std::filesystem::is_directory(file() + ".corrupt"));
  std::set<std::string> kept;
  for (int i = 1; i < 5; ++i) kept.insert(ReadBytes(file() + ".corrupt." + std::to_string(i)));
  // A set is compared because it does not matter which slot holds which round. Four distinct
  // contents also show that no copy was kept twice.
  EXPECT_EQ(kept, (std::set<std::string>{damaged[2], damaged[3], damaged[4], damaged[5]}));
  EXPECT_FALSE(FileExists(file() + ".corrupt.5"));
}

// Opens a store in a child process so a blocking open can not hang the test: true when the
// child finished within the time.
bool OpensWithoutHanging(const std::string& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child works on the same folder, so the parent can read COIN=7 from the disk afterwards.
    // It leaves through _exit, which skips the parent's test cleanup and exit handlers.
    SettingsStore store(dir);
    store.SetInt("COIN", 7);
    ::_exit(store.Save() ? 0 : 1);
  }
  // 500 rounds of 10 ms give the child about 5 seconds. WNOHANG makes waitpid return at once while
  // it is still running.
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The killed child has been waited for by now, so no zombie process is left behind.
  return false;
}

// Opening a FIFO for reading can block until a writer appears, and /dev/zero never ends, so the
// store has to look at the kind of file before it reads.
TEST_F(SettingsStoreTest, NonFilesInPlaceOfTheSettingsFileAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    // It returns void because ASSERT_EQ, used in the FIFO case, contains a plain return.
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); }},
      {"folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    // The folder has to exist before make runs, since no store has saved anything yet. Removing
    // the old one deletes the link and not its target.
    std::filesystem::create_directory(dir.path());
    c.make(file());
    {
      LogCapture log;
      SettingsStore store(dir.path());
      EXPECT_EQ(log.Count(LogLevel::Error, "Can not read the settings file"), 1);
      // "Success" is the system's text for error number 0. It would show up if the reason were
      // taken from errno although no system call had failed.
      EXPECT_EQ(log.Count(LogLevel::Error, "Success"), 0);
      // The two counts are added because the wording depends on the case, and exactly one reason
      // may be given.
      EXPECT_EQ(log.Count(LogLevel::Error, "not a regular file") + log.Count(LogLevel::Error, "is a folder"), 1);
      EXPECT_EQ(store.source(), SettingsSource::None);
    }
    EXPECT_TRUE(OpensWithoutHanging(dir.path()));
    EXPECT_EQ(SettingsStore(dir.path()).GetInt("COIN"), 7);
    std::error_code ec;
    // symlink_status looks at the link itself, where a plain exists would follow it to /dev/zero.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file() + ".unreadable", ec)));
  }
}

// [SECTION] Location and access

TEST_F(SettingsStoreTest, CreatesAMissingDataFolder) {
  // Three levels are missing here, so creating only the last one would not be enough.
  const std::string nested = dir.path() + "/a/b/sumoroll";
  SettingsStore store(nested);
  store.SetInt("x", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(FileExists(nested + "/" + SettingsStore::kDefaultFileName));
}

// Puts an environment variable back when it goes out of scope, so a test can change it without
// affecting later ones. It keeps only the name's pointer, so the name must outlive the guard, as a
// literal does.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : m_Name(name) {
    const char* v = std::getenv(name);
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    if (v) m_Old = v;
    // Kept apart from m_Old so that a variable that was set but empty is not restored as unset.
    m_Had = v != nullptr;
  }
  ~EnvGuard() {
    if (m_Had) {
      ::setenv(m_Name, m_Old.c_str(), 1);
    } else {
      ::unsetenv(m_Name);
    }
  }
  // A null pointer removes the variable, which is a different case from setting it to an empty
  // string.
  void Set(const char* v) {
    if (v) {
      ::setenv(m_Name, v, 1);
    } else {
      ::unsetenv(m_Name);
    }
  }

 private:
  const char* m_Name;
  std::string m_Old;
  bool m_Had = false;
};

TEST(DataDir, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The rows cover a usable XDG value, an unset one, an empty one that counts as unset, and a
  // relative one. The third also ends HOME with a slash, which must not be doubled in the result.
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/sumoroll"},
      {nullptr, "/home/p", "/home/p/.local/share/sumoroll"},
      {"", "/home/p/", "/home/p/.local/share/sumoroll"},
      {"relative/dir", "/home/p", "/home/p/.local/share/sumoroll"},  // a relative XDG value is ignored
  };
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");
  for (const Case& c : cases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultDataDir("sumoroll"), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
  // An explicit folder is used as given, without the program's name added. The two calls after it
  // still see the environment of the last row: a relative XDG value and HOME=/home/p.
  EXPECT_EQ(ResolveDataDir("/given", "sumoroll"), "/given");
  EXPECT_EQ(ResolveDataDir("", "sumoroll"), "/home/p/.local/share/sumoroll");
  EXPECT_EQ(ResolveDataDir("", "othergame"), "/home/p/.local/share/othergame");  // the program's own name
}

TEST_F(SettingsStoreTest, GameCodeReachesTheStoreThroughTheEngine) {
  {
    LogCapture log;
    // The read and the write both find no store, yet together they may log only one line.
    EXPECT_EQ(StoredSettings::GetInt("COIN", 4), 4);  // no engine: default and one log line
    StoredSettings::SetInt("COIN", 5);
    EXPECT_EQ(log.Count(LogLevel::Error, "No settings store"), 1);
  }
  Engine engine;
  // The store lives on the test's stack and the engine is only given its address.
  SettingsStore store(dir.path());
  engine.RegisterExternalSystem(&store);
  ASSERT_EQ(SettingsStore::Current(), &store);
  StoredSettings::SetString("PLAYER_NAME", "ball");
  StoredSettings::SetFloat("DIFFICULTY", 0.5f);
  EXPECT_EQ(store.GetString("PLAYER_NAME"), "ball");
  EXPECT_EQ(StoredSettings::GetFloat("DIFFICULTY"), 0.5f);
  EXPECT_TRUE(StoredSettings::Save());
  // A fresh store reads the folder, so this shows that StoredSettings::Save wrote the file and did
  // not just keep the value in memory.
  EXPECT_EQ(SettingsStore(dir.path()).GetString("PLAYER_NAME"), "ball");
}

}  // namespace
