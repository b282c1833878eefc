// RewardedVideo: the pages' one way to the rewarded videos. Every page asks it whether a video is
// ready (the buttons that need one show only then), whether videos are offered at all (the shop
// lists its video characters only then), whether a chest is offered after a win (it is opened by a
// video), and shows its videos through it.
//
// The application root installs the game service's answers at start-up. Until something is
// installed no video is ready, none is offered, and a request answers Failed at once.
#pragma once

#include <functional>

#include "service/EAdRes.h"

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  /// The installed videos, or ones that are never ready.
  static RewardedVideo& Get();
  /// Installs `videos` (not owned; it must outlive its installation; null uninstalls) and
  /// returns what was installed before (null for none).
  static RewardedVideo* Install(RewardedVideo* videos);

  /// A video can be shown now.
  virtual bool IsReady() { return false; }
  /// Rewarded videos are offered at all (the service's switch), ready or not.
  virtual bool IsOffered() { return false; }
  /// A chest, opened by a video, is offered after this win (may draw a random number).
  virtual bool CanShowChestAfterGame() { return false; }
  /// Shows a video; `onFinish` gets its outcome (anything but Success is a failure).
  virtual void Show(std::function<void(EAdRes)> onFinish);
};
