// VideoDouble: rewarded videos for tests, in place of the ad networks. It is ready, offered and
// offers chests as the test sets it; each video it shows answers the next outcome of its list
// (Success once the list is empty), at once, as the ad manager does when no video can start.
//
//   VideoDouble videos;
//   m_VideosAtBoot = &videos;             // MatchFixture installs it as the game boots
//   videos.m_Outcomes = {EAdRes::Failed};  // the first video fails, the next ones succeed
#pragma once

#include <deque>
#include <functional>

#include "screens/RewardedVideo.h"

class VideoDouble : public RewardedVideo {
 public:
  ~VideoDouble() override {
    if (&RewardedVideo::Get() == this) RewardedVideo::Install(nullptr);
  }

  bool IsReady() override { return m_Ready; }
  bool IsOffered() override { return m_Offered; }
  bool CanShowChestAfterGame() override {
    if (!m_Ready || m_ChestOffers <= 0) return false;
    --m_ChestOffers;
    return true;
  }
  void Show(std::function<void(EAdRes)> onFinish) override {
    ++m_Shown;
    EAdRes res = EAdRes::Success;
    if (!m_Outcomes.empty()) {
      res = m_Outcomes.front();
      m_Outcomes.pop_front();
    }
    if (onFinish) onFinish(res);
  }

  bool m_Ready = true;
  bool m_Offered = true;
  /// How many of the coming wins offer the chest.
  int m_ChestOffers = 0;
  std::deque<EAdRes> m_Outcomes;
  /// Videos shown so far.
  int m_Shown = 0;
};
