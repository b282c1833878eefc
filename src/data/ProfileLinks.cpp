#include "data/ProfileLinks.h"

std::function<void(int)> ProfileLinks::ChangeCharacter;
std::function<void(float, std::function<void()>)> ProfileLinks::DelayDo;
