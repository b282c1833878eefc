/*
 * Moves a factor between 0 and 1 at a signed rate and passes it through easing and an optional
 * curve to OnUpdate. The sign of the rate is the direction, so Play and Toggle can turn a tween
 * round wherever it stands. Update drives DoStep with scaled or unscaled time. The first step
 * after mStarted was cleared fixes the start time, delay included. PrepareBegin and FinishBegin
 * enclose the setup of a new run.
 */
#include "ui/UITweenerBase.h"

#include <cmath>
#include <numbers>

UITweenerBase* UITweenerBase::current = nullptr;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

float UITweenerBase::amountPerDelta() {
  // The rate is cached and recomputed only when duration changed, keeping its sign. A duration of
  // 0.5 gives 2 per second; zero or less gives 1000, which avoids the division.
  if (duration != mDuration) {
    mDuration = duration;
    float mag = duration > 0.f ? 1.f / duration : 1000.f;
    mAmountPerDelta = mAmountPerDelta < 0.f ? -mag : mag;
  }
  return mAmountPerDelta;
}

void UITweenerBase::Play(bool forward) {
  float a = std::fabs(amountPerDelta());
  mAmountPerDelta = forward ? a : -a;
  enabled(true);
  const engine::TimeState& t = engine().time();
  // A step of zero length fixes the start time and, without a delay, shows the current value in
  // this frame. The factor is kept, so a tween reversed midway turns back from where it is.
  DoStep(0.f, ignoreTimeScale ? t.unscaledTime() : t.time());
}

void UITweenerBase::Toggle() {
  float a = std::fabs(amountPerDelta());
  // Only a factor of exactly 0 plays forward; a tween stopped at 0.3 runs back to 0.
  mAmountPerDelta = mFactor > 0.f ? -a : a;
  enabled(true);
}

void UITweenerBase::ResetToBeginning(bool forward) {
  mStarted = false;
  float a = std::fabs(amountPerDelta());
  mAmountPerDelta = forward ? a : -a;
  // A backward run begins at 1. The sample shows that start value at once, but the component is
  // not enabled here.
  mFactor = forward ? 0.f : 1.f;
  Sample(mFactor, false);
}

void UITweenerBase::Reset() {
  if (mStarted) return;
  SetStartToCurrentValue();
  SetEndToCurrentValue();
}

void UITweenerBase::PrepareBegin(float seconds) {
  mStarted = false;
  duration = seconds;
  mFactor = 0.f;
  // Needs the new duration set above, so that the rate is recomputed before it is made positive.
  mAmountPerDelta = std::fabs(amountPerDelta());
  style = Style::Once;
  withoutCurve = false;
  animationCurve = UIAnimationCurve();
  enabled(true);
}

void UITweenerBase::FinishBegin() {
  if (duration > 0.f) return;
  // A run without length lands on its end value here and is disabled, without waiting for an
  // Update. This path does not invoke mOnFinish.
  Sample(1.f, true);
  enabled(false);
}

void UITweenerBase::Update() {
  const engine::TimeState& t = engine().time();
  if (ignoreTimeScale) {
    DoStep(t.unscaledDeltaTime(), t.unscaledTime());
  } else {
    DoStep(t.deltaTime(), t.time());
  }
}

// Enabling the tween again therefore waits through the delay again.
void UITweenerBase::OnDisable() { mStarted = false; }

void UITweenerBase::DoStep(float delta, double now) {
  if (!mStarted) {
    mStarted = true;
    mStartTime = now + delay;
  }
  if (now < mStartTime) return;
  float apd = amountPerDelta();
  mFactor += apd * delta;
  switch (style) {
    case Style::Loop:
      // Keeps the overshoot, so the loop does not drift: 1.25 continues at 0.25.
      if (mFactor > 1.f) mFactor -= std::floor(mFactor);
      Sample(mFactor, false);
      break;
    case Style::PingPong:
      if (mFactor > 1.f) {
        // The overshoot is reflected and the direction flipped: 1.2 becomes 0.8 going down, and
        // below, -0.2 becomes 0.2 going up.
        mFactor = 1.f - (mFactor - std::floor(mFactor));
        mAmountPerDelta = -mAmountPerDelta;
      } else if (mFactor < 0.f) {
        mFactor = -mFactor;
        mFactor -= std::floor(mFactor);
        mAmountPerDelta = -mAmountPerDelta;
      }
      Sample(mFactor, false);
      break;
    case Style::Once:
      if (duration == 0.f || mFactor > 1.f || mFactor < 0.f) {
        // A zero-length run is at its end at once, in the direction it plays.
        if (duration == 0.f) mFactor = apd > 0.f ? 1.f : 0.f;
        mFactor = Clamp01(mFactor);
        Sample(mFactor, true);
        if (duration == 0.f || (mFactor == 1.f && mAmountPerDelta > 0.f) || (mFactor == 0.f && mAmountPerDelta < 0.f)) {
          // Disabled before the callback runs, so a listener that plays the tween again is not
          // undone afterwards.
          enabled(false);
        }
        // current names the finishing tween to its listeners. A tween that finishes inside
        // another's callback finds it set and does not invoke its own.
        if (current == nullptr) {
          current = this;
          mOnFinish.Invoke(this);
          current = nullptr;
        }
      } else {
        Sample(mFactor, false);
      }
      break;
  }
}

void UITweenerBase::Sample(float factor, bool isFinished) {
  // The factor is clamped before easing, and the curve is applied to the eased value, not to the
  // raw factor.
  float val = Ease(method, Clamp01(factor), steeperCurves);
  if (!withoutCurve) val = animationCurve.Evaluate(val);
  OnUpdate(val, isFinished);
}

float UITweenerBase::Ease(Method m, float v, bool steeper) {
  switch (m) {
    case Method::Linear: return v;
    case Method::EaseIn: {
      // A quarter sine wave: 0.5 gives about 0.29, and squaring it for the steeper form gives
      // about 0.09.
      float r = std::sin((1.f - v) * -kPi / 2.f) + 1.f;
      return steeper ? r * r : r;
    }
    case Method::EaseOut: {
      float r = std::sin(v * kPi / 2.f);
      return steeper ? 1.f - (1.f - r) * (1.f - r) : r;
    }
    case Method::EaseInOut: {
      float r = v - std::sin(v * 2.f * kPi) / (2.f * kPi);
      if (!steeper) return r;
      // c is the signed distance from the middle, so both halves are steepened symmetrically. An
      // input of 0.25 gives about 0.09 plain and 0.02 steeper.
      float c = r * 2.f - 1.f;
      float s = c < 0.f ? -1.f : 1.f;
      float d = 1.f - std::fabs(c);
      return s * (1.f - d * d) * 0.5f + 0.5f;
    }
    case Method::BounceIn: return BounceLogic(v);
    case Method::BounceOut: return 1.f - BounceLogic(1.f - v);
    case Method::BackIn: return EaseBackInLogic(v);
    case Method::BackOut: return EaseBackOutLogic(v);
    case Method::ElasticIn: return EaseElasticInLogic(v);
    case Method::ElasticOut: return EaseElasticOutLogic(v);
    case Method::SineIn: return EaseSineInLogic(v);
    case Method::SineOut: return EaseSineOutLogic(v);
  }
  return v;
}

float UITweenerBase::BounceLogic(float v) {
  // Four parabolas that meet at 1: the value climbs to 1, then dips to 0.75, 0.9375 and 0.984375
  // before it settles.
  if (v < 0.363636f) return 7.5625f * v * v;
  if (v < 0.727272f) {
    v -= 0.545454f;
    return 7.5625f * v * v + 0.75f;
  }
  if (v < 0.90909f) {
    v -= 0.818181f;
    return 7.5625f * v * v + 0.9375f;
  }
  v -= 0.9545454f;
  return 7.5625f * v * v + 0.984375f;
}

// Leaves the 0 to 1 range on purpose: 0.5 gives about -0.09 here and about 1.09 in
// EaseBackOutLogic.
float UITweenerBase::EaseBackInLogic(float v) { return v * v * (2.70158f * v - 1.70158f); }
float UITweenerBase::EaseBackOutLogic(float v) {
  float b = v - 1.f;
  return b * b * (2.70158f * b + 1.70158f) + 1.f;
}
float UITweenerBase::EaseElasticInLogic(float v) {
  // The ends are returned as they are because the formula misses them: at 1 it would give about
  // 0.38.
  if (v == 0.f || v == 1.f) return v;
  return std::pow(2.f, 10.f * (v - 1.f)) * std::sin((v - 1.f - 0.025f) * (-kPi / 2.f) / 0.1f);
}
float UITweenerBase::EaseElasticOutLogic(float v) {
  if (v == 0.f || v == 1.f) return v;
  return std::pow(2.f, -10.f * v) * std::sin((v - 0.025f) * (kPi / 2.f) / 0.1f) + 1.f;
}
float UITweenerBase::EaseSineInLogic(float v) { return 1.f - std::cos(v * kPi / 2.f); }
float UITweenerBase::EaseSineOutLogic(float v) { return std::sin(v * kPi / 2.f); }

UITweenerBase* UITweenerBase::GetTween(engine::GameObject* node, const std::type_info* type) {
  if (!node) return nullptr;
  // The first match in component order wins, so several tweens of one type need the overload with
  // a group or a name.
  for (UITweenerBase* t : node->GetComponents<UITweenerBase>()) {
    if (t->matchesType(type)) return t;
  }
  return nullptr;
}

UITweenerBase* UITweenerBase::GetTween(engine::GameObject* node, const std::type_info* type, int tweenID) {
  if (!node) return nullptr;
  for (UITweenerBase* t : node->GetComponents<UITweenerBase>()) {
    if (t->matchesType(type) && t->tweenGroup == tweenID) return t;
  }
  return nullptr;
}

UITweenerBase* UITweenerBase::GetTween(engine::GameObject* node, const std::type_info* type, const std::string& name) {
  if (!node) return nullptr;
  for (UITweenerBase* t : node->GetComponents<UITweenerBase>()) {
    if (t->matchesType(type) && t->tweenName == name) return t;
  }
  return nullptr;
}

std::vector<UITweenerBase*> UITweenerBase::GetTweens(engine::GameObject* node, const std::type_info* type, int tweenID) {
  std::vector<UITweenerBase*> out;
  // A null node gives an empty list, so callers can loop over the result without a check.
  if (!node) return out;
  for (UITweenerBase* t : node->GetComponents<UITweenerBase>()) {
    if (t->matchesType(type) && t->tweenGroup == tweenID) out.push_back(t);
  }
  return out;
}

std::vector<UITweenerBase*> UITweenerBase::GetTweensInChildren(engine::GameObject* node, const std::type_info* type,
                                                               int tweenID) {
  std::vector<UITweenerBase*> out;
  if (!node) return out;
  for (UITweenerBase* t : node->GetComponentsInChildren<UITweenerBase>(true)) {
    if (t->matchesType(type) && t->tweenGroup == tweenID) out.push_back(t);
  }
  return out;
}
