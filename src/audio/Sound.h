// Sound: the sound-effect manager. Plays sounds by name from the type's resource folder, wraps
// audio sources that already exist in the scene, keeps every sound in its type's list (so whole
// types can be muted) and removes finished auto-destroy sounds every frame. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioState.h"
#include "audio/ObjSound.h"
#include "audio/SoundParam.h"
#include "engine/core/GameObject.h"

class Sound {
 public:
  static constexpr const char* SOUND_OBJ_NAME = "ObjSound";
  static constexpr const char* GAME_SOUND_PARENT_NAME = "Sys_GameSoundParent";
  static constexpr const char* UI_SOUND_PARENT_NAME = "Sys_GUISoundParent";

  using SoundPtr = std::shared_ptr<ObjSound>;

  /// Reads the listener, the sound volume and the block set from `state` (the audio root's).
  explicit Sound(const AudioState& state) : mAudioState(state) {}

  /// Builds the two sound parents under the listener object ("Can't create sound parent!!"
  /// when it is missing).
  void DoInitialize();
  /// Clean-up pass over the UI, Game and Music lists.
  void DoUpdate(float deltaTime);
  /// Destroys every sound, empties the lists and destroys both parents.
  void DoTerminate();

  /// A Game sound by name, auto-destroyed once finished; null when it can not be made.
  SoundPtr PlayGameSound(const std::string& name);
  /// CreateSound, then plays it if made.
  SoundPtr PlaySound(const SoundParam& param);
  /// Creates and registers a sound without playing it; null (logged when the clip is missing,
  /// silent for a Music content or a missing source).
  SoundPtr CreateSound(const SoundParam& param);

  /// Wraps the source on `node`, or else the first one among its active children.
  SoundPtr CreateSoundInChildren(engine::GameObject* node, ESoundType type, float volume = 1.f);
  SoundPtr PlaySoundInChildren(engine::GameObject* node, ESoundType type, float volume = 1.f);
  /// Wraps and plays every source under `node`, inactive ones included.
  std::vector<SoundPtr> PlaySoundsInChildren(engine::GameObject* node, ESoundType type, float volume = 1.f);
  /// Sets every source under `node` (inactive ones included) to the base sound volume × volume.
  void SetSoundVolumeInChildren(engine::GameObject* node, float volume);
  /// If playing, switches looping off so the sound ends after its current pass.
  void StopSoundNatural(const SoundPtr& sound);

  /// Mutes or unmutes every sound of the type that still has a source.
  void SetTypeMute(ESoundType type, bool mute);
  /// The list of a type (empty for a type outside the enumeration).
  const std::vector<SoundPtr>& GetSoundList(ESoundType type) const;

  engine::GameObject* pGameSoundParent() const { return mGamaSoundParent.get(); }
  engine::GameObject* pUISoundParent() const { return mUISoundParent.get(); }

 private:
  void RegisterSound(const SoundPtr& sound);
  void ApplyParam(const SoundPtr& sound, const SoundParam& param, bool managed);

  const AudioState& mAudioState;
  engine::Ref<engine::GameObject> mGamaSoundParent;
  engine::Ref<engine::GameObject> mUISoundParent;
  std::array<std::vector<SoundPtr>, SoundDefine::TYPE_COUNT> mSoundObjectList;
};
