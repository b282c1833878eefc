/*
 * Keeps the single installed video provider and falls back to a base-class object, which answers
 * no to each query, when there is none.
 */
#include "screens/RewardedVideo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Debug;

namespace {
RewardedVideo g_None;
RewardedVideo* g_Installed = nullptr;

struct RegisterReset {
  RegisterReset() {
    // A registry reset drops the pointer, which isn't owned here.
    engine::ResetRegistry::Register("RewardedVideo", [] { g_Installed = nullptr; });
  }
} g_RegisterReset;
}  // namespace

RewardedVideo& RewardedVideo::Get() { return g_Installed ? *g_Installed : g_None; }

RewardedVideo* RewardedVideo::Install(RewardedVideo* videos) {
  // Handing back the previous provider lets a caller reinstall it later.
  RewardedVideo* before = g_Installed;
  g_Installed = videos;
  return before;
}

void RewardedVideo::Show(std::function<void(EAdRes)> onFinish) {
  Debug::LogWarning("RewardedVideo", "No rewarded videos are installed; the video fails");
  if (onFinish) onFinish(EAdRes::Failed);
}
