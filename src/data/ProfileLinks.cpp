/*
 * Holds four class-wide callbacks, empty until someone assigns them, and one reset that empties
 * all four again.
 */
#include "data/ProfileLinks.h"

std::function<void(int)> ProfileLinks::ChangeCharacter;
std::function<void(float, std::function<void()>)> ProfileLinks::DelayDo;
std::function<void(bool)> ProfileLinks::SetMusicOn;
std::function<void(bool)> ProfileLinks::SetSoundOn;

void ProfileLinks::Reset() {
  ChangeCharacter = nullptr;
  DelayDo = nullptr;
  SetMusicOn = nullptr;
  SetSoundOn = nullptr;
}
