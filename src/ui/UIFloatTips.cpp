/*
 * Shows short messages as a stack of tip pages and closes them by age, by number or all at once.
 * ShowTip appends a page to the list, so the front is the oldest, and a few frames later restacks
 * the tips and trims the list. TickAllTips ages the entries and retires those whose time is up. An
 * entry leaves the list before its page starts to hide, so a closing tip is neither aged nor moved
 * again.
 */
#include "ui/UIFloatTips.h"

#include <algorithm>

#include "data/TextSystem.h"
#include "engine/core/Log.h"
#include "ui/UIPSysFloatTips.h"
#include "ui/UISystem.h"

std::string UIFloatTips::GameText(const std::string& id) {
  return TextSystem::isInstanceExist() ? TextSystem::instance().pGameText().GetData(id) : std::string();
}

void UIFloatTips::ShowTip(const std::string& text, bool doNotHide) {
  // Also covers the _GT calls, whose text is empty when there is no text system.
  if (text.empty()) return;
  auto* page = mPageSystem->AtomCreateAndGetUISysPage<UIPSysFloatTips>(FLOAT_TIPS_DLG_PAGENAME);
  if (!page) {
    engine::Debug::LogError("UIFloatTips", "Can not create page:UIPSysFloatTips");
    return;
  }
  page->SetText(text);
  page->Show();
  mFloatTipsList.push_back({page, 0.f, doNotHide});
  page->InvokeNextFrame(
      [this] {
        AnimMoveAllTips();
        // Each shown tip removes at most one old tip, and only after the settling frames, so the
        // list can exceed the limit for a moment. Tips marked doNotHide are not spared here.
        if (static_cast<int>(mFloatTipsList.size()) > FLOAT_TIPS_MAX) PopTips();
      },
      SETTLE_FRAMES);
}

void UIFloatTips::ShowFixedLine(const std::string& text) {
  // The old tips go first and without a hide animation, even if the new text is empty.
  PopAllTips();
  Show(text);
}
void UIFloatTips::ShowFixedLineDoNotHide(const std::string& text) {
  PopAllTips();
  ShowDoNotHide(text);
}
void UIFloatTips::Show_GT(const std::string& textId) { Show(GameText(textId)); }
void UIFloatTips::Show_GT(const std::string& textId, std::span<const FormatArg> args) {
  Show(TextSystem::isInstanceExist() ? TextSystem::instance().pGameText().GetData(textId, args) : std::string());
}
void UIFloatTips::ShowDoNotHide_GT(const std::string& textId) { ShowDoNotHide(GameText(textId)); }
void UIFloatTips::ShowFixedLine_GT(const std::string& textId) { ShowFixedLine(GameText(textId)); }
void UIFloatTips::ShowFixedLineDoNotHide_GT(const std::string& textId) { ShowFixedLineDoNotHide(GameText(textId)); }

void UIFloatTips::PopAllTips() {
  // Working on a moved-out list keeps the loop valid if deleting a page leads back into this
  // class.
  std::vector<TipInfo> all = std::move(mFloatTipsList);
  mFloatTipsList.clear();
  for (auto& t : all) {
    if (UIPSysFloatTips* p = t.mPage.get()) mPageSystem->DeleteUIPage(p);
  }
}

void UIFloatTips::PopTips() {
  if (mFloatTipsList.empty()) return;
  TipInfo oldest = mFloatTipsList.front();
  mFloatTipsList.erase(mFloatTipsList.begin());
  if (UIPSysFloatTips* p = oldest.mPage.get()) CloseSysFloatTips(p);
}

void UIFloatTips::CloseSysFloatTips(UIPSysFloatTips* page) {
  // The page may be gone before its hide sequence ends, so the callback holds a reference it can
  // test and not the bare pointer.
  engine::Ref<UIPSysFloatTips> ref = page;
  UISystem* sys = mPageSystem;
  page->AnimationHide([sys, ref](UIComponent*) {
    if (UIPSysFloatTips* p = ref.get()) sys->DeleteUIPage(p);
  });
  // Without a hide sequence the tip was hidden at once: it goes now (no finish will come).
  if (!page->pIsAnimationHide()) sys->DeleteUIPage(page);
}

void UIFloatTips::TickAllTips(float deltaTime) {
  std::vector<UIPSysFloatTips*> toClose;
  bool dropped = false;
  for (auto& t : mFloatTipsList) {
    UIPSysFloatTips* p = t.mPage.get();
    // Pages destroyed elsewhere are only noted here and lose their entry in the erase below.
    if (!p || p->pIsDestroy()) {
      dropped = true;
      continue;
    }
    t.mElapseTime += deltaTime;
    if (!t.mDoNotHide && t.mElapseTime >= FLOAT_TIPS_LIFT_TIME) toClose.push_back(p);
  }
  if (toClose.empty() && !dropped) return;
  mFloatTipsList.erase(std::remove_if(mFloatTipsList.begin(), mFloatTipsList.end(),
                                      [&](const TipInfo& t) {
                                        UIPSysFloatTips* p = t.mPage.get();
                                        return !p || p->pIsDestroy() ||
                                               std::find(toClose.begin(), toClose.end(), p) != toClose.end();
                                      }),
                       mFloatTipsList.end());
  // Closing waits until the loop and the erase are done, so nothing it triggers can disturb the
  // iteration, and the next tick cannot close the same tip twice.
  for (UIPSysFloatTips* p : toClose) CloseSysFloatTips(p);
}

void UIFloatTips::AnimMoveAllTips() {
  float lastTop = 0.f;
  UIPSysFloatTips* pre = nullptr;
  int index = 0;
  // Runs from newest to oldest, each tip receiving the value its newer neighbour returned. After
  // A, B, C were shown, C gets index 1, 0 and no predecessor, B gets index 2 with C's result, and
  // A gets index 3 with B's.
  for (auto it = mFloatTipsList.rbegin(); it != mFloatTipsList.rend(); ++it) {
    UIPSysFloatTips* p = it->mPage.get();
    // A vanished page uses up no index, so the numbering has no gap.
    if (!p) continue;
    ++index;
    lastTop = p->AnimMove(index, lastTop, pre);
    pre = p;
  }
}
