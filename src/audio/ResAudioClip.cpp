/*
 * Wraps a clip from the engine in a shared holder, or returns null.
 */
#include "audio/ResAudioClip.h"

std::shared_ptr<ResAudioClip> ResAudioClip::LoadResAudioClip(const std::string& resPath) {
  engine::AudioClipPtr clip = engine::LoadAudioClip(resPath);
  if (!clip) return nullptr;
  return std::make_shared<ResAudioClip>(std::move(clip));
}
