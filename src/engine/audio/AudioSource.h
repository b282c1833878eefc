// AudioSource: a component that plays one clip at a time, in 2D or placed in the world.
//
// Play state is kept here and advanced by the AudioEngine at the start of every frame with the
// frame's unscaled step (audio ignores the time scale). With a device the play position is the
// device's; without one (or when the device has no voice left) the same state advances silently,
// so isPlaying, timeSamples, finishing and looping behave the same either way.
//
// Loudness = volume × (mute ? 0 : 1) × listener volume (unless ignoreListenerVolume) × distance
// attenuation blended in by spatialBlend (0 = 2D, 1 = fully 3D). Linear roll-off is 1 up to
// minDistance and falls to 0 at maxDistance; logarithmic is minDistance / distance.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioEngine;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };
enum class AudioVelocityUpdateMode { Auto = 0, Fixed = 1, Dynamic = 2 };

class AudioSource : public Component {
 public:
  /// Lowest and highest pitch the mixer applies (the stored value is kept as set).
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 3.f;

  AudioSource() = default;
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return m_Clip; }
  /// Changing the clip stops the source.
  void clip(AudioClipPtr value);

  float volume() const { return m_Volume; }
  /// 0..1 (clamped).
  void volume(float v);
  float pitch() const { return m_Pitch; }
  void pitch(float v) { m_Pitch = v; }
  bool loop() const { return m_Loop; }
  void loop(bool v) { m_Loop = v; }
  bool mute() const { return m_Mute; }
  void mute(bool v) { m_Mute = v; }
  float spatialBlend() const { return m_SpatialBlend; }
  void spatialBlend(float v);
  float minDistance() const { return m_MinDistance; }
  void minDistance(float v);
  float maxDistance() const { return m_MaxDistance; }
  void maxDistance(float v);
  AudioRolloffMode rolloffMode() const { return m_RolloffMode; }
  void rolloffMode(AudioRolloffMode v) { m_RolloffMode = v; }
  /// 0 (most important) .. 256; kept for the mixer's voice choice.
  int priority() const { return m_Priority; }
  void priority(int v);
  bool ignoreListenerPause() const { return m_IgnoreListenerPause; }
  void ignoreListenerPause(bool v) { m_IgnoreListenerPause = v; }
  bool ignoreListenerVolume() const { return m_IgnoreListenerVolume; }
  void ignoreListenerVolume(bool v) { m_IgnoreListenerVolume = v; }
  /// Plays the clip when the component is enabled.
  bool playOnAwake() const { return m_PlayOnAwake; }
  void playOnAwake(bool v) { m_PlayOnAwake = v; }
  // Stored for templates; the mixer applies no effects, Doppler or spread.
  bool bypassEffects() const { return m_BypassEffects; }
  void bypassEffects(bool v) { m_BypassEffects = v; }
  float dopplerLevel() const { return m_DopplerLevel; }
  void dopplerLevel(float v) { m_DopplerLevel = v; }
  float spread() const { return m_Spread; }
  void spread(float v) { m_Spread = v; }
  AudioVelocityUpdateMode velocityUpdateMode() const { return m_VelocityUpdateMode; }
  void velocityUpdateMode(AudioVelocityUpdateMode v) { m_VelocityUpdateMode = v; }

  /// Plays the clip from the start (or from the position set with timeSamples while stopped).
  /// Nothing without a clip; a warning when the component is not active and enabled.
  void Play();
  /// Starts at `dspTime` seconds of the audio clock (AudioEngine::dspTime); at once if past.
  /// isPlaying is true while waiting.
  void PlayScheduled(double dspTime);
  void Stop();
  void Pause();
  void UnPause();
  /// Playing, or scheduled to play (also while the listener's pause holds it).
  bool isPlaying() const { return m_State == State::Playing || m_State == State::Scheduled; }
  bool isPaused() const { return m_State == State::Paused; }
  /// Play position in sample frames of the clip (0 when stopped).
  int64_t timeSamples() const;
  /// Moves the play position (clamped to the clip).
  void timeSamples(int64_t frames);
  /// Play position in seconds.
  float time() const;

  /// The gain the mixer applies now (everything above multiplied together), for tests and tools.
  float EffectiveGain() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioEngine;
  enum class State { Stopped, Scheduled, Playing, Paused };

  AudioEngine* Audio();
  void StartNow(double offsetFrames);
  void Detach();

  AudioClipPtr m_Clip;
  float m_Volume = 1.f;
  float m_Pitch = 1.f;
  bool m_Loop = false;
  bool m_Mute = false;
  float m_SpatialBlend = 0.f;
  float m_MinDistance = 1.f;
  float m_MaxDistance = 500.f;
  AudioRolloffMode m_RolloffMode = AudioRolloffMode::Logarithmic;
  int m_Priority = 128;
  bool m_IgnoreListenerPause = false;
  bool m_IgnoreListenerVolume = false;
  bool m_PlayOnAwake = true;
  bool m_BypassEffects = false;
  float m_DopplerLevel = 1.f;
  float m_Spread = 0.f;
  AudioVelocityUpdateMode m_VelocityUpdateMode = AudioVelocityUpdateMode::Auto;

  State m_State = State::Stopped;
  double m_Position = 0.0;     // sample frames
  double m_ScheduledAt = 0.0;  // audio clock seconds
  AudioEngine* m_Audio = nullptr;
  uint32_t m_Voice = 0;        // device voice, 0 when simulated
  bool m_VoicePaused = false;  // the device voice is paused (by Pause or the listener)
};

}  // namespace engine
