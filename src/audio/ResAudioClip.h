// ResAudioClip: holder of one loaded audio clip, kept alive by the sound that plays it.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

class ResAudioClip {
 public:
  /// Loads a clip by resource path ("Audio/Game/Wow"); a new holder, or null when the resource
  /// does not exist or is not a readable sound. Clips are not cached here: every call loads
  /// (the engine shares a clip that is still alive).
  static std::shared_ptr<ResAudioClip> LoadResAudioClip(const std::string& resPath);

  explicit ResAudioClip(engine::AudioClipPtr clip) : mAudioClip(std::move(clip)) {}

  engine::AudioClipPtr mAudioClip;
};
