// MatchFlow: the scene flow as the match reaches it. The game states and the scene loader are
// the application's; the application root installs these at start-up. Unset, nothing changes.
#pragma once

#include <functional>
#include <string>

struct MatchFlow {
  /// Change to game state `state` with scene `scene` through the loader.
  static std::function<void(const std::string& state, const std::string& scene, bool dontDelteLoadingPageWhenFinish)>
      ChangeToGameState;
  /// Remove the loading page the loader left up.
  static std::function<void()> DelLoadingPage;
  /// The stage can not be played (its scene lacks what a match needs, a template the match
  /// builds does not build, no stage record): `why` says what, for the one report of it.
  static std::function<void(const std::string& why)> StageFailed;
  /// Reports a failure through StageFailed, or logs it when nothing is installed.
  static void FailStage(const std::string& why);
  static void Reset();
};
