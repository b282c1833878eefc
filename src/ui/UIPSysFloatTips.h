// UIPSysFloatTips: one floating tip — a small system page with its text at the child "Text",
// sized to the text by the content size fitter on its root, moved up by its "TweenMove" position
// tween (played by the "Move" sequence) when newer tips arrive, and hidden by its hide sequence.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "ui/UIPageCore.h"

#include "engine/ui/Text.h"

class UIPSysFloatTips : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPSysFloatTips";
  void SetText(const std::string& text);
  std::string pText() const;
  /// Slides the tip so it sits on top of `pagePre` (the newer tip under it); returns the new
  /// top as `lastTop` for the next older tip. Tip number 1 (the newest) stays where it is.
  float AnimMove(int index, float lastTop, UIPSysFloatTips* pagePre);
  /// Calls `callback` after `frames` end-of-frame waits (at least one).
  void InvokeNextFrame(std::function<void()> callback, int frames);

 protected:
  void OnCreateChild() override;
  void OnShow() override;

 private:
  engine::Ref<engine::Text> mTxtContent;
};
