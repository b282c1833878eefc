#include "service/KXAds.h"

#include "engine/core/Engine.h"

std::function<void()> KXAds::m_OnClickAd;
bool KXAds::s_SmallWindowShown = false;

namespace {
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("KXAds", [] { KXAds::Reset(); });
  }
} g_RegisterReset;
}  // namespace

void KXAds::DoInit(int, int, int, int, bool) { s_SmallWindowShown = false; }

void KXAds::Reset() {
  m_OnClickAd = nullptr;
  s_SmallWindowShown = false;
}
