/*
 * Wraps one engine audio source and keeps a copy of settings such as mute, loop, pitch and
 * priority. Their setters store the value and forward it if a source exists, so values set earlier
 * are applied by InitSource. Volume, spatial blend and roll-off live only in the source. The two
 * managed flags decide what Destroy removes, after which the empty references turn playback calls
 * into no-ops.
 */
#include "audio/ObjSound.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"

void ObjSound::InitSource(engine::GameObject* object, engine::AudioSource* source, bool objManaged,
                          bool sourceManaged, float baseVolume) {
  m_SoundGameObject = object;
  m_AudioSource = source;
  m_IsObjManaged = objManaged;
  m_IsSourceManaged = sourceManaged;
  // Without a source the references and flags are still recorded, and the stored settings stay as
  // they are.
  if (!source) return;
  source->volume(baseVolume);
  source->playOnAwake(false);
  source->bypassEffects(false);
  source->velocityUpdateMode(engine::AudioVelocityUpdateMode::Auto);
  source->ignoreListenerVolume(false);
  source->dopplerLevel(0.f);
  source->spread(0.f);
  source->rolloffMode(engine::AudioRolloffMode::Linear);
  source->ignoreListenerPause(m_IgnorePauseByGame);
  source->priority(m_Priority);
  if (sourceManaged) {
    source->mute(m_Mute);
    source->loop(m_Loop);
  } else {
    // A source that is not managed keeps its own mute and loop; copying them here makes GetMute
    // and GetLoop agree with it.
    m_Mute = source->mute();
    m_Loop = source->loop();
  }
  source->pitch(m_Pitch);
  source->minDistance(m_MinDistance);
  source->maxDistance(m_MaxDistance);
}

void ObjSound::Play() {
  engine::AudioSource* s = m_AudioSource.get();
  if (!s) return;
  // The delay is in seconds on the audio clock: with the clock at 10.0 and a delay of 0.5 the
  // sound starts at 10.5. Zero or a negative delay plays at once, provided the source is enabled.
  if (m_PlayDelaySecond > 0.f) {
    engine::AudioEngine* audio = engine::AudioEngine::Current();
    s->PlayScheduled((audio ? audio->dspTime() : 0.0) + m_PlayDelaySecond);
  } else if (s->enabled()) {
    s->Play();
  }
}

void ObjSound::Stop() {
  if (auto* s = m_AudioSource.get()) s->Stop();
}

void ObjSound::Pause() {
  if (auto* s = m_AudioSource.get()) s->Pause();
}

void ObjSound::ContinuePlay() {
  if (!IsPlaying()) Play();
}

void ObjSound::SetCurClip(const engine::AudioClipPtr& clip) {
  if (auto* s = m_AudioSource.get()) s->clip(clip);
}

void ObjSound::EjectClip() {
  if (auto* s = m_AudioSource.get()) s->clip(nullptr);
}

void ObjSound::SetMute(bool v) {
  m_Mute = v;
  if (auto* s = m_AudioSource.get()) s->mute(v);
}
void ObjSound::SetLoop(bool v) {
  m_Loop = v;
  if (auto* s = m_AudioSource.get()) s->loop(v);
}
void ObjSound::SetPitch(float v) {
  m_Pitch = v;
  if (auto* s = m_AudioSource.get()) s->pitch(v);
}
void ObjSound::SetPriority(int v) {
  m_Priority = v;
  if (auto* s = m_AudioSource.get()) s->priority(v);
}
void ObjSound::SetMinDistance(float v) {
  m_MinDistance = v;
  if (auto* s = m_AudioSource.get()) s->minDistance(v);
}
void ObjSound::SetMaxDistance(float v) {
  m_MaxDistance = v;
  if (auto* s = m_AudioSource.get()) s->maxDistance(v);
}
void ObjSound::SetIgnorePauseByGame(bool v) {
  m_IgnorePauseByGame = v;
  if (auto* s = m_AudioSource.get()) s->ignoreListenerPause(v);
}

float ObjSound::GetVolume() const {
  auto* s = m_AudioSource.get();
  return s ? s->volume() : 1.f;
}
void ObjSound::SetVolume(float v) {
  if (auto* s = m_AudioSource.get()) s->volume(v);
}
float ObjSound::GetSpatialBlend() const {
  auto* s = m_AudioSource.get();
  return s ? s->spatialBlend() : 0.f;
}
void ObjSound::SetSpatialBlend(float v) {
  if (auto* s = m_AudioSource.get()) s->spatialBlend(v);
}
engine::AudioRolloffMode ObjSound::GetRolloffMode() const {
  auto* s = m_AudioSource.get();
  return s ? s->rolloffMode() : engine::AudioRolloffMode::Linear;
}
void ObjSound::SetRolloffMode(engine::AudioRolloffMode v) {
  if (auto* s = m_AudioSource.get()) s->rolloffMode(v);
}
engine::AudioClipPtr ObjSound::GetClip() const {
  auto* s = m_AudioSource.get();
  return s ? s->clip() : nullptr;
}
float ObjSound::GetTime() const {
  auto* s = m_AudioSource.get();
  return s ? s->time() : 0.f;
}
bool ObjSound::IsPlaying() const {
  auto* s = m_AudioSource.get();
  return s && s->isPlaying();
}

void ObjSound::SetPosition(float x, float y, float z) {
  if (auto* go = m_SoundGameObject.get()) go->transform()->position({x, y, z});
}

bool ObjSound::IsFinished() const {
  auto* s = m_AudioSource.get();
  if (!s || !s->clip()) return true;
  if (s->loop() || s->isPlaying()) return false;
  // Only a source that neither loops nor plays gets here, so the position tells a pause from an
  // end. With a clip of 48000 samples, 20000 means paused midway, while 0 or 48000 means finished.
  // A sound that was never started also sits at 0 and counts as finished.
  const int64_t at = s->timeSamples();
  return at == 0 || at >= s->clip()->samples();
}

void ObjSound::Destroy() {
  m_ResAudioClip.reset();
  // Both pointers are taken up front, since the object branch still needs to know the source. With
  // neither flag set nothing is stopped here, so a caller that wants silence calls Stop first, as
  // BGMusic::DoTerminate does.
  engine::AudioSource* s = m_AudioSource.get();
  engine::GameObject* go = m_SoundGameObject.get();
  if (s && m_IsSourceManaged) {
    s->Stop();  // destruction waits for the frame's end; no sound meanwhile
    s->engine().Destroy(s);
  }
  if (go && m_IsObjManaged) {
    // An unmanaged source on a managed object goes away with that object, so it is silenced here
    // as well.
    if (s && !m_IsSourceManaged) s->Stop();
    go->engine().Destroy(go);
  }
  // Cleared in every case, so a second Destroy finds nothing to do and objects that are not
  // managed stay in the scene untouched.
  m_AudioSource.reset();
  m_SoundGameObject.reset();
}
