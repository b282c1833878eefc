// PlayTween: plays every tween of one group (tweenGroup) on a target object — and its children
// with mIncludeChildren — on a pointer, selection or toggle event of its own object, or when
// Play is called, and tells its finish listeners once all of them have finished. Pages find
// their show/hide sequences by mTweenName ("AnimationShow", "AnimationHide",
// "AnimationShowOrHide"). A sequence whose group has no tween finishes on the next frame.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "ui/UIListeners.h"
#include "ui/UIPointerTrigger.h"

#include "ui/UITweenerBase.h"

class PlayTween : public UIPointerTrigger {
 public:
  enum class Trigger { OnPointerClick = 0, OnPointerEnterOrExit, OnPointerEnter, OnPointerExit, OnPointerUpOrDown,
                       OnPointerDown, OnPointerUp, OnToggle, OnToggleTrue, OnToggleFalse, OnSelect, OnDeselect,
                       NoEvent };
  enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };
  enum class EnableCondition { DoNothing = 0, EnableThenPlay = 1 };
  enum class DisableCondition { DisableAfterReverse = -1, DoNotDisable = 0, DisableAfterForward = 1 };

  engine::Ref<engine::GameObject> mTweenTarget;
  std::string mTweenName;
  int mTweenGroup = 0;
  Trigger mTrigger = Trigger::OnPointerClick;
  Direction mPlayDirection = Direction::Forward;
  bool mResetOnPlay = false;
  bool mResetIfDisabled = false;
  EnableCondition mIfDisabledOnPlay = EnableCondition::DoNothing;
  DisableCondition mDisableWhenFinished = DisableCondition::DoNotDisable;
  bool mIncludeChildren = false;

  /// Plays the group in `forward` (flipped for Direction::Reverse).
  void Play(bool forward);
  bool IsPlaying() const { return mActive > 0; }
  /// Stops the running tweens (they stay where they are) and forgets the pending finish.
  void Stop();
  void ResetToBeginning(bool forward);
  /// Collects the group's tweens on the target (and children with mIncludeChildren).
  void InitTween();
  void InvokeFinish();
  void OnFinished(UITweenerBase* tween);

  void AddOnFinished(const void* key, UIListeners<PlayTween*>::Fn fn) { mOnFinish.Add(key, std::move(fn)); }
  void RemoveOnFinished(const void* key) { mOnFinish.Remove(key); }
  void RemoveAllOnFinished() { mOnFinish.Clear(); }
  int activeCount() const { return mActive; }

  /// The first PlayTween on `node` with that group / name, or null.
  static PlayTween* GetPlayTween(engine::GameObject* node, int tweenID);
  static PlayTween* GetPlayTween(engine::GameObject* node, const std::string& tweenName);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void OnPointerEvent(PointerEvent e) override;

 private:
  engine::GameObject* Target();
  void OnToggleChanged(bool on);

  UIListeners<PlayTween*> mOnFinish;
  std::vector<engine::Ref<UITweenerBase>> mTweens;
  bool mHaveTweens = false;
  int mActive = 0;
  bool mActiveingTween = false;
  bool mCallbackWhenNoTweenActive = false;
  engine::Subscription m_ToggleSub;
};
