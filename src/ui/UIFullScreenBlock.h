// UIBlockBase / UIFullScreenBlock: the dimming background drawn directly below the top visible
// modal page. It stretches over its parent, fades to the page's BackDark alpha, and sends a click
// on it to the page (while the page is visible and not in the middle of an animated show).
#pragma once

#include "engine/ui/EventSystem.h"
#include "ui/UIComponent.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
class UIPageCore;

class UIBlockBase : public UIComponent {
 public:
  engine::GraphicRaycaster* pGraphicRaycaster();

 private:
  engine::Ref<engine::GraphicRaycaster> mGraphicRaycaster;
};

class UIFullScreenBlock : public UIBlockBase, public engine::IPointerClickHandler {
 public:
  static constexpr engine::Color BG_COLOR{0.f, 0.f, 0.f, 0.6f};
  /// Builds the background object (hidden) under `parent`.
  static UIFullScreenBlock* Create(engine::Transform* parent);

  /// Attaches to `page` and fades to its dimming (nothing when already attached to it).
  void ShowWithPage(UIPageCore* page);
  /// Stretches over the parent (after every re-parent).
  void Stretch();
  void FadeTo(float alpha, float time);
  UIPageCore* pAttachPage() const { return mAttachPage.get(); }
  float pImageAlpha() const;

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnDisable() override;

  bool mIsFadingOut = false, mIsFadingIn = false;
  engine::RoutineId m_CorOnFadeFinish = 0;

 private:
  engine::Ref<UIPageCore> mAttachPage;
  engine::Ref<engine::Image> mImage;
};
