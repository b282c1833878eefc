// ProfileLinks: how the player profile reaches the match and the audio, which are built on top
// of the data folder (so it cannot call them directly). The application root sets these at
// start-up to GameMgr::instance->ChangeCharacter, GameConfig::instance->DelayDo and
// AudioSystem::instance().SetMusicOn / SetSoundOn. Unset, a character change has no ball to
// dress, a delayed call runs at once and the audio switches are not passed on.
#pragma once

#include <functional>

struct ProfileLinks {
  /// The match manager's ChangeCharacter(id): dress the player's ball in character `id`.
  static std::function<void(int)> ChangeCharacter;
  /// The match services' DelayDo(seconds, call): run `call` after `seconds` of scaled time.
  static std::function<void(float, std::function<void()>)> DelayDo;
  /// The audio root's SetMusicOn(on) / SetSoundOn(on).
  static std::function<void(bool)> SetMusicOn;
  static std::function<void(bool)> SetSoundOn;
  /// Clears every link (the reset of a fresh game does this too, once the profile exists).
  static void Reset();
};
