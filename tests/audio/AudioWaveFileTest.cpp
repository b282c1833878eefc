// The real mixer: OpenAL Soft's "wave" backend writes what it mixes to a file. A game sound and
// the stage music are played through the game's AudioSystem in real time, then the file must
// hold signal where they played and silence where nothing did (or the music switch was off).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "AudioFixture.h"

namespace {

struct WaveFile {
  int rate = 0;
  std::vector<float> mono;
  float Rms(double from, double to) const {
    size_t a = static_cast<size_t>(from * rate), b = std::min(mono.size(), static_cast<size_t>(to * rate));
    if (b <= a) return -1.f;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(mono[i]) * mono[i];
    return static_cast<float>(std::sqrt(sum / double(b - a)));
  }
  /// The start of the first loud 10 ms from `from` on, or -1.
  double Onset(double from, double to, float level) const {
    for (double t = from; t + 0.01 <= to; t += 0.005) {
      if (Rms(t, t + 0.01) > level) return t;
    }
    return -1;
  }
};

WaveFile ReadWave(const std::string& file) {
  WaveFile w;
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) return w;
  w.rate = info.samplerate;
  std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
  sf_count_t got = sf_readf_float(sf, frames.data(), info.frames);
  sf_close(sf);
  for (sf_count_t i = 0; i < got; ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c) sum += frames[static_cast<size_t>(i * info.channels + c)];
    w.mono.push_back(sum / static_cast<float>(info.channels));
  }
  return w;
}

}  // namespace

TEST(AudioWaveFile, GameSoundAndMusicReachTheMixer) {
  engine::ResetRegistry::RunAll();
  audiotest::TempRoot tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string conf = tmp.path() + "/alsoft.conf", wav = tmp.path() + "/mix.wav";
  {
    std::ofstream out(conf);
    out << "drivers=wave\n[wave]\nfile=" << wav << "\n";
  }
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);

  using Clock = std::chrono::steady_clock;
  Clock::time_point opened;
  double boomPlayed = -1, switchedOff = -1;  // when those cues took effect
  {
    engine::Engine engine;
    auto& resources = engine.AddSystem<engine::Resources>(SUMOROLL_ASSET_DIR);
    auto& audio = engine.AddSystem<engine::AudioEngine>(resources, engine::AudioBackendChoice::Auto);
    opened = Clock::now();
    ASSERT_TRUE(audio.hasDevice()) << "the wave backend should always open";
    engine.CreateGameObject("driver")->AddComponent<AudioDriver>();
    AudioSystem& sys = AudioSystem::instance();
    sys.DoInit();

    // What happens when, in seconds after the device opened. A slow machine acts late: `applied`
    // is when the frame that passed the change on to the mixer ended.
    struct Cue {
      double at;
      std::function<void()> act;
      bool done = false;
      double applied = -1;
    };
    std::shared_ptr<ObjSound> boom;
    std::vector<Cue> cues = {
        {0.5, [&] { boom = sys.pSound().PlayGameSound("MonsterBoomNormal"); }},
        {2.8, [&] { sys.pBGMusic().Play("bgm_dojo"); }},
        {4.6, [&] { sys.SetMusicOn(false); }},
    };
    Clock::time_point last = Clock::now();
    while (Clock::now() - opened < std::chrono::milliseconds(5400)) {
      const double t = std::chrono::duration<double>(Clock::now() - opened).count();
      for (Cue& c : cues) {
        if (!c.done && t >= c.at) {
          c.act();
          c.done = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      Clock::time_point now = Clock::now();
      engine.Frame(std::chrono::duration<float>(now - last).count());
      last = now;
      for (Cue& c : cues) {
        if (c.done && c.applied < 0) c.applied = std::chrono::duration<double>(Clock::now() - opened).count();
      }
    }
    boomPlayed = cues[0].applied;
    switchedOff = cues[2].applied;
    ASSERT_TRUE(boom);
    EXPECT_FALSE(boom->pAudioSource()) << "the finished explosion was cleaned up";
    EXPECT_EQ(sys.pBGMusic().pFadeState(), BGMusic::EFadeState::None);
    EXPECT_TRUE(sys.pBGMusic().pMusicPlayer()->IsPlaying()) << "muted music keeps playing";
    sys.DoTerminate();
    engine::ResetRegistry::RunAll();
  }  // closing the device finishes the file
  ::unsetenv("ALSOFT_CONF");
  ::unsetenv("ALSOFT_DRIVERS");

  WaveFile mix = ReadWave(wav);
  ASSERT_GT(mix.rate, 0) << "no wave file written at " << wav;
  ASSERT_GT(mix.mono.size(), static_cast<size_t>(mix.rate * 5));
  // The file's clock starts with the device, before `opened`; on a slow machine that is a while
  // before. The explosion's onset tells how far the file runs ahead of the cues' clock.
  const double onset = mix.Onset(0.05, 2.0, 0.02f);
  ASSERT_GT(onset, 0) << "the explosion was not heard";
  const double ahead = std::max(0.0, onset - boomPlayed);
  struct Window {
    const char* what;
    double from, to;
    bool loud;
  };
  const Window windows[] = {
      {"nothing played yet", 0.05, 0.4, false},
      {"the explosion", 0.6, 0.9, true},
      {"between the explosion and the music", 2.1, 2.7, false},
      {"the music, faded in", 3.7, 4.5, true},
      {"the music with the music switch off", std::max(4.75, switchedOff + ahead + 0.15), 5.2, false},
  };
  ASSERT_LT(switchedOff + ahead, 5.0) << "the machine was too slow to hear the switch take effect";
  for (const Window& w : windows) {
    const float rms = mix.Rms(w.from, w.to);
    if (w.loud) EXPECT_GT(rms, 0.02f) << w.what << " (" << w.from << "-" << w.to << " s)";
    else EXPECT_LT(rms, 0.002f) << w.what << " (" << w.from << "-" << w.to << " s)";
  }
}
