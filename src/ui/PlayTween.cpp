/*
 * Starts the tweens of one group together and reports a single finish when the last one ends. Play
 * gathers the tweens anew, registers itself as a listener on each and counts them in mActive;
 * OnFinished counts down and InvokeFinish tells the listeners. Update does the work left for later
 * frames: switching the target off after the tweens have stopped, and the delayed finish of an
 * empty group.
 */
#include "ui/PlayTween.h"

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "ui/UITweenerBase.h"

engine::GameObject* PlayTween::Target() {
  // Falls back to the own object while no target is set, which also covers a Play that comes
  // before Start.
  engine::GameObject* t = mTweenTarget.get();
  return t ? t : gameObject();
}

void PlayTween::Start() {
  if (!mTweenTarget) mTweenTarget = gameObject();
}

void PlayTween::OnEnable() {
  if (auto* toggle = GetComponent<engine::Toggle>()) {
    // The callback holds a plain this, so the subscription is kept only from OnEnable to
    // OnDisable.
    m_ToggleSub = toggle->onValueChanged.Subscribe([this](bool on) { OnToggleChanged(on); });
  }
}

void PlayTween::OnDisable() { m_ToggleSub.Reset(); }

void PlayTween::InitTween() {
  engine::GameObject* target = Target();
  std::vector<UITweenerBase*> found = mIncludeChildren ? UITweenerBase::GetTweensInChildren(target, nullptr, mTweenGroup)
                                                       : UITweenerBase::GetTweens(target, nullptr, mTweenGroup);
  mTweens.assign(found.begin(), found.end());
  mHaveTweens = true;
}

// Restarts the count and drops a delayed finish from an earlier call. When the target is off and
// mIfDisabledOnPlay is DoNothing, it returns without playing, and the finish listeners are not
// told.
void PlayTween::Play(bool forward) {
  mActive = 0;
  mCallbackWhenNoTweenActive = false;
  engine::GameObject* target = Target();
  if (!target->activeSelf()) {
    if (mIfDisabledOnPlay != EnableCondition::EnableThenPlay) return;
    target->SetActive(true);
  }
  InitTween();
  if (mTweens.empty()) {
    if (mDisableWhenFinished != DisableCondition::DoNotDisable) target->SetActive(false);
  } else {
    // A tween of zero length can finish inside its own Play, bringing mActive back to 0 before the
    // later tweens are counted. This flag holds the finish back during the loop: with two such
    // tweens the count goes 1, 0, 1, 0 and the listeners are told once, after the loop.
    mActiveingTween = true;
    bool first = true;
    for (auto& ref : mTweens) {
      UITweenerBase* tw = ref.get();
      if (!tw) continue;
      if (first) {
        first = false;
        if (!target->activeInHierarchy()) target->SetActive(true);
      }
      ++mActive;
      if (mPlayDirection == Direction::Toggle) {
        tw->AddOnFinished(this, [this](UITweenerBase* t) { OnFinished(t); });
        tw->Toggle();
      } else {
        // Direction::Reverse swaps the request, so Play(false) then runs the tweens forward.
        bool fwd = mPlayDirection == Direction::Reverse ? !forward : forward;
        if (mResetOnPlay || (mResetIfDisabled && !tw->enabled())) tw->ResetToBeginning(fwd);
        // Must come before Play, or the end of a tween that finishes at once would be missed and
        // mActive would stay above 0.
        tw->AddOnFinished(this, [this](UITweenerBase* t) { OnFinished(t); });
        tw->Play(fwd);
      }
    }
    mActiveingTween = false;
  }
  // Every tween may already have ended inside Play (zero-length ones): tell once, now.
  if (!mTweens.empty() && mActive == 0) {
    InvokeFinish();
    return;
  }
  // Reached with a count of 0 only when the group is empty; the finish is then left to Update, so
  // a caller can still add its listener after Play returns.
  if (mActive == 0) mCallbackWhenNoTweenActive = true;
}

void PlayTween::OnFinished(UITweenerBase* tween) {
  // The listener serves one run only; Play adds it again for the next.
  if (tween) tween->RemoveOnFinished(this);
  --mActive;
  if (mActive < 0) engine::Debug::LogWarning("PlayTween", "mActive is navite:" + std::to_string(mActive));
  if (mActive == 0 && !mActiveingTween) InvokeFinish();
}

void PlayTween::InvokeFinish() { mOnFinish.Invoke(this); }

void PlayTween::Stop() {
  // An empty group has no running tween but may still owe a finish, so that case has to get
  // through and be cancelled too.
  if (mActive <= 0 && !mCallbackWhenNoTweenActive) return;
  for (auto& ref : mTweens) {
    UITweenerBase* tw = ref.get();
    if (!tw) continue;
    if (tw->enabled()) tw->enabled(false);
    // Without this, a tween started later by other code would count down a run that was already
    // stopped.
    tw->RemoveOnFinished(this);
  }
  mActive = 0;
  mCallbackWhenNoTweenActive = false;
}

void PlayTween::ResetToBeginning(bool forward) {
  if (!mHaveTweens) InitTween();
  for (auto& ref : mTweens) {
    if (UITweenerBase* tw = ref.get()) tw->ResetToBeginning(forward);
  }
  mActive = 0;
  mCallbackWhenNoTweenActive = false;
  mIsOver = mIsPressed = forward;
}

void PlayTween::Update() {
  if (mDisableWhenFinished != DisableCondition::DoNotDisable && mHaveTweens) {
    bool allOff = true;
    bool allInDirection = true;
    // The enum values double as tween directions: DisableAfterForward is 1 and DisableAfterReverse
    // is -1. With DisableAfterForward, a group that ended with direction -1 therefore leaves the
    // target on.
    int want = static_cast<int>(mDisableWhenFinished);
    for (auto& ref : mTweens) {
      UITweenerBase* tw = ref.get();
      if (!tw) continue;
      if (tw->enabled()) {
        allOff = false;
        break;
      }
      if (tw->direction() != want) allInDirection = false;
    }
    if (allOff) {
      if (allInDirection) Target()->SetActive(false);
      // Emptying the list makes this check act once per run; the next Play or ResetToBeginning
      // collects the tweens again.
      mTweens.clear();
      mHaveTweens = false;
    }
  }
  if (mCallbackWhenNoTweenActive) {
    mCallbackWhenNoTweenActive = false;
    InvokeFinish();
  }
}

void PlayTween::OnToggleChanged(bool on) {
  if (!isActiveAndEnabled()) return;
  // OnToggle passes the toggle's value on as the direction, while OnToggleTrue and OnToggleFalse
  // both play forward on their own value.
  if (mTrigger == Trigger::OnToggle) Play(on);
  else if (mTrigger == Trigger::OnToggleTrue && on) Play(true);
  else if (mTrigger == Trigger::OnToggleFalse && !on) Play(true);
}

// Exit, Up and Deselect ask for backward play even when they are the only trigger, so a sequence
// meant to run forward on them needs Direction::Reverse.
void PlayTween::OnPointerEvent(PointerEvent e) {
  switch (e) {
    case PointerEvent::Click:
      if (mTrigger == Trigger::OnPointerClick) Play(true);
      break;
    case PointerEvent::Enter:
      if (mTrigger == Trigger::OnPointerEnterOrExit || mTrigger == Trigger::OnPointerEnter) Play(true);
      break;
    case PointerEvent::Exit:
      if (mTrigger == Trigger::OnPointerEnterOrExit || mTrigger == Trigger::OnPointerExit) Play(false);
      break;
    case PointerEvent::Down:
      if (mTrigger == Trigger::OnPointerUpOrDown || mTrigger == Trigger::OnPointerDown) Play(true);
      break;
    case PointerEvent::Up:
      if (mTrigger == Trigger::OnPointerUpOrDown || mTrigger == Trigger::OnPointerUp) Play(false);
      break;
    case PointerEvent::Select:
      if (mTrigger == Trigger::OnSelect) Play(true);
      break;
    case PointerEvent::Deselect:
      if (mTrigger == Trigger::OnDeselect) Play(false);
      break;
  }
}

PlayTween* PlayTween::GetPlayTween(engine::GameObject* node, int tweenID) {
  if (!node) return nullptr;
  for (PlayTween* p : node->GetComponents<PlayTween>()) {
    if (p->mTweenGroup == tweenID) return p;
  }
  return nullptr;
}

PlayTween* PlayTween::GetPlayTween(engine::GameObject* node, const std::string& tweenName) {
  if (!node) return nullptr;
  for (PlayTween* p : node->GetComponents<PlayTween>()) {
    if (p->mTweenName == tweenName) return p;
  }
  return nullptr;
}
