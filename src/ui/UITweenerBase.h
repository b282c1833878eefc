// UITweenerBase: a tween component that page templates carry. It drives one value of its object
// from `from` to `to` over `duration` seconds (after `delay`), eased by one of eleven methods and
// optionally shaped by a curve, once, looping or ping-ponging; it steps in Update while enabled
// (unscaled time unless ignoreTimeScale is off). A Once tween that ends disables itself and tells
// its finish listeners. Subclasses (UITweens.h) say which value: OnUpdate(factor, finished).
// The engine's code-driven tween library is separate; this one is data on templates. Main thread.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "ui/UIAnimationCurve.h"
#include "ui/UIListeners.h"

class UITweenerBase : public engine::Component {
 public:
  enum class Method { Linear = 0, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut, BackIn, BackOut, ElasticIn,
                      ElasticOut, SineIn, SineOut };
  enum class Style { Once = 0, Loop = 1, PingPong = 2 };

  /// The tween whose finish listeners are being told (a finish inside a finish is not re-told).
  static UITweenerBase* current;

  Method method = Method::Linear;
  Style style = Style::Once;
  bool withoutCurve = false;
  UIAnimationCurve animationCurve;
  bool ignoreTimeScale = true;
  float delay = 0.f;
  float duration = 1.f;
  bool steeperCurves = false;
  int tweenGroup = 0;
  std::string tweenName;

  // [SECTION] Playing
  /// Sets the direction, enables the tween and steps it once with no time (fixing its start).
  void Play(bool forward);
  void Play() { Play(true); }
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  /// Heads back the other way from where it is and enables.
  void Toggle();
  /// Back to the start of a run in direction `forward` (factor 0 or 1), sampled, not finished.
  void ResetToBeginning(bool forward);
  void ResetToBeginning() { ResetToBeginning(direction() > 0); }
  /// Before the start: takes the object's current value as both ends.
  void Reset();
  /// One step of `delta` seconds at clock time `now` (Update calls it).
  void DoStep(float delta, double now);
  /// Eases `factor` and applies it.
  void Sample(float factor, bool isFinished);

  float tweenFactor() const { return mFactor; }
  void tweenFactor(float f) { mFactor = f < 0.f ? 0.f : (f > 1.f ? 1.f : f); }
  int direction() const { return mAmountPerDelta < 0.f ? -1 : 1; }
  /// Factor change per second; its sign is the direction (1000 for a duration ≤ 0).
  float amountPerDelta();
  bool started() const { return mStarted; }

  // [SECTION] Finish listeners (a listener is keyed by its owner and never held twice)
  void AddOnFinished(const void* key, UIListeners<UITweenerBase*>::Fn fn) { mOnFinish.Add(key, std::move(fn)); }
  void RemoveOnFinished(const void* key) { mOnFinish.Remove(key); }
  void RemoveAllOnFinished() { mOnFinish.Clear(); }
  size_t finishListenerCount() const { return mOnFinish.size(); }

  // [SECTION] Easing formulas
  static float Ease(Method m, float v, bool steeper);
  static float BounceLogic(float v);
  static float EaseBackInLogic(float v);
  static float EaseBackOutLogic(float v);
  static float EaseElasticInLogic(float v);
  static float EaseElasticOutLogic(float v);
  static float EaseSineInLogic(float v);
  static float EaseSineOutLogic(float v);

  // [SECTION] Lookups (a null type: any tween)
  static UITweenerBase* GetTween(engine::GameObject* node, const std::type_info* type = nullptr);
  static UITweenerBase* GetTween(engine::GameObject* node, const std::type_info* type, int tweenID);
  static UITweenerBase* GetTween(engine::GameObject* node, const std::type_info* type, const std::string& tweenName);
  static std::vector<UITweenerBase*> GetTweens(engine::GameObject* node, const std::type_info* type, int tweenID);
  /// The tweens of group `tweenID` on `node` and below it, inactive ones included.
  static std::vector<UITweenerBase*> GetTweensInChildren(engine::GameObject* node, const std::type_info* type,
                                                         int tweenID);
  template <class T>
  static T* GetTween(engine::GameObject* node, const std::string& name) {
    return static_cast<T*>(GetTween(node, &typeid(T), name));
  }

  void Update() override;
  void OnDisable() override;

 protected:
  /// Starts a T on `go` (group 0, added when missing) for `seconds`, forward, Once.
  template <class T>
  static T* BeginTween(engine::GameObject* go, float seconds) {
    if (!go) return nullptr;
    T* t = nullptr;
    for (T* c : go->GetComponents<T>()) {
      if (c->tweenGroup == 0) {
        t = c;
        break;
      }
    }
    if (!t) t = go->AddComponent<T>();
    t->PrepareBegin(seconds);
    return t;
  }
  /// BeginTween, then from the current value (SetStartToCurrentValue) to `to`, then FinishBegin.
  template <class T, class V>
  static T* BeginTo(engine::GameObject* go, float seconds, V to) {
    T* t = BeginTween<T>(go, seconds);
    if (!t) return nullptr;
    static_cast<UITweenerBase*>(t)->SetStartToCurrentValue();
    t->to = to;
    t->FinishBegin();
    return t;
  }
  void PrepareBegin(float seconds);
  /// After a Begin set from/to: a duration ≤ 0 applies the end value now and stays disabled.
  void FinishBegin();

  virtual void OnUpdate(float factor, bool isFinished) = 0;
  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}
  virtual void ChildInit() {}
  bool matchesType(const std::type_info* type) const { return !type || typeid(*this) == *type; }

  UIListeners<UITweenerBase*> mOnFinish;
  bool mStarted = false;
  double mStartTime = 0.0;
  float mDuration = 0.f;
  float mAmountPerDelta = 1000.f;
  float mFactor = 0.f;
};
