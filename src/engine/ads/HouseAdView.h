// HouseAdView: the full-screen ad page the desktop ad networks show — a promotion clip of one of
// the studio's other games over a dark backdrop that swallows every click meant for the game.
//
// Rewarded: a countdown ("Reward in 12 s") runs over the clip's time; the button reads "Skip"
// and closes early, and once the countdown ends the reward is reported and it reads "Close".
// Interstitial: the close button appears after a few seconds ("Close in 2 s" until then).
// The clip is taken from the streaming-assets folder (setting ads.house_videos, names split by
// ';'); without one a plain panel shows. With the simulated viewer (ads.autoviewer) the view
// closes itself: a rewarded video is watched to the end or skipped after a drawn time.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Text;
class Button;
class VideoPlayer;

struct HouseAdRequest {
  bool rewarded = false;
  double videoSeconds = 15;  ///< rewarded: time until the reward
  double closeSeconds = 3;   ///< interstitial: time until the close button appears
  std::function<void()> onReward;            ///< the rewarded countdown ran out
  std::function<void()> onClick;             ///< the ad itself was clicked
  std::function<void(bool watched)> onClose; ///< the page closed; watched: the countdown had ended
};

class HouseAdView : public Component {
 public:
  static constexpr int kSortingOrder = 32000;

  /// Builds the page under `parent` and starts it.
  static HouseAdView* Open(GameObject* parent, HouseAdRequest request);

  /// The close button's action (also used by the simulated viewer). Ignored while hidden.
  void PressClose();
  /// The ad area's action.
  void PressAd();
  bool closeVisible() const;
  bool rewardGiven() const { return m_RewardGiven; }
  bool closed() const { return m_Closed; }
  double elapsed() const { return m_Elapsed; }
  std::string countdownText() const;
  const HouseAdRequest& request() const { return m_Request; }
  /// Seconds after which the simulated viewer closes the page (negative: it does not).
  double autoCloseAt() const { return m_AutoCloseAt; }

  void Update() override;

 private:
  void Build();
  void Refresh();

  HouseAdRequest m_Request;
  double m_Elapsed = 0;
  bool m_RewardGiven = false;
  bool m_Closed = false;
  double m_AutoCloseAt = -1;
  Text* m_Countdown = nullptr;
  Text* m_CloseLabel = nullptr;
  GameObject* m_CloseButton = nullptr;
  VideoPlayer* m_Video = nullptr;
};

}  // namespace engine
