// A headless engine with the silent audio backend and the game's AudioSystem initialised, driven
// the way the application root drives it: AudioSystem.DoUpdate with the unscaled step in Update.
#pragma once

#include <gtest/gtest.h>

#include "../engine/audio/AudioTestUtil.h"
#include "audio/AudioSystem.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"

class AudioDriver : public engine::Component {
 public:
  void Update() override { AudioSystem::instance().DoUpdate(engine().time().unscaledDeltaTime()); }
};

class AudioFixture : public ::testing::Test {
 protected:
  /// Clips in the test's own asset root: 8000 frames a second, so lengths are exact.
  void SetUp() override {
    engine::ResetRegistry::RunAll();
    ASSERT_FALSE(root.path().empty());
    for (auto [path, seconds] : {std::pair{"Audio/Game/one_second", 1.0}, std::pair{"Audio/UI/tick", 0.2},
                                 std::pair{"Audio/UI/tock", 0.2}, std::pair{"Audio/Music/a", 4.0},
                                 std::pair{"Audio/Music/b", 4.0}, std::pair{"Audio/Music/c", 4.0}}) {
      ASSERT_TRUE(audiotest::WriteTone(root.path() + "/" + path + ".wav", seconds));
    }
    resources = &engine.AddSystem<engine::Resources>(root.path());
    audio = &engine.AddSystem<engine::AudioEngine>(*resources, engine::AudioBackendChoice::Silent);
    engine.CreateGameObject("driver")->AddComponent<AudioDriver>();
    AudioSystem::instance().DoInit();
  }
  void TearDown() override { engine::ResetRegistry::RunAll(); }

  /// Frames of `step` seconds for `seconds`.
  void Run(double seconds, float step = 0.1f) {
    const int frames = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < frames; ++i) engine.Frame(step);
  }
  AudioSystem& sys() { return AudioSystem::instance(); }
  Sound& sound() { return AudioSystem::instance().pSound(); }
  BGMusic& music() { return AudioSystem::instance().pBGMusic(); }
  size_t Count(ESoundType t) { return sound().GetSoundList(t).size(); }

  audiotest::TempRoot root;
  engine::Engine engine;
  engine::Resources* resources = nullptr;
  engine::AudioEngine* audio = nullptr;
};
