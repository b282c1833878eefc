/*
 * Turns the current build settings into plain structs that the simulated ads act on. Each call
 * reads the settings afresh and returns a copy, so a caller keeps what it read even if the
 * settings change later. The struct's own member values serve as the defaults, both for absent
 * keys and when there are no settings at all.
 */
#include "engine/ads/AdBehaviour.h"

#include <algorithm>

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

double Clamped(const BuildSettings* s, const std::string& name, double def, double lo, double hi) {
  if (!s) return def;
  const double v = s->GetFloat(name, def);
  // This test only decides on the warning; the clamp below limits the value. A fill of 1.5 in 0..1
  // is logged and returned as 1.0.
  if (v < lo || v > hi) {
    Debug::LogWarning("AdNetwork", name + " = " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                                       std::to_string(hi) + "; clamped");
  }
  return std::clamp(v, lo, hi);
}

}  // namespace

AdBehaviour AdBehaviour::For(const std::string& network) {
  AdBehaviour b;
  const BuildSettings* s = BuildSettings::Current();
  if (!s) return b;
  const std::string p = "ads." + network + ".";
  b.fill = Clamped(s, p + "fill", b.fill, 0.0, 1.0);
  b.loadFail = s->GetBool(p + "load_fail", b.loadFail);
  b.loadSeconds = Clamped(s, p + "load_seconds", b.loadSeconds, 0.0, 600.0);
  b.initFail = s->GetBool(p + "init_fail", b.initFail);
  b.showFail = s->GetBool(p + "show_fail", b.showFail);
  b.videoSeconds = Clamped(s, p + "video_seconds", b.videoSeconds, 1.0, 600.0);
  b.closeSeconds = Clamped(s, p + "close_seconds", b.closeSeconds, 0.0, 600.0);
  const std::string c = s->GetString(p + "completion", "player");
  // The match is exact and case-sensitive: "Completed" gets the warning and leaves the default,
  // Player.
  if (c == "completed") b.completion = AdCompletion::Completed;
  else if (c == "skipped") b.completion = AdCompletion::Skipped;
  else if (c == "unknown") b.completion = AdCompletion::Unknown;
  else if (c != "player") Debug::LogWarning("AdNetwork", p + "completion \"" + c + "\" is not player, completed, skipped or unknown; player");
  return b;
}

AutoViewer AutoViewer::FromSettings() {
  AutoViewer v;
  const BuildSettings* s = BuildSettings::Current();
  if (!s) return v;
  v.enabled = s->GetBool("ads.autoviewer", false);
  v.watchChance = Clamped(s, "ads.autoviewer.watch_chance", v.watchChance, 0.0, 1.0);
  return v;
}

}  // namespace engine
