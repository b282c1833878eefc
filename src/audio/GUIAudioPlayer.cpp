/*
 * Plays a one-shot UI sound on a fresh source added to the listener object, then hands that source
 * over to the sound's wrapper.
 */
#include "audio/GUIAudioPlayer.h"

#include "audio/AudioSystem.h"

engine::AudioSource* GUIAudioPlayer::PlaySound(const engine::AudioClipPtr& clip, float volume, float pitch) {
  engine::GameObject* listener = AudioSystem::instance().pListenerObject();
  if (!listener) return nullptr;
  auto* source = listener->AddComponent<engine::AudioSource>();
  source->playOnAwake(false);
  source->clip(clip);
  SoundParam param(AudioSourceContent(source, ESoundType::UI));
  param.mLoop = false;
  param.mVolume = volume;
  param.mPitch = pitch;
  param.mAutoDestroy = true;
  auto sound = AudioSystem::instance().pSound().PlaySound(param);
  if (!sound) {
    listener->engine().Destroy(source);
    return nullptr;
  }
  // From here the wrapper's Destroy removes the source; on failure above it had no owner and was
  // destroyed directly.
  sound->m_IsSourceManaged = true;
  return source;
}
