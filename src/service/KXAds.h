// KXAds: the self-promotion ads, as far as the match uses them: the small-window ad shown and
// hidden around the menu, and its click callback. No ad content is part of this build.
#pragma once

#include <functional>

class KXAds {
 public:
  static std::function<void()> m_OnClickAd;
  static void DoInit(int gameId, int spid, int refWidth, int refHeight, bool uploadAdStatus);
  static void ShowSmallWindowsAds() { s_SmallWindowShown = true; }
  static void HideSmallWindowsAds() { s_SmallWindowShown = false; }
  static bool smallWindowShown() { return s_SmallWindowShown; }
  static void Reset();

 private:
  static bool s_SmallWindowShown;
};
