/*
 * Runs a source's play state and works out its loudness. Play, PlayScheduled and UnPause can lead
 * to StartNow, which sets state and position and asks the engine for a voice; Stop and Detach
 * reset both. The link m_Audio is made on demand by Audio and may stay null, so its users check
 * it. State, position and voice are shared with AudioEngine, a friend class.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "AudioSource";

// std::clamp lets NaN through, so the setters replace non-finite input first: a NaN volume becomes
// 1.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

AudioSource::~AudioSource() { Detach(); }

AudioEngine* AudioSource::Audio() {
  if (!m_Audio) {
    if (AudioEngine* a = engine().system<AudioEngine>()) a->Register(this);
  }
  return m_Audio;
}

void AudioSource::Detach() {
  if (m_Audio) m_Audio->Unregister(this);
  m_State = State::Stopped;
  m_Position = 0.0;
}

void AudioSource::clip(AudioClipPtr value) {
  if (value == m_Clip) return;
  Stop();
  m_Clip = std::move(value);
}

void AudioSource::volume(float v) { m_Volume = std::clamp(Finite(v, 1.f), 0.f, 1.f); }
void AudioSource::spatialBlend(float v) { m_SpatialBlend = std::clamp(Finite(v, 0.f), 0.f, 1.f); }
void AudioSource::minDistance(float v) { m_MinDistance = std::max(0.f, Finite(v, 1.f)); }
void AudioSource::maxDistance(float v) { m_MaxDistance = std::max(0.f, Finite(v, 500.f)); }
void AudioSource::priority(int v) { m_Priority = std::clamp(v, 0, 256); }

void AudioSource::StartNow(double offsetFrames) {
  AudioEngine* audio = m_Audio;
  if (audio) audio->ReleaseVoice(*this);
  const double length = static_cast<double>(m_Clip->samples());
  if (offsetFrames >= length) {
    if (!m_Loop) {  // started so late that the whole clip is already over
      m_State = State::Stopped;
      m_Position = 0.0;
      return;
    }
    // In a looping clip of 1000 frames, an offset of 2500 starts at frame 500.
    offsetFrames = std::fmod(offsetFrames, length);
  }
  m_State = State::Playing;
  m_Position = std::max(0.0, offsetFrames);
  if (audio) audio->StartVoice(*this, m_Position);
}

void AudioSource::Play() {
  if (!m_Clip) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(kTag, "Can not play a disabled audio source: " + objectName());
    return;
  }
  if (!Audio()) {
    static bool warned = false;
    if (!warned) Debug::LogWarning(kTag, "No audio engine: sounds are not played");
    warned = true;
    return;
  }
  // Only a stopped source keeps a position set through timeSamples; a playing, paused or scheduled
  // one restarts at 0.
  StartNow(m_State == State::Stopped ? m_Position : 0.0);
}

void AudioSource::PlayScheduled(double dspTime) {
  if (!m_Clip) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(kTag, "Can not play a disabled audio source: " + objectName());
    return;
  }
  AudioEngine* audio = Audio();
  if (!audio) return Play();
  const double now = audio->dspTime();
  if (!std::isfinite(dspTime) || dspTime <= now) {
    StartNow(0.0);
    return;
  }
  audio->ReleaseVoice(*this);
  m_State = State::Scheduled;
  m_ScheduledAt = dspTime;
  m_Position = 0.0;
}

void AudioSource::Stop() {
  if (m_Audio) m_Audio->ReleaseVoice(*this);
  m_State = State::Stopped;
  m_Position = 0.0;
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  m_State = State::Paused;
  if (m_Audio) m_Audio->PauseVoice(*this, true);
}

void AudioSource::UnPause() {
  if (m_State != State::Paused || !m_Clip) return;
  if (m_Voice && m_Audio) {
    m_State = State::Playing;
    // A kept voice goes on from where it was, yet stays paused while the listener's pause applies
    // to this source.
    m_Audio->PauseVoice(*this, m_Audio->listenerPause() && !m_IgnoreListenerPause);
  } else {
    StartNow(m_Position);
  }
}

int64_t AudioSource::timeSamples() const { return static_cast<int64_t>(m_Position); }

void AudioSource::timeSamples(int64_t frames) {
  if (!m_Clip) return;
  // With 1000 frames, a request for 5000 gives 999. The inner max keeps the upper bound at 0 for
  // an empty clip, since std::clamp needs low <= high.
  m_Position = static_cast<double>(std::clamp<int64_t>(frames, 0, std::max<int64_t>(0, m_Clip->samples() - 1)));
  if (m_Audio) m_Audio->SeekVoice(*this, static_cast<int64_t>(m_Position));
}

float AudioSource::time() const {
  return m_Clip ? static_cast<float>(m_Position / m_Clip->frequency()) : 0.f;
}

float AudioSource::EffectiveGain() const {
  if (m_Mute) return 0.f;
  float gain = m_Volume;
  // A const method can not register the source, so an unregistered one uses the current engine.
  AudioEngine* audio = m_Audio ? m_Audio : AudioEngine::Current();
  if (audio && !m_IgnoreListenerVolume) gain *= audio->listenerVolume();
  if (m_SpatialBlend > 0.f && gameObject()) {
    Vector3 ears{0.f};
    if (audio && audio->listener()) ears = audio->listener()->transform()->position();
    const float d = math::Distance(transform()->position(), ears);
    float att = 1.f;
    if (m_RolloffMode == AudioRolloffMode::Linear) {
      // An empty range would divide by zero, so it becomes a step at minDistance. With 1 and 5, a
      // distance of 2 gives 1 - 1/4 = 0.75.
      if (m_MaxDistance <= m_MinDistance) att = d <= m_MinDistance ? 1.f : 0.f;
      else att = 1.f - math::Clamp01((d - m_MinDistance) / (m_MaxDistance - m_MinDistance));
    } else {
      // With minDistance 1, a distance of 4 gives 0.25, which a spatialBlend of 0.5 turns into a
      // factor of 0.625 below.
      att = d <= m_MinDistance ? 1.f : (d >= m_MaxDistance ? 0.f : m_MinDistance / d);
    }
    gain *= math::Lerp(1.f, att, m_SpatialBlend);
  }
  return gain;
}

void AudioSource::Awake() { Audio(); }

void AudioSource::OnEnable() {
  // Runs at each enabling, so a playOnAwake source starts again after OnDisable has stopped it.
  if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Detach(); }

}  // namespace engine
