#include "app/ServiceRewardedVideo.h"

#include "data/CharacterConfigMgr.h"
#include "service/KXGameGates.h"

bool ServiceRewardedVideo::IsReady() { return KXGameGates::isRewardedAdReady(); }

// The service sets this from its switch values when they arrive (and clears it on reset).
bool ServiceRewardedVideo::IsOffered() { return CharacterConfigMgr::videosOffered(); }

bool ServiceRewardedVideo::CanShowChestAfterGame() { return KXGameGates::CanShowChestAfterGame(); }

void ServiceRewardedVideo::Show(std::function<void(EAdRes)> onFinish) {
  KXGameGates::ShowRewardedVideo(std::move(onFinish));
}
