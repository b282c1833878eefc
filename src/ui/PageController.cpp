/*
 * Keeps the page list sorted and mirrors it in the scene. A reorder changes one page's sorting
 * order, then RefreshOrder sorts the list, renumbers the pages by index, rearranges the siblings
 * and moves the modal background. The list and the background are held through Refs that read as
 * null once their object is gone, so walks test each entry. The fade methods work on the
 * background that is currently attached and do nothing without one.
 */
#include "ui/PageController.h"

#include <algorithm>

#include "ui/UIFullScreenBlock.h"
#include "ui/UIPageCore.h"
#include "ui/UIPageInterface.h"
#include "ui/UISystem.h"

// The first difference decides, so an always-on-top page still lies below an ordinary page of a
// higher stage or layer. A null page sorts lowest.
int UIPageSortAscByOrder::Compare(UIPageCore* a, UIPageCore* b) const {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  int sa = a->pStageSortIndex(), sb = b->pStageSortIndex();
  if (sa != sb) return sa - sb;
  int la = a->pLayerSortIndex(), lb = b->pLayerSortIndex();
  if (la != lb) return la - lb;
  if (a->pAlwaysOnTop() != b->pAlwaysOnTop()) return a->pAlwaysOnTop() ? 1 : -1;
  if (a->pModal() != b->pModal()) return a->pModal() ? 1 : -1;
  if (a->pSortingOrder() != b->pSortingOrder()) return a->pSortingOrder() < b->pSortingOrder() ? -1 : 1;
  return 0;
}

void PageController::Compact() {
  mUIPageList.erase(std::remove_if(mUIPageList.begin(), mUIPageList.end(), [](const auto& r) { return !r; }),
                    mUIPageList.end());
}

std::vector<UIPageCore*> PageController::Pages() const {
  std::vector<UIPageCore*> out;
  for (const auto& r : mUIPageList) {
    if (UIPageCore* p = r.get()) out.push_back(p);
  }
  return out;
}

bool PageController::Contains(const UIPageCore* page) const {
  return std::any_of(mUIPageList.begin(), mUIPageList.end(), [page](const auto& r) { return r.get() == page; });
}

bool PageController::Atom_AddToPageList(UIPageCore* page) {
  if (!page || Contains(page)) return false;
  mUIPageList.emplace_back(page);
  return true;
}

bool PageController::Atom_DelFromPageList(UIPageCore* page) {
  auto it = std::find_if(mUIPageList.begin(), mUIPageList.end(), [page](const auto& r) { return r.get() == page; });
  if (it == mUIPageList.end()) return false;
  mUIPageList.erase(it);
  return true;
}

namespace {
bool SameStageAndLayer(UIPageCore* a, UIPageCore* b) {
  return a->pStageSortIndex() == b->pStageSortIndex() && a->pLayerSortIndex() == b->pLayerSortIndex();
}
}  // namespace

// The page gets one more than the highest order among its peers in stage and layer, and the
// refresh then turns orders back into indices. With A 0, page 1, B 2, C 3 and B and C as peers,
// the page gets 4 and ends at index 3, B and C moving to 1 and 2. Always-on-top and modal are
// compared earlier, so such peers can still stay above it.
void PageController::BringPageToFront(UIPageCore* page) {
  if (!page) return;
  int top = 0;
  for (UIPageCore* p : Pages()) {
    if (p != page && SameStageAndLayer(p, page)) top = std::max(top, p->pSortingOrder());
  }
  if (page->pSortingOrder() < top + 1) page->pSortingOrder(top + 1);
  RefreshOrder();
}

// Orders are list indices after a refresh, so the lowest peer is usually no lower than 0 and the
// page gets -1 until it is renumbered.
void PageController::SendPageToBack(UIPageCore* page) {
  if (!page) return;
  int bottom = 0;
  for (UIPageCore* p : Pages()) {
    if (p != page && SameStageAndLayer(p, page)) bottom = std::min(bottom, p->pSortingOrder());
  }
  if (page->pSortingOrder() > bottom - 1) page->pSortingOrder(bottom - 1);
  RefreshOrder();
}

// Pages of different stage or layer are left alone: those compare before the sorting order, so
// changing it could not bring them together.
void PageController::BringPageToOtherFront(UIPageCore* page, UIPageCore* other) {
  if (!page || !other || !SameStageAndLayer(page, other)) return;
  page->pSortingOrder(other->pSortingOrder() + 1);
  RefreshOrder();
}

// The sort must come first, because DistributeGUIDepth overwrites the sorting orders that it
// compares.
void PageController::RefreshOrder() {
  SortAllPage();
  std::vector<UIPageCore*> list = Pages();
  DistributeGUIDepth(list);
  UISystem::OnAfterSortAllPage();
}

void PageController::SortAllPage() {
  Compact();
  // Stable insertion sort: pages that compare equal keep their order.
  for (size_t i = 1; i < mUIPageList.size(); ++i) {
    engine::Ref<UIPageCore> cur = mUIPageList[i];
    size_t j = i;
    // The strict > is what keeps equal pages in place; >= would swap them on every sort.
    while (j > 0 && mPageOrder.Compare(mUIPageList[j - 1].get(), cur.get()) > 0) {
      mUIPageList[j] = mUIPageList[j - 1];
      --j;
    }
    mUIPageList[j] = cur;
  }
}

void PageController::DistributeGUIDepth(std::vector<UIPageCore*>& list) {
  UIPageCore* topModal = nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    UIPageCore* p = list[i];
    if (!p) continue;
    p->pSortingOrder(static_cast<int>(i));
    // Pages are moved to the end in list order: their siblings end up in list order above any
    // other child of the root (the modal background is put back below its page next).
    p->transform()->SetAsLastSibling();
    if (p->pModal() && p->pVisible()) topModal = p;
  }
  // Done after the loop, since each SetAsLastSibling shifts the indices the background is placed
  // by. Without a visible modal page the background is left as it is; RefreshFullScreenBlock is
  // what removes it.
  if (topModal) AttachFullScreenBlock(topModal);
}

// Searches from the end, so the result is the topmost page only while the list is sorted.
UIPageCore* PageController::GetTopModalPage() const {
  for (auto it = mUIPageList.rbegin(); it != mUIPageList.rend(); ++it) {
    UIPageCore* p = it->get();
    if (p && p->pVisible() && p->pModal()) return p;
  }
  return nullptr;
}

int PageController::GetModalPageCnt() const { return static_cast<int>(GetAllModalPage().size()); }

std::vector<UIPageCore*> PageController::GetAllModalPage() const {
  std::vector<UIPageCore*> out;
  for (const auto& r : mUIPageList) {
    UIPageCore* p = r.get();
    if (p && p->pVisible() && p->pModal()) out.push_back(p);
  }
  return out;
}

UIFullScreenBlock* PageController::CreateFullScreenBlock() {
  if (!mFullScreenBlock) {
    engine::RectTransform* root = UISystem::isInstanceExist() ? UISystem::instance().pUIRootRectTransform() : nullptr;
    mFullScreenBlock = UIFullScreenBlock::Create(root);
  }
  return mFullScreenBlock.get();
}

void PageController::AttachFullScreenBlock(UIPageCore* page) {
  if (!page) return;
  UIFullScreenBlock* block = CreateFullScreenBlock();
  if (!block) return;
  engine::Transform* parent = page->transform()->parent();
  if (block->transform()->parent() != parent) {
    block->transform()->SetParent(parent, false);
    block->Stretch();
  }
  // Directly below the page: take its index (the page moves up by one).
  int idx = page->transform()->GetSiblingIndex();
  int own = block->transform()->GetSiblingIndex();
  // Moving the background from below the page first lowers the page by one. With background 2 and
  // page 5 the target is 4, leaving the page at 5; with background 7 and page 5 the target is 5
  // and the page goes to 6.
  block->transform()->SetSiblingIndex(own < idx ? idx - 1 : idx);
  block->ShowWithPage(page);
}

void PageController::RefreshFullScreenBlock() {
  UIPageCore* top = GetTopModalPage();
  if (top) {
    AttachFullScreenBlock(top);
  } else {
    DestroyFullScreenBlock();
  }
}

void PageController::DestroyFullScreenBlock() {
  if (UIFullScreenBlock* b = mFullScreenBlock.get()) {
    if (engine::Engine* e = engine::Engine::Current()) e->Destroy(b->gameObject());
  }
  // Cleared at once, so the next attach creates a new background whether or not the destroyed one
  // is already gone.
  mFullScreenBlock = nullptr;
}

void PageController::FadeInFullScreenBlock(float time) {
  UIFullScreenBlock* b = mFullScreenBlock.get();
  UIPageCore* page = b ? b->pAttachPage() : nullptr;
  if (!b || !page) return;
  float alpha = page->pInterface() ? page->pInterface()->mBackDark.mAlpha : BackDark::pDefaultBackDark().mAlpha;
  // The opposite flag is cleared by hand because the routine that would have cleared it is stopped
  // below.
  b->mIsFadingOut = false;
  b->mIsFadingIn = true;
  b->FadeTo(alpha, time);
  // Left running, an older routine would end the new fade's flag early: with a 0.5 s fade
  // restarted after 0.3 s, it would clear the flag 0.2 s into the new one.
  if (b->m_CorOnFadeFinish) b->StopRoutine(b->m_CorOnFadeFinish);
  // The values are passed as parameters, which the coroutine keeps; captures would die with the
  // temporary lambda at the first wait.
  b->m_CorOnFadeFinish = b->StartRoutine([](engine::Ref<UIFullScreenBlock> blk, float t) -> engine::Routine {
    co_await engine::WaitRealtime{t};
    if (blk) blk->mIsFadingIn = false;
  }(b, time));
}

// Only fades the background to transparent; the object stays until DestroyFullScreenBlock.
void PageController::FadeOutFullScreenBlock(float time) {
  UIFullScreenBlock* b = mFullScreenBlock.get();
  if (!b || !b->pVisible()) return;
  b->mIsFadingIn = false;
  b->mIsFadingOut = true;
  b->FadeTo(0.f, time);
  if (b->m_CorOnFadeFinish) b->StopRoutine(b->m_CorOnFadeFinish);
  b->m_CorOnFadeFinish = b->StartRoutine([](engine::Ref<UIFullScreenBlock> blk, float t) -> engine::Routine {
    co_await engine::WaitRealtime{t};
    if (blk) blk->mIsFadingOut = false;
  }(b, time));
}

void PageController::UpdateAll(float deltaTime) {
  // OnTick may add or remove pages, so the walk uses a copy. Contains skips pages removed
  // meanwhile, and added ones get their first tick on the next call.
  std::vector<engine::Ref<UIPageCore>> copy = mUIPageList;
  for (auto& r : copy) {
    UIPageCore* p = r.get();
    if (p && !p->pIsDestroy() && Contains(p)) p->OnTick(deltaTime);
  }
}
