// Kills a process that keeps saving, at random moments, and checks that every reopen sees one
// whole saved state: every key carries the same generation, and generations never go back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

using namespace engine;

namespace {

constexpr int kKeys = 40;
constexpr int kKills = 400;

std::string Padding(int gen) { return "gen:" + std::to_string(gen) + ":" + std::string(1500, 'p'); }

// Saves whole states with generations after `first` (the stored one when 0); `saves` < 0
// means forever. After its first save it writes one byte to `readyFd` (when >= 0), so the
// parent's kills land among saves however slowly a loaded machine schedules the child.
// Ends the process.
[[noreturn]] void SaveLoop(const std::string& dir, int first, int saves, int readyFd = -1) {
  SettingsStore store(dir);
  int gen = first ? first : store.GetInt("gen", 0);
  for (int n = 0; saves < 0 || n < saves; ++n) {
    ++gen;
    for (int k = 0; k < kKeys; ++k) {
      store.SetInt("i" + std::to_string(k), gen);
      store.SetFloat("f" + std::to_string(k), static_cast<float>(gen));
      store.SetString("s" + std::to_string(k), Padding(gen));
    }
    store.SetInt("gen", gen);
    if (!store.Save()) ::_exit(3);
    if (readyFd >= 0) {
      char one = 1;
      if (::write(readyFd, &one, 1) != 1) ::_exit(4);
      ::close(readyFd);
      readyFd = -1;
    }
  }
  ::_exit(0);
}

// The generation of a consistent state, or -1 (with a failure) when the state is mixed.
int CheckedGeneration(const SettingsStore& store) {
  int gen = store.GetInt("gen", 0);
  if (gen == 0) {
    EXPECT_EQ(store.size(), 0u) << "keys without a generation";
    return 0;
  }
  EXPECT_EQ(store.size(), 3u * kKeys + 1);
  for (int k = 0; k < kKeys; ++k) {
    if (store.GetInt("i" + std::to_string(k), -1) != gen ||
        store.GetFloat("f" + std::to_string(k), -1.f) != static_cast<float>(gen) ||
        store.GetString("s" + std::to_string(k)) != Padding(gen)) {
      ADD_FAILURE() << "key " << k << " does not belong to generation " << gen;
      return -1;
    }
  }
  return gen;
}

TEST(SettingsCrash, KilledWhileSavingLeavesTheOldOrTheNewState) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 6000);
  int lastGen = 0;
  int distinct = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      SaveLoop(dir.path(), 0, -1, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving process never finished a save";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself (exit "
                                     << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    LogCapture log;
    SettingsStore store(dir.path());
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << "after kill " << kill << ": " << log.Lines().front().text;
    ASSERT_NE(store.source(), SettingsSource::Backup) << "after kill " << kill;
    int gen = CheckedGeneration(store);
    ASSERT_GE(gen, lastGen) << "after kill " << kill << " the store went back in time";
    if (gen != lastGen) ++distinct;
    lastGen = gen;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Each child finished at least one save before its kill, so every reopen must see a newer
  // state than the one before: a completed save is never lost.
  EXPECT_EQ(distinct, kKills) << "only " << distinct << " new states in " << seconds << " s";
  std::printf("%d kills, %d new states, last generation %d, %.1f s\n", kKills, distinct, lastGen, seconds);
}

TEST(SettingsCrash, TwoCopiesSavingAtOnceNeverTearTheFile) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  constexpr int kSaves = 150;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) SaveLoop(dir.path(), (w + 1) * 1000000, kSaves);
  }
  // Read while both write: every state seen is one writer's whole state.
  bool done[2] = {false, false};
  int status[2] = {0, 0};
  int reads = 0;
  while (!done[0] || !done[1]) {
    for (int w = 0; w < 2; ++w) {
      if (!done[w] && ::waitpid(writers[w], &status[w], WNOHANG) == writers[w]) done[w] = true;
    }
    LogCapture log;
    SettingsStore store(dir.path());
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.Lines().front().text;
    ASSERT_GE(CheckedGeneration(store), 0);
    ++reads;
  }
  for (int w = 0; w < 2; ++w) {
    EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0) << "writer " << w << " failed to save";
  }
  SettingsStore store(dir.path());
  int gen = CheckedGeneration(store);
  EXPECT_TRUE(gen == 1000000 + kSaves || gen == 2000000 + kSaves) << gen;
  EXPECT_GT(reads, 1);
}

}  // namespace
