// IUIAudioPlayer: what UI widgets play their click and hover sounds through.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class IUIAudioPlayer {
 public:
  virtual ~IUIAudioPlayer() = default;
  /// Plays `clip` once; returns the source that plays it, or null.
  virtual engine::AudioSource* PlaySound(const engine::AudioClipPtr& clip, float volume, float pitch) = 0;
};
