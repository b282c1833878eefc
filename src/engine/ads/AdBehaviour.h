// AdBehaviour: how one of the desktop ad networks behaves, read from the build settings, so a
// tester can make it fail or change its timing with --set:
//
//   ads.<network>.fill            chance 0..1 that a load finds an ad (else "No fill")    1
//   ads.<network>.load_fail       1: every load fails with an error                       0
//   ads.<network>.load_seconds    seconds a load takes                                    1.5
//   ads.<network>.init_fail       1: starting the network fails                           0
//   ads.<network>.show_fail       1: every show fails                                     0
//   ads.<network>.completion      player | completed | skipped | unknown: what a finished
//                                 rewarded video reports (player: what the viewer did)     player
//   ads.<network>.video_seconds   length of a rewarded video                              15
//   ads.<network>.close_seconds   seconds before an interstitial can be closed            3
//   ads.autoviewer                1: a simulated viewer closes every ad (headless runs)    0
//   ads.autoviewer.watch_chance   chance 0..1 that it watches a rewarded video to the end 0.7
//
// <network> is "admob" or "unityads". Values out of range are clamped (logged).
#pragma once

#include <string>

namespace engine {

enum class AdCompletion { Player, Completed, Skipped, Unknown };

struct AdBehaviour {
  double fill = 1.0;
  bool loadFail = false;
  double loadSeconds = 1.5;
  bool initFail = false;
  bool showFail = false;
  AdCompletion completion = AdCompletion::Player;
  double videoSeconds = 15.0;
  double closeSeconds = 3.0;

  /// The behaviour of `network` from the current build settings (defaults without an engine).
  static AdBehaviour For(const std::string& network);
};

struct AutoViewer {
  bool enabled = false;
  double watchChance = 0.7;
  static AutoViewer FromSettings();
};

}  // namespace engine
