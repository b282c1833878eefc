/*
 * Handles one tip's text, size and upward slide. OnShow lays the page out so that AnimMove reads
 * heights that fit the text. AnimMove takes the position given for the newer tip and returns its
 * own, so calls must run from newest to oldest.
 */
#include "ui/UIPSysFloatTips.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/PlayTween.h"
#include "ui/UITweens.h"

void UIPSysFloatTips::OnCreateChild() { mTxtContent = GetChildCtrl<engine::Text>("Text"); }

void UIPSysFloatTips::SetText(const std::string& text) {
  if (engine::Text* t = mTxtContent.get()) t->text(text);
}

std::string UIPSysFloatTips::pText() const { return mTxtContent ? mTxtContent->text() : std::string(); }

void UIPSysFloatTips::OnShow() {
  // Fit the page to its text now (width, then height at that width) so stacking reads real sizes.
  if (engine::RectTransform* rt = pRectTransform()) engine::LayoutTree(*rt);
}

float UIPSysFloatTips::AnimMove(int index, float lastTop, UIPSysFloatTips* pagePre) {
  engine::RectTransform* rt = pRectTransform();
  if (!rt) return lastTop;
  engine::Vector2 pos = rt->anchoredPosition();
  if (index <= 1 || !pagePre) return pos.y;
  float below = pagePre->pRectTransform() ? pagePre->pRectTransform()->rect().height : 0.f;
  // Half of each height separates the two centres: heights 40 and 60 with lastTop 100 give 20 +
  // 100 + 30 = 150.
  float top = rt->rect().height / 2.f + lastTop + below / 2.f;
  auto* move = UITweenerBase::GetTween<UITweenPosition>(gameObject(), "TweenMove");
  PlayTween* seq = PlayTween::GetPlayTween(gameObject(), std::string("Move"));
  if (move && seq) {
    seq->Stop();
    float z = transform()->localPosition().z;
    move->from = {pos.x, pos.y, z};
    move->to = {pos.x, top, z};
    seq->mResetOnPlay = true;
    seq->Play(true);
  } else {
    rt->anchoredPosition({pos.x, top});
  }
  // Returns the goal, not the current position, because the slide has only just begun.
  return top;
}

void UIPSysFloatTips::InvokeNextFrame(std::function<void()> callback, int frames) {
  int n = frames < 1 ? 1 : frames;
  // The callback is passed as a parameter because a coroutine keeps its parameters in its frame,
  // while captures would die with this temporary lambda.
  StartRoutine([](std::function<void()> cb, int waits) -> engine::Routine {
    for (int i = 0; i < waits; ++i) co_await engine::WaitEndOfFrame{};
    if (cb) cb();
  }(std::move(callback), n));
}
