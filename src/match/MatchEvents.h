// MatchEvents: what happens in a match, as named events with fields, for observers such as
// the balancing event log. Observers only read: emitting never changes play, and with no
// observer installed nothing is built.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class MatchEvents {
 public:
  using Sink = std::function<void(const std::string& ev, const nlohmann::json& fields)>;

  /// Installs the observer (empty: none). Main thread only.
  static void SetSink(Sink sink);
  static bool enabled();
  /// Passes one event to the observer, if any.
  static void Emit(const std::string& ev, const nlohmann::json& fields);
  /// Observer of the start of a stage set-up (before its ground props), so events can be
  /// numbered by match. Empty: none.
  static void SetMatchSetupSink(std::function<void()> sink);
  static void BeginMatchSetup();
};
