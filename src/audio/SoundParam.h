// SoundParam: the request record for creating a sound.
#pragma once

#include <optional>
#include <string>

#include "audio/SoundContent.h"

class SoundParam {
 public:
  SoundParam() = default;
  /// A new, managed sound by name.
  explicit SoundParam(SoundContent content) : mSoundContent(std::move(content)) {}
  /// An existing source to wrap.
  explicit SoundParam(AudioSourceContent content) : mAudioSourceContent(std::move(content)) {}

  std::optional<SoundContent> mSoundContent;
  std::optional<AudioSourceContent> mAudioSourceContent;  // used only without mSoundContent
  float mVolume = 1.f;          // multiplier on the source's volume
  bool mLoop = false;           // managed sounds only
  float mPitch = 1.f;
  float mDelay = 0.f;           // seconds before playing
  bool mAutoDestroy = false;    // remove the sound once finished
  std::string mGroup;           // group for pitch stacking
  float mModPitchBySame = 0.f;  // pitch step over the highest pitch of the group (0: off)
  float mMinDistance = 1.f;
  float mMaxDistance = 500.f;
};
