// Stored settings: encoding, decoding and a full durable save of a profile-sized store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/SettingsStore.h"

using namespace engine;

namespace {

// About what the game keeps: two dozen profile keys and a handful of cached promotion entries.
SettingsMap ProfileValues(int adEntries) {
  SettingsMap m;
  for (int i = 0; i < 24; ++i) m["KEY_" + std::to_string(i)] = int32_t{i * 37};
  m["DIFFICULTY"] = 0.25f;
  m["PLAYER_NAME"] = std::string("Player 12345");
  m["CHARACTER_LIST"] = std::string("1,2,3,4,5,6,7,8");
  for (int i = 0; i < adEntries; ++i) m["AD" + std::to_string(i)] = std::string(300, 'a');
  return m;
}

void BM_EncodeProfile(benchmark::State& state) {
  SettingsMap m = ProfileValues(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeSettingsFile(m));
}
BENCHMARK(BM_EncodeProfile)->Arg(0)->Arg(20);

void BM_DecodeProfile(benchmark::State& state) {
  std::string bytes = EncodeSettingsFile(ProfileValues(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeSettingsFile(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeProfile)->Arg(0)->Arg(20);

// One Save as on an app pause: temporary file, fsync, backup link, rename, folder fsync.
void BM_SaveProfile(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sumoroll-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    SettingsStore store(pattern);
    SettingsMap m = ProfileValues(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
      store.SetInt("COIN", ++n);
      for (auto& [k, v] : m) {
        if (auto* s = std::get_if<std::string>(&v)) store.SetString(k, *s);
      }
      if (!store.Save()) state.SkipWithError("save failed");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_SaveProfile)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
