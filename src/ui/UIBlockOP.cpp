/*
 * Keeps a list of timed entries, some of which own a blocking page, and removes them by time-out,
 * by id or all together. Begin and BeginNoBlock append, DoUpdate ages the entries, and input
 * counts as blocked as long as one entry with a page remains. Entries are taken off the list
 * before their page is deleted or their callback runs, so code reached from there sees a
 * consistent list.
 */
#include "ui/UIBlockOP.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "ui/UISystem.h"

UIBlockOP& UIBlockOP::instance() { return *UISystem::instance().pUIBlockOP(); }

uint32_t UIBlockOP::NewId() {
  uint32_t id;
  do {
    id = mIDGenerator.New();
  } while (ContainsID(id));
  return id;
}

uint32_t UIBlockOP::Begin(float time, OnBlockOPFinish callback, std::any userData) {
  // The page is made before anything is listed, so a failure leaves no entry behind.
  UIPSysBlockOP* page = mPageSystem->AtomCreateAndGetUISysPage<UIPSysBlockOP>(SYS_BLOCK_DLG_PAGENAME);
  if (!page) {
    engine::Debug::LogError("UIBlockOP", "Can not create page:UIPSysBlockOP");
    return 0;
  }
  BlockInfo b;
  b.mID = NewId();
  b.mPage = page;
  b.mHasPage = true;
  b.mBlockTime = time;
  b.mCallback = std::move(callback);
  b.mUserData = std::move(userData);
  mBlockList.push_back(std::move(b));
  page->Show();
  return mBlockList.back().mID;
}

uint32_t UIBlockOP::BeginNoBlock(float time, OnBlockOPFinish callback, std::any userData) {
  BlockInfo b;
  b.mID = NewId();
  b.mBlockTime = time;
  b.mCallback = std::move(callback);
  b.mUserData = std::move(userData);
  mBlockList.push_back(std::move(b));
  return mBlockList.back().mID;
}

void UIBlockOP::DeletePage(BlockInfo& b) {
  if (UIPSysBlockOP* p = b.mPage.get()) mPageSystem->DeleteUIPage(p);
  b.mPage = nullptr;
}

void UIBlockOP::End(uint32_t id) {
  auto it = std::find_if(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; });
  if (it == mBlockList.end()) return;
  BlockInfo b = std::move(*it);
  mBlockList.erase(it);
  DeletePage(b);
}

void UIBlockOP::EndAllBlock() {
  for (size_t i = mBlockList.size(); i-- > 0;) {
    // The size is checked again on each round, because ending one entry may remove others too.
    if (i >= mBlockList.size() || !mBlockList[i].mHasPage) continue;
    End(mBlockList[i].mID);
  }
}

void UIBlockOP::DoUpdate(float deltaTime) {
  // Due ids are collected first, because callbacks may begin or end entries and so invalidate
  // iterators into the list.
  std::vector<uint32_t> due;
  for (auto& b : mBlockList) {
    // A time of 0 means no time-out. Otherwise an entry ends on the first tick that reaches its
    // time: 0.5 s with ticks of 0.2 ends on the third.
    if (b.mBlockTime == 0.f) continue;
    b.mElapsedTime += deltaTime;
    if (b.mElapsedTime >= b.mBlockTime) due.push_back(b.mID);
  }
  for (uint32_t id : due) {
    auto it = std::find_if(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; });
    if (it == mBlockList.end()) continue;  // ended by an earlier callback
    BlockInfo b = std::move(*it);
    mBlockList.erase(it);
    DeletePage(b);
    // Runs last, when this entry's page no longer blocks, so the callback can start a new block.
    if (b.mCallback) b.mCallback(b.mUserData);
  }
}

void UIBlockOP::DoDestroy() {
  mIDGenerator.Reset();
  // Pages are deleted from a local copy while the member list is already empty; the callbacks are
  // dropped without being run.
  std::vector<BlockInfo> all = std::move(mBlockList);
  mBlockList.clear();
  for (auto& b : all) DeletePage(b);
}

bool UIBlockOP::ContainsID(uint32_t id) const {
  return std::any_of(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; });
}

// The pointer leads into the vector, so use it at once: adding or removing an entry can make it
// invalid.
const UIBlockOP::BlockInfo* UIBlockOP::GetBlockInfo(uint32_t id) const {
  auto it = std::find_if(mBlockList.begin(), mBlockList.end(), [id](const BlockInfo& b) { return b.mID == id; });
  return it == mBlockList.end() ? nullptr : &*it;
}

bool UIBlockOP::isBlocking() const {
  return std::any_of(mBlockList.begin(), mBlockList.end(), [](const BlockInfo& b) { return b.mHasPage; });
}
