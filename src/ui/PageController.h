// PageController: the ordered list of live pages (index 0 drawn lowest). Pages sort by stage,
// then layer (by their sort indices), then always-on-top, then modal, then mSortingOrder, with a
// stable insertion sort; DistributeGUIDepth turns the order into sibling order under the UI root
// and puts the modal background directly below the top visible modal page.
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "ui/UIFullScreenBlock.h"

class UIPageCore;

/// Orders two pages for the list (negative: a below b).
struct UIPageSortAscByOrder {
  int Compare(UIPageCore* a, UIPageCore* b) const;
};

class PageController {
 public:
  bool Atom_AddToPageList(UIPageCore* page);
  bool Atom_DelFromPageList(UIPageCore* page);
  void BringPageToFront(UIPageCore* page);
  void SendPageToBack(UIPageCore* page);
  void BringPageToOtherFront(UIPageCore* page, UIPageCore* other);
  /// Sorts, distributes depth and tells the UI system (every reorder ends with this).
  void RefreshOrder();
  void SortAllPage();
  void DistributeGUIDepth(std::vector<UIPageCore*>& list);
  UIPageCore* GetTopModalPage() const;
  int GetModalPageCnt() const;
  std::vector<UIPageCore*> GetAllModalPage() const;

  UIFullScreenBlock* CreateFullScreenBlock();
  void AttachFullScreenBlock(UIPageCore* page);
  void RefreshFullScreenBlock();
  void DestroyFullScreenBlock();
  void FadeInFullScreenBlock(float time);
  void FadeOutFullScreenBlock(float time);
  UIFullScreenBlock* pFullScreenBlock() const { return mFullScreenBlock.get(); }

  /// OnTick on every live page, bottom to top (pages deleted during the walk are skipped).
  void UpdateAll(float deltaTime);
  /// The live pages, bottom first.
  std::vector<UIPageCore*> Pages() const;
  bool Contains(const UIPageCore* page) const;

 private:
  void Compact();
  UIPageSortAscByOrder mPageOrder;
  std::vector<engine::Ref<UIPageCore>> mUIPageList;
  engine::Ref<UIFullScreenBlock> mFullScreenBlock;
};
