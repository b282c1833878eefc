// ServiceRewardedVideo: the pages' rewarded videos as the game service gives them — ready when
// its switch allows the button and a network has one loaded, offered when the switch allows it,
// the chest by the service's odds, and shown through the ad manager.
#pragma once

#include "screens/RewardedVideo.h"

class ServiceRewardedVideo : public RewardedVideo {
 public:
  bool IsReady() override;
  bool IsOffered() override;
  bool CanShowChestAfterGame() override;
  void Show(std::function<void(EAdRes)> onFinish) override;
};
