// UIPBlankRoot: the page behind every other page; the in-match overlays are its children.
#pragma once

#include "ui/UISystem.h"

class UIPBlankRoot : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPBlankRoot";
  /// The page's root object (made with the page on first use).
  static engine::Transform* RootTransform();
};
