// ProfileLinks: how the player profile reaches the match, which is built on top of the data
// folder (so the data folder cannot call it directly). The application root sets these at
// start-up; unset, a character change has no ball to dress and a delayed call runs at once.
#pragma once

#include <functional>

struct ProfileLinks {
  /// The match manager's ChangeCharacter(id): dress the player's ball in character `id`.
  static std::function<void(int)> ChangeCharacter;
  /// The match services' DelayDo(seconds, call): run `call` after `seconds` of scaled time.
  static std::function<void(float, std::function<void()>)> DelayDo;
};
