/*
 * Keeps two optional observers in function-local statics and forwards match events and set-up
 * notices to them; while a slot is empty, its call does nothing.
 */
#include "match/MatchEvents.h"

namespace {
// Built on first use, so installing a sink does not depend on static initialisation order.
MatchEvents::Sink& SinkSlot() {
  static MatchEvents::Sink sink;
  return sink;
}
}  // namespace

void MatchEvents::SetSink(Sink sink) { SinkSlot() = std::move(sink); }
bool MatchEvents::enabled() { return static_cast<bool>(SinkSlot()); }
void MatchEvents::Emit(const std::string& ev, const nlohmann::json& fields) {
  if (auto& s = SinkSlot()) s(ev, fields);
}

namespace {
std::function<void()>& SetupSlot() {
  static std::function<void()> sink;
  return sink;
}
}  // namespace

void MatchEvents::SetMatchSetupSink(std::function<void()> sink) { SetupSlot() = std::move(sink); }
void MatchEvents::BeginMatchSetup() {
  if (auto& s = SetupSlot()) s();
}
