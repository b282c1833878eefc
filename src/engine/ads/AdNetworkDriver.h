// AdNetworkDriver: the clock and the main-thread delivery of the desktop ad networks.
//
// Lives on the persistent object "[AdNetworks]", made on first use. Everything the networks
// report (loads, opens, rewards, closes, failures) is scheduled here and delivered from this
// component's Update, on the main thread, in due-time order (ties in the order scheduled), on
// unscaled time — so a slow frame never reorders callbacks and a headless run repeats exactly.
// It also owns the networks' random source (fill chance, the simulated viewer), seeded from the
// engine's seed but separate from the engine's random, so ads never change what the game draws.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <utility>

#include "engine/ads/HouseAdView.h"
#include "engine/core/Component.h"

namespace engine {

class AdNetworkDriver : public Component {
 public:
  /// The driver of the current engine (made on first use); null when no engine runs.
  static AdNetworkDriver* Get();

  /// Runs `fn` on the main thread `delaySeconds` of unscaled time from now (0: next Update).
  void Schedule(double delaySeconds, std::function<void()> fn);
  /// Callbacks waiting.
  size_t pending() const { return m_Queue.size(); }
  double now() const;
  /// Uniform in [0, 1) from the networks' own generator.
  double Draw();

  /// Opens the full-screen house ad (one at a time: false while another is open).
  bool OpenView(HouseAdRequest request);
  HouseAdView* view() const;
  bool viewOpen() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::multimap<std::pair<double, uint64_t>, std::function<void()>> m_Queue;
  uint64_t m_Serial = 0;
  std::mt19937_64 m_Rng;
  Ref<HouseAdView> m_View;
};

}  // namespace engine
