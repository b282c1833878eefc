// The installed pages and scene flow of the match (MatchPages.h, MatchFlow.h).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "match/MatchFlow.h"
#include "match/MatchPages.h"

std::function<void(const std::string&, const std::string&, bool)> MatchFlow::ChangeToGameState;
std::function<void()> MatchFlow::DelLoadingPage;
std::function<void(const std::string&)> MatchFlow::StageFailed;

namespace {
MatchPages g_NoPages;
// Not owned. Null makes Get fall back to g_NoPages, whose base-class methods show nothing.
MatchPages* g_Pages = nullptr;

// Registered during static initialisation. Once the registry runs the reset, the hooks and pages
// are gone and must be installed again.
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("MatchLinks", [] {
      MatchFlow::Reset();
      MatchPages::Install(nullptr);
    });
  }
} g_RegisterReset;
}  // namespace

MatchPages& MatchPages::Get() { return g_Pages ? *g_Pages : g_NoPages; }

void MatchPages::Install(MatchPages* pages) { g_Pages = pages; }

void MatchFlow::Reset() {
  ChangeToGameState = nullptr;
  DelLoadingPage = nullptr;
  StageFailed = nullptr;
}

// Callers need no check of their own: calling an empty StageFailed would throw
// std::bad_function_call, so the reason goes to the error log instead.
void MatchFlow::FailStage(const std::string& why) {
  if (StageFailed) {
    StageFailed(why);
  } else {
    engine::Debug::LogError("GameMgr", "The stage can not be played: " + why);
  }
}
