// GUIAudioPlayer: plays UI sounds on new audio sources added to the listener object, as
// auto-destroyed UI sounds that own their source (removed once finished).
#pragma once

#include "audio/IUIAudioPlayer.h"

class GUIAudioPlayer : public IUIAudioPlayer {
 public:
  /// Null when the audio system has no listener object or the sound can not be made.
  engine::AudioSource* PlaySound(const engine::AudioClipPtr& clip, float volume, float pitch) override;
};
