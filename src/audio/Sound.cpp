/*
 * Creates sound effects, keeps them in one list per type and sweeps those lists on every update. A
 * request goes through CreateSound, which either builds a new object with an audio source for a
 * named clip or wraps a source that already exists, then registers it, applies the parameters and
 * finally adjusts the pitch. The Play variants start what the Create step returned. DoInitialize
 * has to run before named sounds can be made, because they hang under the parents it builds.
 * Volume, listener and mute state are read through a reference to AudioState, which must outlive
 * this object.
 */
#include "audio/Sound.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kTag = "Sound";

// The local transform is reset after parenting, so the child sits exactly at its parent's
// position, rotation and scale; {1, 0, 0, 0} is the identity rotation with w first.
engine::GameObject* MakeChild(const char* name, engine::GameObject* parent) {
  engine::GameObject* go = parent->engine().CreateGameObject(name, parent->transform());
  go->transform()->localPosition({0.f, 0.f, 0.f});
  go->transform()->localRotation({1.f, 0.f, 0.f, 0.f});
  go->transform()->localScale({1.f, 1.f, 1.f});
  return go;
}

// Guards the list lookups: the type is cast to an array index, so a value outside 0..2 would read
// past mSoundObjectList.
bool ValidType(ESoundType t) {
  const int i = static_cast<int>(t);
  return i >= 0 && i < SoundDefine::TYPE_COUNT;
}
}  // namespace

void Sound::DoInitialize() {
  engine::GameObject* listener = mAudioState.listenerObject.get();
  if (!listener) {
    // Both parents stay null on this path, so named sounds are refused later in CreateSound, while
    // wrapped sources still work.
    engine::Debug::LogError(kTag, "Can't create sound parent!!");
    return;
  }
  mGamaSoundParent = MakeChild(GAME_SOUND_PARENT_NAME, listener);
  mUISoundParent = MakeChild(UI_SOUND_PARENT_NAME, listener);
}

void Sound::DoUpdate(float /*deltaTime*/) {
  for (auto& list : mSoundObjectList) {
    // Walks backwards so that erasing an entry shifts only entries already visited; going
    // forwards, the one after an erased sound would be skipped.
    for (size_t i = list.size(); i-- > 0;) {
      // A copy of the pointer, not a reference into the list, keeps the sound alive across the
      // erase.
      SoundPtr s = list[i];
      // A sound without m_AutoDestroy stays listed after it finishes, until its source is gone or
      // DoTerminate runs.
      if (!s->pAudioSource() || (s->m_AutoDestroy && s->IsFinished())) {
        s->Destroy();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

void Sound::DoTerminate() {
  // Sounds go before the parents, since the objects of named sounds are children of those parents.
  for (auto& list : mSoundObjectList) {
    for (auto& s : list) s->Destroy();
    list.clear();
  }
  for (auto* parent : {mGamaSoundParent.get(), mUISoundParent.get()}) {
    if (parent) parent->engine().Destroy(parent);
  }
  mGamaSoundParent.reset();
  mUISoundParent.reset();
}

Sound::SoundPtr Sound::PlayGameSound(const std::string& name) {
  SoundParam param(SoundContent(name, ESoundType::Game));
  param.mAutoDestroy = true;
  return PlaySound(param);
}

Sound::SoundPtr Sound::PlaySound(const SoundParam& param) {
  SoundPtr s = CreateSound(param);
  if (s) s->Play();
  return s;
}

Sound::SoundPtr Sound::CreateSound(const SoundParam& param) {
  SoundPtr sound;
  std::shared_ptr<ResAudioClip> clip;
  bool managed = false;
  if (param.mSoundContent) {
    const SoundContent& content = *param.mSoundContent;
    const std::string path = content.ResPath();
    // The clip is loaded before any object is made, so a missing clip leaves no empty GameObject
    // in the scene.
    clip = ResAudioClip::LoadResAudioClip(path);
    if (!clip) {
      engine::Debug::LogError(kTag, "Can not find sound clip : " + path);
      engine::Debug::LogError(kTag, "Can't not find Game sound: " + content.ToString());
      return nullptr;
    }
    engine::GameObject* parent = content.m_Type == ESoundType::UI     ? mUISoundParent.get()
                                 : content.m_Type == ESoundType::Game ? mGamaSoundParent.get()
                                                                      : nullptr;
    // Null for a Music content, and for UI or Game while the parents do not exist.
    if (!parent) return nullptr;
    engine::GameObject* go = MakeChild(SOUND_OBJ_NAME, parent);
    auto* source = go->AddComponent<engine::AudioSource>();
    sound = std::make_shared<ObjSound>();
    sound->m_SoundType = content.m_Type;
    sound->InitSource(go, source, true, true, mAudioState.soundVolume);
    managed = true;
  } else if (param.mAudioSourceContent) {
    // The content holds only a Ref, so the source is looked up again here and may be gone by now.
    engine::AudioSource* source = param.mAudioSourceContent->m_AudioSource.get();
    if (!source) return nullptr;
    sound = std::make_shared<ObjSound>();
    sound->m_SoundType = param.mAudioSourceContent->m_Type;
    sound->InitSource(source->gameObject(), source, false, false, mAudioState.soundVolume);
  } else {
    return nullptr;
  }
  // Registration comes first, so the sound is already in its list when the pitch step below scans
  // it; that is why the scan has to skip the sound itself.
  RegisterSound(sound);
  ApplyParam(sound, param, managed);
  if (managed) {
    sound->SetCurClip(clip->mAudioClip);
    sound->m_ResAudioClip = clip;
  }
  // Raises the pitch above listed sounds of the same type and group. With others at 1.0 and 1.2
  // and a step of 0.1, the new pitch is 1.3. Finished sounds count too until DoUpdate removes
  // them.
  if (param.mModPitchBySame != 0.f) {
    float highest = 0.f;
    if (ValidType(sound->m_SoundType)) {
      for (const SoundPtr& other : mSoundObjectList[static_cast<size_t>(sound->m_SoundType)]) {
        if (other == sound || other->m_Group != sound->m_Group) continue;
        highest = std::max(highest, other->GetPitch());
      }
    }
    // With no match, highest stays 0 and the pitch set by ApplyParam remains.
    if (highest > 0.f) sound->SetPitch(highest + param.mModPitchBySame);
  }
  return sound;
}

void Sound::RegisterSound(const SoundPtr& sound) {
  if (ValidType(sound->m_SoundType)) {
    auto& list = mSoundObjectList[static_cast<size_t>(sound->m_SoundType)];
    if (std::find(list.begin(), list.end(), sound) == list.end()) list.push_back(sound);
  }
  // Applies the current block state at once, so a sound made while its type is muted starts muted;
  // later changes arrive through SetTypeMute.
  sound->SetMute(mAudioState.IsBlockType(sound->m_SoundType));
}

void Sound::ApplyParam(const SoundPtr& sound, const SoundParam& param, bool managed) {
  // Scales the volume the sound already reports instead of replacing it: mVolume 0.5 on 0.8 sets
  // 0.4.
  sound->SetVolume(param.mVolume * sound->GetVolume());
  // A wrapped source keeps its own loop setting; pitch and distances are overwritten for both
  // kinds.
  if (managed) sound->SetLoop(param.mLoop);
  sound->SetPitch(param.mPitch);
  sound->m_PlayDelaySecond = param.mDelay;
  sound->m_AutoDestroy = param.mAutoDestroy;
  sound->SetMinDistance(param.mMinDistance);
  sound->SetMaxDistance(param.mMaxDistance);
  sound->m_Group = param.mGroup;
}

Sound::SoundPtr Sound::CreateSoundInChildren(engine::GameObject* node, ESoundType type, float volume) {
  if (!node) return nullptr;
  engine::AudioSource* source = node->GetComponent<engine::AudioSource>();
  if (!source) source = node->GetComponentInChildren<engine::AudioSource>(false);
  if (!source) return nullptr;
  SoundParam param(AudioSourceContent(source, type));
  param.mVolume = volume;
  return CreateSound(param);
}

Sound::SoundPtr Sound::PlaySoundInChildren(engine::GameObject* node, ESoundType type, float volume) {
  SoundPtr s = CreateSoundInChildren(node, type, volume);
  if (s) s->Play();
  return s;
}

std::vector<Sound::SoundPtr> Sound::PlaySoundsInChildren(engine::GameObject* node, ESoundType type, float volume) {
  std::vector<SoundPtr> out;
  if (!node) return out;
  for (engine::AudioSource* source : node->GetComponentsInChildren<engine::AudioSource>(true)) {
    SoundParam param(AudioSourceContent(source, type));
    param.mVolume = volume;
    if (SoundPtr s = PlaySound(param)) out.push_back(s);
  }
  return out;
}

void Sound::SetSoundVolumeInChildren(engine::GameObject* node, float volume) {
  if (!node) return;
  for (engine::AudioSource* source : node->GetComponentsInChildren<engine::AudioSource>(true)) {
    // Writes straight to the sources without going through ObjSound, so sources that were never
    // wrapped are covered as well.
    source->volume(mAudioState.soundVolume * volume);
  }
}

void Sound::StopSoundNatural(const SoundPtr& sound) {
  if (sound && sound->IsPlaying()) sound->SetLoop(false);
}

void Sound::SetTypeMute(ESoundType type, bool mute) {
  if (!ValidType(type)) return;
  for (const SoundPtr& s : mSoundObjectList[static_cast<size_t>(type)]) {
    if (s->pAudioSource()) s->SetMute(mute);
  }
}

const std::vector<Sound::SoundPtr>& Sound::GetSoundList(ESoundType type) const {
  // Static, because the function returns a reference that must stay valid after the call.
  static const std::vector<SoundPtr> kEmpty;
  return ValidType(type) ? mSoundObjectList[static_cast<size_t>(type)] : kEmpty;
}
