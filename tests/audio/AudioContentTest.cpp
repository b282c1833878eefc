// The shipped sounds: every sound the game asks for exists, decodes, has the length it should
// and sounds like its name where that can be measured (pitch direction), and music loops join
// without a gap or a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"

namespace {

// A null clip means the sound was not found or did not decode, and mono is then empty. Tests
// assert on the clip before using either field.
struct Decoded {
  engine::AudioClipPtr clip;
  std::vector<float> mono;
};

Decoded Load(const std::string& resPath) {
  engine::Resources res(SUMOROLL_ASSET_DIR);
  Decoded d;
  auto file = res.Resolve(resPath, engine::AssetKind::AudioClip);
  if (!file) return d;
  d.clip = engine::AudioClip::LoadFile(*file, resPath);
  if (!d.clip) return d;
  const int ch = d.clip->channels();
  for (int64_t i = 0; i < d.clip->samples(); ++i) {
    float sum = 0;
    // Samples are 16-bit and interleaved by channel, so frame 3 of a stereo clip sits at indexes 6
    // and 7. Dividing by 32768 scales them to -1..1, and the channels are then averaged: 16384 and
    // 0 give 0.25.
    for (int c = 0; c < ch; ++c) sum += d.clip->data()[static_cast<size_t>(i * ch + c)] / 32768.f;
    d.mono.push_back(sum / static_cast<float>(ch));
  }
  return d;
}

float Rms(const std::vector<float>& s, size_t from, size_t to) {
  to = std::min(to, s.size());
  // An empty stretch counts as silence, which also avoids a division by zero.
  if (to <= from) return 0.f;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / double(to - from)));
}

/// Rough pitch of a stretch: zero crossings per second / 2.
float Pitch(const std::vector<float>& s, int rate, double from, double to) {
  // A wave crosses zero twice per period: 440 Hz over 0.15 s makes about 132 crossings, and 132 /
  // (2 * 0.15) is 440. The divisor is the requested time, so a clip that ends before `to` reads
  // too low.
  size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(crossings / (2.0 * (to - from)));
}

}  // namespace

TEST(AudioContent, EveryGameSoundExistsAndIsShortAndAudible) {
  struct Expect {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Expect sounds[] = {
      {"countdown_321", 0.1f, 0.6f},
      {"countdown_go", 0.2f, 1.2f},
      {"8BIT_RETRO_Hit_Bump_Bright_Reverse_mono", 0.1f, 0.8f},
      {"8BIT_RETRO_Powerup_Spawn_Reverse_Repeating_Fading_Zaps_mono", 0.5f, 2.5f},
      {"8BIT_RETRO_Jump_Glide_Up_Muffled_mono", 0.2f, 1.5f},
      {"LOTUS_FLUTE_Whistle_Down_01_mono", 0.4f, 2.0f},
      {"MonsterBoomNormal", 0.5f, 2.5f},
      {"Learning 12s LOOP", 11.5f, 12.5f},
      {"Wow", 0.3f, 1.5f},
      {"Xylophone LOSE", 0.8f, 3.0f},
      {"Marimba SHORT WIN", 0.6f, 3.0f},
  };
  for (const Expect& e : sounds) {
    Decoded d = Load(std::string("Audio/Game/") + e.name);
    // Stops the whole test on a missing sound, since the lines below dereference the clip.
    ASSERT_TRUE(d.clip) << e.name;
    EXPECT_GE(d.clip->length(), e.minSeconds) << e.name;
    EXPECT_LE(d.clip->length(), e.maxSeconds) << e.name;
    float peak = 0;
    // The peak is taken from the channel average, not from each channel, and has to lie strictly
    // between 0.3 and 1.
    for (float v : d.mono) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f) << e.name << " is too quiet";
    EXPECT_LT(peak, 1.0f) << e.name << " clips";
  }
  for (const char* ui : {"click", "click_back", "popup", "coin"}) {
    Decoded d = Load(std::string("Audio/UI/") + ui);
    ASSERT_TRUE(d.clip) << ui;
    EXPECT_LT(d.clip->length(), 0.6f) << ui;
  }
}

TEST(AudioContent, PitchMovesTheWayTheNamesSay) {
  // Each row compares two stretches of one sound, given in seconds from its start. They have to
  // stay inside the clip for Pitch to measure them properly.
  struct Sweep {
    const char* name;
    double earlyFrom, earlyTo, lateFrom, lateTo;
    bool rises;
  };
  const Sweep sweeps[] = {
      {"LOTUS_FLUTE_Whistle_Down_01_mono", 0.05, 0.2, 0.6, 0.75, false},
      {"8BIT_RETRO_Jump_Glide_Up_Muffled_mono", 0.03, 0.15, 0.4, 0.55, true},
      {"Xylophone LOSE", 0.0, 0.2, 0.66, 0.9, false},
      {"Marimba SHORT WIN", 0.0, 0.1, 0.33, 0.43, true},
  };
  for (const Sweep& s : sweeps) {
    Decoded d = Load(std::string("Audio/Game/") + s.name);
    ASSERT_TRUE(d.clip) << s.name;
    const float early = Pitch(d.mono, d.clip->frequency(), s.earlyFrom, s.earlyTo);
    const float late = Pitch(d.mono, d.clip->frequency(), s.lateFrom, s.lateTo);
    // The 1.2 factor asks for a clear change, because counting crossings is only a rough measure.
    // A rise from 500 Hz must pass 600 Hz, and a fall from 600 Hz must end below 500 Hz.
    if (s.rises) EXPECT_GT(late, early * 1.2f) << s.name << ": " << early << " Hz then " << late << " Hz";
    else EXPECT_LT(late * 1.2f, early) << s.name << ": " << early << " Hz then " << late << " Hz";
  }
}

/// Every background_music="..." of the stage table, once each, in file order.
std::vector<std::string> StageMusicNames() {
  // If the table can't be opened the text stays empty and no names come back, which the caller's
  // minimum of four then reports.
  std::ifstream in(std::string(SUMOROLL_ASSET_DIR) + "/Config/stage_config.xml");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::string> names;
  const std::string key = "background_music=\"";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const size_t from = at + key.size(), to = text.find('"', from);
    if (to == std::string::npos) break;
    std::string name = text.substr(from, to - from);
    // Stages may share a track. Keeping the first mention only matters to the comparison of
    // openings, where a repeated name would be compared with itself and fail.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

TEST(AudioContent, StageMusicLoopsExistAreDistinctAndJoinSeamlessly) {
  const std::vector<std::string> stageMusic = StageMusicNames();
  ASSERT_GE(stageMusic.size(), 4u) << "the stage table names the music";
  std::vector<std::string> loops;
  for (const std::string& m : stageMusic) loops.push_back("Audio/Music/" + m);
  // Goes last and gets no entry in openings, so that openings[i] still belongs to stageMusic[i] in
  // the final comparison.
  loops.push_back("Audio/Game/Learning 12s LOOP");
  std::vector<std::vector<float>> openings;
  for (const std::string& name : loops) {
    Decoded d = Load(name);
    ASSERT_TRUE(d.clip) << name;
    if (name.rfind("Audio/Music/", 0) == 0) {
      EXPECT_GE(d.clip->length(), 30.f) << name;
      EXPECT_LE(d.clip->length(), 90.f) << name;
      // The first 8 seconds of the mono mix are kept for comparing the tracks with each other.
      openings.emplace_back(d.mono.begin(), d.mono.begin() + d.clip->frequency() * 8);
    }
    // A fiftieth of a second, 882 samples at 44100 Hz. Both edges must carry signal, or the loop
    // would have an audible gap.
    const size_t n = d.mono.size(), edge = static_cast<size_t>(d.clip->frequency() / 50);  // 20 ms
    EXPECT_GT(Rms(d.mono, n - edge, n), 0.01f) << name << ": silence before the loop point";
    EXPECT_GT(Rms(d.mono, 0, edge), 0.01f) << name << ": silence after the loop point";
    std::vector<float> steps(n - 1);
    for (size_t i = 1; i < n; ++i) steps[i - 1] = std::fabs(d.mono[i] - d.mono[i - 1]);
    std::sort(steps.begin(), steps.end());
    // The step that about 99.9% of neighbouring samples do not exceed. For 30 s at 44100 Hz that
    // is entry 1321676 of 1322999 sorted steps. Using the largest step instead would let one sharp
    // attack in the music excuse a click at the join.
    const float typicalLoud = steps[steps.size() * 999 / 1000];
    // When the track repeats, the first sample follows the last, so this jump is judged like any
    // other step inside the track.
    EXPECT_LE(std::fabs(d.mono.front() - d.mono.back()), typicalLoud) << name << ": a click at the loop point";
  }
  for (size_t a = 0; a < openings.size(); ++a) {
    for (size_t b = a + 1; b < openings.size(); ++b) {
      const size_t n = std::min(openings[a].size(), openings[b].size());
      double diff = 0;
      for (size_t i = 0; i < n; ++i) diff += std::fabs(openings[a][i] - openings[b][i]);
      // The mean distance between samples at the same position. Two names for the same recording
      // would give 0.
      EXPECT_GT(diff / double(n), 0.02) << stageMusic[a] << " and " << stageMusic[b] << " sound the same";
    }
  }
}

TEST(AudioContent, SoundFolderStaysSmall) {
  uintmax_t total = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(SUMOROLL_ASSET_DIR) + "/Audio")) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  // The limit is 3 MiB, or 3145728 bytes, over all regular files below Audio, whatever their type.
  EXPECT_LT(total, 3u * 1024u * 1024u);
}

TEST(AudioContent, HeaderLengthsMatchTheDecodedLengths) {
  // The silent backend times playback from the file header alone; a header that only estimates
  // its length would make headless matches play music (and its cues) for the wrong time.
  int checked = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(SUMOROLL_ASSET_DIR) + "/Audio")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".ogg" && ext != ".wav")) continue;
    const std::string file = entry.path().string();
    auto probed = engine::AudioClip::ProbeFile(file, file);
    auto decoded = engine::AudioClip::LoadFile(file, file);
    ASSERT_TRUE(probed && decoded) << file;
    // Probing must leave the sample data empty, yet report the same counts as a full decode.
    EXPECT_TRUE(probed->data().empty()) << file;
    EXPECT_EQ(probed->samples(), decoded->samples()) << file;
    EXPECT_EQ(probed->channels(), decoded->channels()) << file;
    EXPECT_EQ(probed->frequency(), decoded->frequency()) << file;
    ++checked;
  }
  // Without a minimum, an empty folder would pass with nothing compared.
  EXPECT_GE(checked, 20);
}
