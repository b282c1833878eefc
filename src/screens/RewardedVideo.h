// RewardedVideo: how the result and chest pages ask for a rewarded video — the game service by
// default; a test puts a double here to answer at once with an outcome of its choice.
#pragma once

#include <functional>

#include "service/EAdRes.h"

namespace screens {
extern std::function<void(std::function<void(EAdRes)>)> ShowRewardedVideo;
}  // namespace screens
