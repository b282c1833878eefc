// UIAudioPlayer: the static front UI widgets call to play a sound, with a repeat guard: the same
// clip asked for again within 0.1 s of unscaled real time is not played. The UI system installs
// a GUIAudioPlayer as the interface; installing one also routes the engine's UI widget sounds
// (AudioEngine::PlayUISound) through this front. Main thread only.
#pragma once

#include <memory>

#include "audio/IUIAudioPlayer.h"

class UIAudioPlayer {
 public:
  static constexpr double REPEAT_GUARD_SECONDS = 0.1;

  static void SetInterface(std::unique_ptr<IUIAudioPlayer> player);
  static void DestroyInterface();
  static IUIAudioPlayer* GetInterface();
  /// Null when the same clip played less than 0.1 s ago, when volume ≤ 0.01, the clip is null or
  /// no interface is installed; the call still counts for the guard.
  static engine::AudioSource* PlaySound(const engine::AudioClipPtr& clip, float volume = 1.f, float pitch = 1.f);
};
