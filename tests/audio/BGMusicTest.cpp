// Background music: every fade transition with the volumes at the times they should have.
// Frames are 0.1 s, so the fades reach their marks exactly.
#include <gtest/gtest.h>

#include <set>

#include "AudioFixture.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using Fade = BGMusic::EFadeState;

class MusicFixture : public AudioFixture {
 protected:
  float Volume() { return music().pMusicPlayer()->GetVolume(); }
  engine::AudioSource* Player() { return music().pMusicPlayer()->pAudioSource(); }
  // Gives the clip's name only while it is really playing, so one comparison checks both the track
  // and that it is running. Stopped or without a clip, it gives an empty string.
  std::string Playing() {
    auto clip = Player()->clip();
    return clip && Player()->isPlaying() ? clip->name() : "";
  }
  /// A fade-in that has just begun: silent, half loud 0.6 s later, full and over at 1.2 s.
  void ExpectFadeInFromSilence() {
    // Call this in the frame where the fade-in starts. A full fade takes 1.2 s, so a frame run
    // beforehand would shift every mark below.
    EXPECT_FLOAT_EQ(Volume(), 0.f);
    Run(0.6);
    EXPECT_NEAR(Volume(), 0.5f, 1e-4f);
    Run(0.6);
    EXPECT_EQ(music().pFadeState(), Fade::None);
    EXPECT_FLOAT_EQ(Volume(), 1.f);
  }
};

TEST_F(MusicFixture, FirstTrackFadesInFromSilence) {
  EXPECT_TRUE(music().pMusicPlayer()->GetLoop()) << "tracks repeat until changed";
  music().Play("a");
  EXPECT_EQ(music().pFadeState(), Fade::FadeIn);
  EXPECT_EQ(Playing(), "Audio/Music/a");
  ExpectFadeInFromSilence();
  // 6.2 s have now passed, so the 4 s track is in its second round.
  Run(5.0);
  EXPECT_EQ(Playing(), "Audio/Music/a") << "a 4 s track loops";
}

TEST_F(MusicFixture, SameTrackAgainKeepsPlaying) {
  music().Play("a");
  // Long enough for the 1.2 s fade-in to end, so a fade state seen later comes from the second
  // request.
  Run(2.0);
  const int64_t at = Player()->timeSamples();
  music().Play("a");
  EXPECT_EQ(music().pFadeState(), Fade::None);
  EXPECT_EQ(Player()->timeSamples(), at) << "not restarted";
  music().Play("a", true);
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut) << "unless forced";
}

TEST_F(MusicFixture, SwitchDuringFadeInTurnsIntoFadeOutFromTheSameLoudness) {
  music().Play("a");
  Run(0.6);
  music().Play("b");
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut);
  EXPECT_NEAR(Volume(), 0.5f, 1e-4f);
  Run(0.3);
  // The fade-out starts at 0.5 and keeps the normal rate of 1 per 1.2 s. It loses 0.25 in 0.3 s
  // and is silent after 0.6 s, not 1.2 s.
  EXPECT_NEAR(Volume(), 0.25f, 1e-4f);
  EXPECT_EQ(Playing(), "Audio/Music/a");
  Run(0.3);
  EXPECT_EQ(music().pFadeState(), Fade::FadeIn);
  EXPECT_EQ(Playing(), "Audio/Music/b");
  // One 0.1 s frame is 800 samples at the clips' 8000 Hz, so a position of at most 1 means the
  // track started in this very frame.
  EXPECT_LE(Player()->timeSamples(), 1) << "from its beginning";
  ExpectFadeInFromSilence();
}

TEST_F(MusicFixture, ChangeOfPlayingTrackTakesOutThenIn) {
  music().Play("a");
  Run(2.0);
  music().Play("b");
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut);
  EXPECT_FLOAT_EQ(Volume(), 1.f);
  Run(0.3);
  // A quarter of the 1.2 s fade-out is over. The remaining 0.9 s brings it to silence, where the
  // tracks change.
  EXPECT_NEAR(Volume(), 0.75f, 1e-4f);
  Run(0.9);
  EXPECT_EQ(music().pFadeState(), Fade::FadeIn);
  EXPECT_EQ(Playing(), "Audio/Music/b");
  EXPECT_EQ(music().pOldMusicData(), nullptr) << "the old track is dropped";
  Run(1.2);
  EXPECT_EQ(music().pFadeState(), Fade::None);
}

TEST_F(MusicFixture, NewRequestDuringFadeOutReplacesThePendingTrack) {
  music().Play("a");
  Run(2.0);
  music().Play("b");
  Run(0.5);
  music().Play("c");
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut);
  EXPECT_NEAR(Volume(), 1.f - 0.5f / 1.2f, 1e-4f) << "the running fade-out goes on";
  // 0.5 s of the fade-out is used up, so 0.7 s or seven frames remain. The last of them starts c,
  // and checking after each one would catch b being started in between.
  for (int i = 0; i < 7; ++i) {
    Run(0.1);
    EXPECT_NE(Playing(), "Audio/Music/b") << "b is never heard";
  }
  EXPECT_EQ(Playing(), "Audio/Music/c");
  EXPECT_EQ(music().pFadeState(), Fade::FadeIn);
}

TEST_F(MusicFixture, StopFadesOutThenStops) {
  music().Play("a");
  Run(2.0);
  music().Atom_StopFade();
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut);
  // The current track is given up at once, although the player goes on sounding it until the
  // fade-out ends.
  EXPECT_FALSE(music().pCurMusicData());
  Run(0.6);
  EXPECT_NEAR(Volume(), 0.5f, 1e-4f);
  Run(0.6);
  EXPECT_EQ(music().pFadeState(), Fade::None);
  EXPECT_FALSE(Player()->isPlaying());
  EXPECT_FALSE(Player()->clip());
  // The volume returns to full once playback has stopped.
  EXPECT_FLOAT_EQ(Volume(), 1.f);
}

TEST_F(MusicFixture, StopDuringFadeInAndReplayDuringStop) {
  music().Play("a");
  Run(0.3);
  music().Atom_StopFade();
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut);
  // 0.3 s of a 1.2 s fade-in reaches 0.25, which takes another 0.3 s to fade out again. The replay
  // asked for meanwhile starts only after that.
  EXPECT_NEAR(Volume(), 0.25f, 1e-4f) << "from the same loudness";
  music().Play("a");
  ASSERT_TRUE(music().pCurMusicData()) << "a is loaded again and waits for the fade-out";
  EXPECT_EQ(music().pCurMusicData()->m_SoundContent.m_Name, "a");
  Run(0.3);
  EXPECT_EQ(music().pFadeState(), Fade::FadeIn);
  EXPECT_EQ(Playing(), "Audio/Music/a");
  EXPECT_LE(Player()->timeSamples(), 1);
}

TEST_F(MusicFixture, StopWhileSilentDropsTracksAndKeepsTheState) {
  // Nothing has been played yet, so there is no sound to fade and no fade may begin.
  music().Atom_StopFade();
  EXPECT_EQ(music().pFadeState(), Fade::None);
  EXPECT_FALSE(music().pCurMusicData());
  EXPECT_FALSE(music().pOldMusicData());
}

TEST_F(MusicFixture, MissingTrackLeavesTheMusicAlone) {
  music().Play("a");
  Run(2.0);
  LogCapture log;
  music().Play("no_such_track");
  EXPECT_EQ(log.Count(LogLevel::Warning, "loading Audio/Music/no_such_track"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Can not load audio clip:[name:no_such_track type:Music]"), 1);
  // A failed load must not disturb anything: no fade starts, and the playing track stays the
  // current one.
  EXPECT_EQ(music().pFadeState(), Fade::None);
  EXPECT_EQ(Playing(), "Audio/Music/a");
  EXPECT_EQ(music().pCurMusicData()->m_SoundContent.m_Name, "a");
}

TEST_F(MusicFixture, MusicSwitchedOffStillSwitchesAndFadesSilently) {
  sys().SetMusicOn(false);
  music().Play("a");
  EXPECT_TRUE(Player()->mute());
  Run(1.2);
  music().Play("b");
  // Covers a full change of track, 1.2 s out and 1.2 s in.
  Run(2.4);
  EXPECT_EQ(Playing(), "Audio/Music/b");
  EXPECT_EQ(music().pFadeState(), Fade::None);
  // The switch mutes the source apart from the fade volume. The fades therefore run to their end
  // unheard, and switching back on gives full gain at once.
  EXPECT_FLOAT_EQ(Player()->EffectiveGain(), 0.f);
  sys().SetMusicOn(true);
  EXPECT_FLOAT_EQ(Player()->EffectiveGain(), 1.f);
}

TEST_F(MusicFixture, EndOfTrackFadeRestartsTheSameTrack) {
  music().Play("a");
  Run(1.2);
  music().CheckPlayLoopFinish(0.f);
  EXPECT_EQ(music().pFadeState(), Fade::None) << "2.8 s remain: too early";
  Run(1.8);  // 1.0 s of the 4 s track remains
  music().CheckPlayLoopFinish(0.f);
  // This fade-out is fitted to the 1.0 s left instead of taking the usual 1.2 s, so it reaches
  // silence just as the track ends.
  EXPECT_EQ(music().pFadeState(), Fade::FadeOut);
  Run(0.5);
  EXPECT_NEAR(Volume(), 0.5f, 1e-3f) << "the fade-out lasts the remaining second";
  Run(0.5);
  EXPECT_EQ(music().pFadeState(), Fade::FadeIn);
  EXPECT_EQ(Playing(), "Audio/Music/a");
  EXPECT_LE(Player()->timeSamples(), 1);
}

TEST(MusicCatalogue, EmptyAsShippedAndPicksWhenFilled) {
  MusicClass catalogue;
  catalogue.DoInitialize();
  EXPECT_EQ(catalogue.GetRandomMusic(), "");
  EXPECT_EQ(catalogue.GetRandomMusicClass("calm"), "");
  engine::Engine e;
  catalogue.mMusicClassCollector.mMusicClassNameList = {"calm", "empty"};
  catalogue.mMusicClassCollector.mMusicClassCfgDict["calm"] = {"calm", {"bgm_1", "bgm_2"}};
  // A class without tracks can be picked too, and it yields the empty name expected among the
  // results.
  catalogue.mMusicClassCollector.mMusicClassCfgDict["empty"] = {"empty", {}};
  std::set<std::string> seen;
  // With even odds each track comes up in one draw out of four, so the chance of missing a given
  // one in 64 draws is about 1 in 100 million.
  for (int i = 0; i < 64; ++i) seen.insert(catalogue.GetRandomMusic());
  EXPECT_EQ(seen, (std::set<std::string>{"", "bgm_1", "bgm_2"}));
  catalogue.DoTerminate();
  EXPECT_EQ(catalogue.GetRandomMusicClass("calm"), "");
}
