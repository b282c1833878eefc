// UIPBlankRootFront: an empty full-screen page in front of the other pages, the parent of the
// coins that fly over them (the chest prize, the coins flying into the main page's counter).
#pragma once

#include "ui/UISystem.h"

class UIPBlankRootFront : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPBlankRootFront";
  /// The live page, made and shown when there is none (first use, or its object was destroyed).
  static UIPBlankRootFront* instance();
  /// The page's root object, or null without a UI.
  static engine::Transform* RootTransform();
};
