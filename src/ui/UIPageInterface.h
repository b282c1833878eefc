// UIPageInterface: the settings component on the root of every page template — its stage and
// layer (the sort keys), always-on-top, where it goes when shown, whether pointers pass through,
// whether it is modal and how dark its modal background is. Set on the template, not in code.
#pragma once

#include "engine/core/Engine.h"
#include "ui/UIDefine.h"

class UIPageInterface : public engine::Component {
 public:
  EPageMode mPageMode = EPageMode::Camera2D;
  EPageStage mPageStage = EPageStage::Normal;
  EPageLayer mPageLayer = EPageLayer::Normal;
  bool mStatic = false;
  bool mAlwaysOnTop = false;
  EShowBring mShowBring = EShowBring::Top;
  EPenetrateType mPenetrate = EPenetrateType::No;
  bool mModal = false;
  BackDark mBackDark;
  bool mMask = false;

#define UIPAGE_PROP(Type, Name)          \
  Type p##Name() const { return m##Name; } \
  void p##Name(Type v) {                 \
    if (!(m##Name == v)) m##Name = v;    \
  }
  UIPAGE_PROP(EPageMode, PageMode)
  UIPAGE_PROP(EPageStage, PageStage)
  UIPAGE_PROP(EPageLayer, PageLayer)
  UIPAGE_PROP(bool, Static)
  UIPAGE_PROP(bool, AlwaysOnTop)
  UIPAGE_PROP(EShowBring, ShowBring)
  UIPAGE_PROP(EPenetrateType, Penetrate)
  UIPAGE_PROP(bool, Modal)
  UIPAGE_PROP(BackDark, BackDark)
  UIPAGE_PROP(bool, Mask)
#undef UIPAGE_PROP
};
