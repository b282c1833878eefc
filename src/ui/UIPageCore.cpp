/*
 * Turns a page's settings component into what the page system asks for: cached sort indexes, the
 * modal and on-top flags, and pointer penetration. The settings are searched for once, by Awake or
 * by the first getter that runs before it. Show and Hide change the visibility first and notify
 * UISystem second, so its handlers already see the page in its new state.
 */
#include "ui/UIPageCore.h"

#include "engine/core/Log.h"
#include "ui/UIPageInterface.h"
#include "ui/UISystem.h"

void UIPageCore::FindInterface() {
  mSearched = true;
  mPageInterface = GetComponent<UIPageInterface>();
  if (!mPageInterface) {
    engine::Debug::LogError(ui::kLogTag, "have not UIPageInterface");
    // Sorting reads the settings: give the page the defaults rather than reading nothing.
    mPageInterface = gameObject()->AddComponent<UIPageInterface>();
  }
}

void UIPageCore::Awake() {
  if (!mSearched) FindInterface();
  mStageSortIndex = PageStageHelper::PageStage2SortIndex(mStageSorting);
  mLayerSortIndex = PageLayerHelper::PageLayer2SortIndex(mLayerSorting);
  RefreshCanvasGroup();
}

UIPageInterface* UIPageCore::pInterface() const {
  // Awake may not have run yet (an object made while a scene load holds Awake back).
  if (!mSearched) const_cast<UIPageCore*>(this)->FindInterface();
  return mPageInterface.get();
}

void UIPageCore::RefreshCanvasGroup() {
  if (UIPageInterface* pi = pInterface()) pPenetrate(pi->mPenetrate == EPenetrateType::Yes);
}

int UIPageCore::pStageSortIndex() {
  UIPageInterface* pi = pInterface();
  EPageStage s = pi ? pi->mPageStage : EPageStage::Normal;
  // The setting may change after Awake, so each call compares it with the cached stage and maps it
  // again only on a difference. Until the first call, pStageSorting still returns the initial
  // value.
  if (s != mStageSorting) {
    mStageSorting = s;
    mStageSortIndex = PageStageHelper::PageStage2SortIndex(s);
  }
  return mStageSortIndex;
}

int UIPageCore::pLayerSortIndex() {
  UIPageInterface* pi = pInterface();
  EPageLayer l = pi ? pi->mPageLayer : EPageLayer::Normal;
  if (l != mLayerSorting) {
    mLayerSorting = l;
    mLayerSortIndex = PageLayerHelper::PageLayer2SortIndex(l);
  }
  return mLayerSortIndex;
}

bool UIPageCore::pModal() const {
  UIPageInterface* pi = pInterface();
  return pi && pi->mModal;
}

bool UIPageCore::pAlwaysOnTop() const {
  UIPageInterface* pi = pInterface();
  return pi && pi->mAlwaysOnTop;
}

void UIPageCore::Show() {
  // Showing a visible page again does nothing, so it is not brought to the front a second time.
  if (pVisible()) return;
  UIComponent::Show();
  UISystem::OnPageAfterShow(this);
}

void UIPageCore::Hide() {
  if (!pVisible()) return;
  UIComponent::Hide();
  UISystem::OnPageAfterHide(this);
}

void UIPageCore::OnBeginAnimationHide() { UISystem::OnPageBeginAnimationHide(this); }
void UIPageCore::OnBeginAnimationShow() { UISystem::OnPageBeginAnimationShow(this); }
