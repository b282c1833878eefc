// UIPageCore: the base of every page. A page is a component on the root of its template's
// instance under the UI root, created hidden by UISystem::CreateAndGetUIPage<T>; it finds its
// widgets once in OnCreateChild, is ticked every frame (OnTick, unscaled seconds) while it
// exists, and tells the UI system when it is shown or hidden so the page list is re-sorted and
// the modal background follows the top modal page. Its UIPageInterface gives the sort keys.
#pragma once

#include "ui/UIComponent.h"
#include "ui/UIDefine.h"

#include "ui/UIPageInterface.h"

class UIPageCore : public UIComponent {
 public:
  void Awake() override;
  void Show() override;
  void Hide() override;
  void RefreshCanvasGroup();

  /// The page's settings; a page without them (a template missing the component) gets a
  /// default record so it still sorts as a Normal/Normal page.
  UIPageInterface* pInterface() const;
  EPageStage pStageSorting() const { return mStageSorting; }
  /// The stage's sort index, recomputed when the stage changed since the last call.
  int pStageSortIndex();
  EPageLayer pLayerSorting() const { return mLayerSorting; }
  int pLayerSortIndex();
  bool pModal() const;
  bool pAlwaysOnTop() const;

  /// A click on the modal background under this page.
  virtual void OnClickModalBackground() {}
  /// Every frame while the page exists (unscaled seconds).
  virtual void OnTick(float /*deltaTime*/) {}
  /// Whether the back key (Escape, a gamepad's B) may close this page now. A shown modal page
  /// that may not (a forced prompt) keeps the key from the pages below it.
  virtual bool pClosable() const { return false; }
  /// The back key closes the page: by default its animated hide.
  virtual void OnBackKey() { AnimationHide(); }
  /// An arrow key (a pad's D-pad) while the page is shown, before the key ring moves between
  /// buttons: dx, dy in -1..1. True when the page used it (a carousel steps).
  virtual bool OnNavigateKey(int /*dx*/, int /*dy*/) { return false; }

 protected:
  /// The page looks up its widgets here, once, before it is first shown.
  virtual void OnCreateChild() {}
  void OnComponentInit() override { OnCreateChild(); }
  void OnShow() override {}
  void OnBeginAnimationHide() override;
  void OnBeginAnimationShow() override;

 private:
  void FindInterface();
  engine::Ref<UIPageInterface> mPageInterface;
  EPageStage mStageSorting = EPageStage::Scene;
  int mStageSortIndex = 1;
  EPageLayer mLayerSorting = EPageLayer::Background;
  int mLayerSortIndex = 1;
  bool mSearched = false;
};
