// The audio engine on its silent backend: clip loading, play state, scheduling, the listener's
// pause and volume, distance roll-off, and template fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioTestUtil.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Each test gets its own folder holding a one-second tone at 8000 frames per second. The silent
// backend has no device, so play positions move only as frames are stepped, and 0.1 s is 800
// samples.
class SilentAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // folder and the tone.
    ASSERT_FALSE(root.path().empty());
    ASSERT_TRUE(audiotest::WriteTone(root.path() + "/Audio/Game/one.wav", 1.0));  // 8000 frames
    resources = &engine.AddSystem<Resources>(root.path());
    audio = &engine.AddSystem<AudioEngine>(*resources, AudioBackendChoice::Silent);
  }
  AudioSource* MakeSource(const std::string& clip = "Audio/Game/one") {
    GameObject* go = engine.CreateGameObject("src");
    auto* s = go->AddComponent<AudioSource>();
    s->clip(LoadAudioClip(clip));
    return s;
  }
  /// Runs frames of `step` seconds for `seconds`.
  void Run(double seconds, float step = 0.1f) {
    // The small margin stops rounding in the summed steps from adding a frame when the total lands
    // a hair under the target.
    for (double t = 0; t < seconds - 1e-6; t += step) engine.Frame(step);
  }

  audiotest::TempRoot root;
  Engine engine;
  Resources* resources = nullptr;
  AudioEngine* audio = nullptr;
};

TEST_F(SilentAudio, LoadsClipsAndRefusesBadOnes) {
  ASSERT_TRUE(audiotest::WriteTone(root.path() + "/Audio/Music/stereo.ogg", 0.5, 22050, true, 2));
  {
    std::ofstream bad(root.path() + "/Audio/Game/broken.wav", std::ios::binary);
    bad << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  }
  AudioClipPtr one = LoadAudioClip("Audio/Game/one");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->samples(), 8000);
  EXPECT_EQ(one->frequency(), 8000);
  EXPECT_EQ(one->channels(), 1);
  EXPECT_FLOAT_EQ(one->length(), 1.f);
  // The first pointer is still held here, so the second load must give the same object and not an
  // equal copy.
  EXPECT_EQ(LoadAudioClip("Audio/Game/one"), one) << "a live clip is shared";

  AudioClipPtr ogg = LoadAudioClip("Audio/Music/stereo");
  ASSERT_TRUE(ogg);
  EXPECT_EQ(ogg->channels(), 2);
  // Half a second at 22050 per second is 11025 frames, counted per channel and not doubled for
  // stereo.
  EXPECT_EQ(ogg->samples(), 11025) << "Ogg Vorbis gives its exact length";
  EXPECT_TRUE(ogg->data().empty()) << "without a device nothing is decoded";

  struct Bad {
    const char* path;
    const char* logged;
  };
  for (const Bad& b : {Bad{"Audio/Game/missing", "missing"}, Bad{"Audio/Game/broken", "broken.wav"},
                       Bad{"../outside", "Refused"}}) {
    LogCapture log;
    EXPECT_FALSE(LoadAudioClip(b.path)) << b.path;
    EXPECT_GE(log.Count(LogLevel::Error, b.logged), 1) << b.path;
  }
  LogCapture refused;
  // Nine samples divide evenly into three channels, so it is the channel count that is refused. In
  // the next call three samples do not fill whole stereo frames.
  EXPECT_FALSE(AudioClip::FromSamples("x", 3, 8000, std::vector<float>(9)));
  EXPECT_FALSE(AudioClip::FromSamples("x", 2, 8000, std::vector<float>(3))) << "ragged stereo";
  EXPECT_EQ(refused.Count(LogLevel::Error, "Refused clip"), 2);
}

TEST_F(SilentAudio, ClipsAreKeptAfterTheirLastUserLetsGo) {
  // Without a device a clip is its header: a short one and one far longer than any clip kept
  // decoded (a stage's music) both come back as the same clip, not read from the file again.
  ASSERT_TRUE(audiotest::WriteTone(root.path() + "/Audio/Music/long.wav", 12.0, 48000));
  for (const char* path : {"Audio/Game/one", "Audio/Music/long"}) {
    SCOPED_TRACE(path);
    // Serves only to compare addresses. It does not keep the clip alive, so the end of the block
    // lets the test's last owner go.
    const AudioClip* first = nullptr;
    {
      AudioClipPtr clip = LoadAudioClip(path);
      ASSERT_TRUE(clip);
      EXPECT_TRUE(clip->data().empty());
      first = clip.get();
    }
    // With the file deleted, a second load can succeed only from the clip kept in memory.
    std::filesystem::remove(root.path() + "/" + path + ".wav");
    AudioClipPtr again = LoadAudioClip(path);
    ASSERT_TRUE(again) << "kept, so the file is not needed again";
    EXPECT_EQ(again.get(), first);
  }
}

// One file cannot be read and the other has nine channels. Both must fail with a single error, and
// a second try must fail again without another.
TEST_F(SilentAudio, BadClipsAreReadOnceAndOversizedOnesRefusedBeforeDecoding) {
  {
    std::ofstream bad(root.path() + "/Audio/Game/broken.wav", std::ios::binary);
    bad << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  }
  ASSERT_TRUE(audiotest::WriteTone(root.path() + "/Audio/Game/many.wav", 0.1, 8000, false, 9));
  for (const char* path : {"Audio/Game/broken", "Audio/Game/many"}) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_FALSE(LoadAudioClip(path));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Clearing the capture makes the next count cover the second load alone.
    log.Clear();
    EXPECT_FALSE(LoadAudioClip(path));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a failed clip is read once";
  }
}

// Follows one source through a plain pass, looping, and double pitch. Positions are checked to
// within 2 samples, to leave room for rounding in the frame steps.
TEST_F(SilentAudio, PlayAdvancesFinishesAndLoops) {
  AudioSource* s = MakeSource();
  EXPECT_FALSE(s->isPlaying()) << "code-made sources have no clip on wake, so nothing auto-plays";
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Run(0.5);
  EXPECT_NEAR(s->timeSamples(), 4000, 2);
  EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
  // That makes 1.1 s in all, past the end of the one-second clip.
  Run(0.6);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), 0) << "a finished clip is back at its start";

  s->loop(true);
  s->Play();
  // 2.5 s is 20000 samples; two passes take 16000 and leave 4000.
  Run(2.5);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->timeSamples(), 4000, 2) << "looped twice, half way through the third pass";

  s->loop(false);
  s->pitch(2.f);
  s->Play();
  // At double pitch 0.4 s uses up 0.8 s of the clip, and the next 0.2 s carries it to 1.2 s, past
  // the end.
  Run(0.4);
  EXPECT_TRUE(s->isPlaying());
  Run(0.2);
  EXPECT_FALSE(s->isPlaying()) << "double pitch plays the second in half the time";
}

TEST_F(SilentAudio, PauseStopAndDisable) {
  AudioSource* s = MakeSource();
  s->Play();
  Run(0.3);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  Run(2.0);
  EXPECT_NEAR(s->timeSamples(), 2400, 2) << "a paused source holds its place";
  s->UnPause();
  // 0.3 s before the pause and 0.3 s after it make 4800 samples; the 2 s in between count for
  // nothing.
  Run(0.3);
  EXPECT_NEAR(s->timeSamples(), 4800, 2);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), 0);

  s->Play();
  // Takes effect at once, with no frame stepped before the check. Playing while inactive then does
  // nothing except log a warning.
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying()) << "deactivating stops the source";
  LogCapture log;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "disabled audio source"), 1);
}

TEST_F(SilentAudio, ScheduledPlayStartsOnTheAudioClock) {
  AudioSource* s = MakeSource();
  Run(1.0);
  const double now = audio->dspTime();
  EXPECT_NEAR(now, 1.0, 1e-6);
  // The start at 1.35 falls in the middle of a 0.1 s frame. At clock 1.4 the source must be 0.05 s
  // in, or 400 samples, and not on a frame boundary.
  s->PlayScheduled(now + 0.35);
  EXPECT_TRUE(s->isPlaying()) << "a scheduled source counts as playing while it waits";
  Run(0.3);
  EXPECT_EQ(s->timeSamples(), 0);
  Run(0.1);  // clock 1.4: started 0.05 s ago
  EXPECT_NEAR(s->timeSamples(), 400, 2);
  // The clock reaches 2.4, after the clip's end at 2.35.
  Run(1.0);
  EXPECT_FALSE(s->isPlaying());

  // A start five seconds ago is longer than the clip, yet it plays from the first sample and does
  // not skip ahead.
  s->PlayScheduled(audio->dspTime() - 5.0);
  EXPECT_TRUE(s->isPlaying()) << "a time in the past starts at once";
  EXPECT_EQ(s->timeSamples(), 0);
}

TEST_F(SilentAudio, ListenerPauseVolumeAndMute) {
  AudioSource* held = MakeSource();
  AudioSource* free = MakeSource();
  free->ignoreListenerPause(true);
  free->ignoreListenerVolume(true);
  held->Play();
  free->Play();
  // The pause is static and holds every source that has not opted out. A held source still counts
  // as playing, unlike one paused by its own Pause.
  AudioListener::pause(true);
  Run(0.5);
  EXPECT_TRUE(held->isPlaying());
  EXPECT_EQ(held->timeSamples(), 0) << "held by the listener's pause";
  EXPECT_NEAR(free->timeSamples(), 4000, 2) << "ignores the pause";
  AudioListener::pause(false);

  held->volume(0.5f);
  AudioListener::volume(0.5f);
  // The source's 0.5 times the listener's 0.5 gives 0.25.
  EXPECT_FLOAT_EQ(held->EffectiveGain(), 0.25f);
  EXPECT_FLOAT_EQ(free->EffectiveGain(), 1.f) << "ignores the listener volume";
  held->mute(true);
  EXPECT_FLOAT_EQ(held->EffectiveGain(), 0.f);
  EXPECT_TRUE(held->isPlaying()) << "a muted source keeps playing";
  AudioListener::volume(7.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f) << "clamped to 0..1";
}

TEST_F(SilentAudio, LinearRolloffFromTheListener) {
  GameObject* ears = engine.CreateGameObject("ears");
  ears->AddComponent<AudioListener>();
  // The source is given the same x of 10, so only z separates the two. A distance measured from
  // the origin would give other gains.
  ears->transform()->position({10.f, 0.f, 0.f});
  AudioSource* s = MakeSource();
  s->rolloffMode(AudioRolloffMode::Linear);
  s->minDistance(1.f);
  s->maxDistance(30.f);
  struct Case {
    float distance, blend, gain;
  };
  // Gain falls in a straight line from 1 at the near distance to 0 at the far one: at 15.5 it is
  // (30 - 15.5) / (30 - 1) = 0.5. The blend mixes that with full gain, so half blend gives 0.5 +
  // 0.5 * 0.5 = 0.75, and blend 0 ignores distance.
  for (const Case& c : {Case{0.5f, 1.f, 1.f}, Case{1.f, 1.f, 1.f}, Case{15.5f, 1.f, 0.5f}, Case{30.f, 1.f, 0.f},
                        Case{100.f, 1.f, 0.f}, Case{100.f, 0.f, 1.f}, Case{15.5f, 0.5f, 0.75f}}) {
    s->transform()->position({10.f, 0.f, c.distance});
    s->spatialBlend(c.blend);
    EXPECT_NEAR(s->EffectiveGain(), c.gain, 1e-5f) << "distance " << c.distance << " blend " << c.blend;
  }
}

TEST_F(SilentAudio, DestroyedSourcesLeaveTheEngine) {
  AudioSource* s = MakeSource();
  s->Play();
  EXPECT_EQ(audio->sourceCount(), 1u);
  engine.Destroy(s->gameObject());
  // The object goes away during a frame, so the count is read after one.
  engine.Frame(0.1f);
  EXPECT_EQ(audio->sourceCount(), 0u);
  Run(0.5);  // nothing left to advance: must not touch the freed source
}

// Calls the registered field setters directly, without a template file. A setter returns false for
// a value it cannot use; for an unknown mode its error text names that value.
TEST_F(SilentAudio, TemplateFieldsSetTheSource) {
  RegisterAudioComponents();
  const ComponentType* type = ComponentRegistry::Global().Find("AudioSource");
  ASSERT_TRUE(type);
  ASSERT_TRUE(ComponentRegistry::Global().Find("AudioListener"));
  GameObject* go = engine.CreateGameObject("tpl");
  auto* s = go->AddComponent<AudioSource>();
  FieldContext ctx;
  ctx.root = go;
  ctx.self = go;
  // Setters can queue work here for later. Nothing in this test runs the queue, so the fields
  // checked below must be set at once.
  std::vector<std::function<bool(std::string&)>> deferred;
  ctx.deferred = &deferred;
  auto set = [&](const std::string& field, const Json& value, std::string& err) {
    return type->fields.at(field)(*s, value, ctx, err);
  };
  std::string err;
  EXPECT_TRUE(set("clip", "Audio/Game/one", err)) << err;
  EXPECT_TRUE(set("volume", 0.25, err));
  EXPECT_TRUE(set("loop", true, err));
  EXPECT_TRUE(set("rolloffMode", "Linear", err));
  ASSERT_TRUE(s->clip());
  EXPECT_EQ(s->clip()->samples(), 8000);
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_TRUE(s->loop());
  EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Linear);
  EXPECT_FALSE(set("rolloffMode", "Sideways", err));
  EXPECT_NE(err.find("Sideways"), std::string::npos);
  LogCapture quiet;
  EXPECT_FALSE(set("clip", "Audio/Game/none", err));
  EXPECT_FALSE(set("volume", "loud", err));
}

TEST_F(SilentAudio, UISoundsWithoutAHandlerPlayOnAReusedSource) {
  AudioClipPtr clip = LoadAudioClip("Audio/Game/one");
  AudioSource* first = audio->PlayUISound(clip);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isPlaying());
  AudioSource* second = audio->PlayUISound(clip);
  EXPECT_NE(first, second) << "a busy source is not cut off";
  // Both one-second sounds are over after 1.2 s, and the first source is the one picked again.
  Run(1.2);
  EXPECT_EQ(audio->PlayUISound(clip), first) << "a finished source is reused";
  int calls = 0;
  // Once set, the handler takes the place of the built-in sources, and its null result is passed
  // straight back to the caller.
  audio->SetUISoundHandler([&](const AudioClipPtr&, float, float) -> AudioSource* {
    ++calls;
    return nullptr;
  });
  EXPECT_EQ(audio->PlayUISound(clip), nullptr);
  EXPECT_EQ(calls, 1);
}

}  // namespace
