// AudioSystem: the root of all sound in the game. Owns the persistent listener object
// "Sys_AudioListener", the sound-effect manager (Sound) and the background music (BGMusic), and
// the block set that mutes whole sound types (the profile's sound and music switches).
//
// A lazily created single instance. The application root calls DoInit once at start-up and
// DoUpdate(unscaledDeltaTime) every frame. Main thread only (creation is locked).
#pragma once

#include <memory>
#include <mutex>

#include "audio/AudioState.h"
#include "audio/BGMusic.h"
#include "audio/Sound.h"
#include "audio/SoundDefine.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"

class AudioSystem {
 public:
  static constexpr const char* AUDIO_LISTEN_NAME = "Sys_AudioListener";

  /// The single instance, created on first use.
  static AudioSystem& instance();
  static bool isInstanceExist();

  AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Builds the listener object (kept across scene changes), then the sound parents, then the
  /// music player. Logs an error and does nothing without a running engine.
  void DoInit();
  /// Per frame, with the unscaled step: listener follow, sound clean-up, music fade.
  void DoUpdate(float deltaTime);
  /// Music, sounds, then the listener object; clears the follow target.
  void DoTerminate();

  /// Sound switch: clears (on) or sets (off) the UI and then the Game bit, each only if it
  /// changes, muting or unmuting that type's sounds.
  void SetSoundOn(bool on);
  /// Music switch: the Music bit, only if it changes.
  void SetMusicOn(bool on);
  /// Stores the whole set; mutes/unmutes each type whose bit changed.
  void SetBlock(ESoundBlockType block);
  /// Whether the type's bit is set (never for a type outside 0..2).
  bool IsBlockType(ESoundType type) const;
  /// Mutes or unmutes one type's sounds without touching the block set.
  void UpdateListenerBlock(ESoundType type, bool block);

  /// The listener follows `target` (its world position and rotation, copied at once and then
  /// every DoUpdate).
  void AttachListener(engine::Transform* target);
  /// Stops following; the listener returns to the world origin (rotation unchanged).
  void DetachListener();
  /// Global listener volume 0..1.
  void SetVolume(float v);
  /// Global listener pause.
  void Pause(bool p);
  /// Global volume 1 with focus, 0 without.
  void DoFocusChanged(bool focus);

  Sound& pSound() { return *m_Sound; }
  BGMusic& pBGMusic() { return *m_BGMusic; }
  float pMusicVolume() const { return m_State.musicVolume; }
  float pSoundVolume() const { return m_State.soundVolume; }
  engine::GameObject* pListenerObject() const { return m_State.listenerObject.get(); }
  engine::AudioListener* pAudioListener() const { return m_AudioListener.get(); }
  ESoundBlockType pBlockType() const { return m_State.blockType; }

 private:
  void SetBit(ESoundType type, bool blocked);

  engine::Ref<engine::Transform> m_AudioListenerTransform;
  engine::Ref<engine::AudioListener> m_AudioListener;
  engine::Ref<engine::Transform> m_FollowObject;
  AudioState m_State;  // the listener object, volumes and block set Sound and BGMusic read
  std::unique_ptr<Sound> m_Sound;
  std::unique_ptr<BGMusic> m_BGMusic;

  static std::unique_ptr<AudioSystem> s_Instance;
  static std::mutex mSyncRoot;
};
