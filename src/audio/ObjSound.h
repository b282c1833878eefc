// ObjSound: one sound — a wrapper around an audio source, either one it made itself (managed: it
// owns the scene object and the source) or one that already exists in the scene (unmanaged).
//
// Held by shared pointer: the Sound manager keeps it in its type's list; callers may keep one
// past its removal, after which every operation does nothing (the source reference is cleared).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "audio/ResAudioClip.h"
#include "audio/SoundDefine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

class ObjSound {
 public:
  static constexpr int DEFAULT_PRIORITY = 128;

  /// Source initialisation for a new sound: base volume, 2D settings, linear roll-off, the
  /// stored pause/priority; a managed source takes mute and loop from here, an unmanaged sound
  /// takes them from its source; then pitch and distances go to the source.
  void InitSource(engine::GameObject* object, engine::AudioSource* source, bool objManaged, bool sourceManaged,
                  float baseVolume);

  void Play();
  void Stop();
  void Pause();
  /// Plays only if not playing.
  void ContinuePlay();
  void SetCurClip(const engine::AudioClipPtr& clip);
  /// Clears the source's clip.
  void EjectClip();

  bool GetMute() const { return m_Mute; }
  void SetMute(bool v);
  bool GetLoop() const { return m_Loop; }
  void SetLoop(bool v);
  float GetPitch() const { return m_Pitch; }
  void SetPitch(float v);
  int GetPriority() const { return m_Priority; }
  void SetPriority(int v);
  float GetMinDistance() const { return m_MinDistance; }
  void SetMinDistance(float v);
  float GetMaxDistance() const { return m_MaxDistance; }
  void SetMaxDistance(float v);
  bool GetIgnorePauseByGame() const { return m_IgnorePauseByGame; }
  void SetIgnorePauseByGame(bool v);
  // Straight to the source (1, 0 and Linear without one).
  float GetVolume() const;
  void SetVolume(float v);
  float GetSpatialBlend() const;
  void SetSpatialBlend(float v);
  engine::AudioRolloffMode GetRolloffMode() const;
  void SetRolloffMode(engine::AudioRolloffMode v);
  /// The source's clip (null without a source).
  engine::AudioClipPtr GetClip() const;
  /// Play position in seconds (0 without a source).
  float GetTime() const;
  bool IsPlaying() const;
  /// Moves the sound's object in world space.
  void SetPosition(float x, float y, float z);

  /// No source, or no clip, or — neither looping nor playing — at position 0 or the clip's end.
  /// A paused sound in the middle of its clip is not finished; a looping one never is.
  bool IsFinished() const;
  /// Drops the clip holder, destroys the source (if managed) and the object (if managed),
  /// clears the references.
  void Destroy();

  engine::AudioSource* pAudioSource() const { return m_AudioSource.get(); }
  engine::GameObject* pGameObject() const { return m_SoundGameObject.get(); }

  bool m_IsObjManaged = false;
  bool m_IsSourceManaged = false;
  engine::Ref<engine::GameObject> m_SoundGameObject;
  engine::Ref<engine::AudioSource> m_AudioSource;
  std::shared_ptr<ResAudioClip> m_ResAudioClip;
  ESoundType m_SoundType = ESoundType::UI;
  std::string m_Group;
  bool m_AutoDestroy = false;
  float m_PlayDelaySecond = 0.f;
  bool m_IgnorePauseByGame = true;
  int m_Priority = DEFAULT_PRIORITY;
  bool m_Mute = false;
  bool m_Loop = false;
  float m_Pitch = 1.f;
  float m_MinDistance = 200.f;
  float m_MaxDistance = 500.f;
};
