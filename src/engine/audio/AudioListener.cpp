/*
 * Forwards volume and pause to the values AudioEngine holds for the whole game, and tells it which
 * listener is in use. Without an audio engine, volume reads 1, pause reads false and writes are
 * dropped.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"

namespace engine {

float AudioListener::volume() {
  AudioEngine* a = AudioEngine::Current();
  return a ? a->listenerVolume() : 1.f;
}

void AudioListener::volume(float v) {
  if (AudioEngine* a = AudioEngine::Current()) a->listenerVolume(v);
}

bool AudioListener::pause() {
  AudioEngine* a = AudioEngine::Current();
  return a && a->listenerPause();
}

void AudioListener::pause(bool p) {
  if (AudioEngine* a = AudioEngine::Current()) a->listenerPause(p);
}

void AudioListener::Awake() {
  if (AudioEngine* a = engine().system<AudioEngine>()) a->SetListener(this);
}

void AudioListener::OnDestroy() {
  if (AudioEngine* a = engine().system<AudioEngine>()) a->ClearListener(this);
}

// Covers a listener deleted without OnDestroy. The current engine may be gone by now, hence the
// null check; after OnDestroy, ClearListener finds another pointer and does nothing.
AudioListener::~AudioListener() {
  Engine* e = Engine::Current();
  if (AudioEngine* a = e ? e->system<AudioEngine>() : nullptr) a->ClearListener(this);
}

}  // namespace engine
