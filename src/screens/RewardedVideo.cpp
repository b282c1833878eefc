#include "screens/RewardedVideo.h"

#include "service/KXGameGates.h"

namespace screens {
std::function<void(std::function<void(EAdRes)>)> ShowRewardedVideo = [](std::function<void(EAdRes)> cb) {
  KXGameGates::ShowRewardedVideo(std::move(cb));
};
}  // namespace screens
