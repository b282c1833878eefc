#include "service/AdsMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

bool AdsMgr::s_Inited = false;
AdsMgr::OnAdShowCB AdsMgr::s_OnAdShow;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("AdsMgr", [] { AdsMgr::Reset(); });
  }
} g_RegisterReset;
}  // namespace

void AdsMgr::DoInit(OnAdShowCB onAdShow) { s_OnAdShow = std::move(onAdShow); }

void AdsMgr::InitSDK(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&) {
  s_Inited = true;
  engine::Debug::Log("AdsMgr", "Ad networks started (none is part of this build)");
}

bool AdsMgr::ShowInterstitialAd(std::function<void()>) { return false; }

void AdsMgr::Reset() {
  s_Inited = false;
  s_OnAdShow = nullptr;
}
