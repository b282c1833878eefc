// Template tweens: the easing formulas, the three styles, zero-length runs, Begin, the number
// counter, sequences (PlayTween) and their finish listeners.
#include <cmath>

#include "engine/ui/Text.h"
#include "ui/UIFixture.h"
#include "ui/PlayTween.h"
#include "ui/UITweens.h"

namespace uifw {
namespace {

// Checks tweens at three levels: the eased value alone, one tween stepped through time, and a
// PlayTween sequence that runs a group of tweens. Formula and style tests switch the tween off and
// call Sample or DoStep by hand, which makes the numbers exact and free of frame timing. The
// sequence tests use real frames, because finishing is reported over time. Results are read from
// the object the tween changes or from its factor and direction, and finish listeners are counted
// to show that they are told once.
class Tweens : public UIFixture {
 protected:
  engine::GameObject* Node(const std::string& name = "Node") {
    engine::GameObject* go = UIComponent::CreateNewNode(UI().pUIRootRectTransform());
    go->name(name);
    return go;
  }
  /// A scale tween on a fresh object that shows the raw eased value in its x scale.
  UITweenScale* Probe(UITweenerBase::Method m, bool steeper = false) {
    auto* t = Node()->AddComponent<UITweenScale>();
    t->method = m;
    t->steeperCurves = steeper;
    t->withoutCurve = true;
    // Going from 0 to 1 makes the scale equal to the eased factor, including values outside that
    // range. The tween is switched off below so that frames do not overwrite what Sample sets.
    t->from = engine::Vector3(0.f);
    t->to = engine::Vector3(1.f);
    t->enabled(false);
    return t;
  }
};

TEST_F(Tweens, EasingMethodsMatchTheirFormulas) {
  using M = UITweenerBase::Method;
  struct Case {
    M m;
    bool steeper;
    float v, want;
  };
  // Some values by number: steeper squares the EaseIn result, 0.2929 to 0.0858, and EaseOut
  // mirrors it to 0.9142. BounceOut mirrors BounceIn, 1 - 0.765625 = 0.234375. The Back methods
  // leave the range on purpose: at 0.5 BackIn gives about -0.088 and BackOut about 1.088.
  const Case cases[] = {
      {M::Linear, false, 0.3f, 0.3f},
      {M::EaseIn, false, 0.5f, 1.f - std::sqrt(0.5f)},            // 1 - sin(pi/4)
      {M::EaseIn, true, 0.5f, (1.f - std::sqrt(0.5f)) * (1.f - std::sqrt(0.5f))},
      {M::EaseOut, false, 0.5f, std::sqrt(0.5f)},
      {M::EaseOut, true, 0.5f, 1.f - (1.f - std::sqrt(0.5f)) * (1.f - std::sqrt(0.5f))},
      {M::EaseInOut, false, 0.25f, 0.25f - 1.f / (2.f * 3.14159265f)},
      {M::EaseInOut, false, 0.5f, 0.5f},
      {M::BounceIn, false, 0.5f, 0.765625f},                       // 7.5625 (0.5 - 0.545454)^2 + 0.75
      {M::BounceOut, false, 0.5f, 0.234375f},
      {M::BounceIn, false, 0.2f, 7.5625f * 0.04f},
      {M::BackIn, false, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {M::BackOut, false, 0.5f, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1.f},
      {M::ElasticOut, false, 0.5f, std::pow(2.f, -5.f) * std::sin(0.475f * 1.5707963f / 0.1f) + 1.f},
      {M::ElasticIn, false, 0.5f, std::pow(2.f, -5.f) * std::sin(-0.525f * -1.5707963f / 0.1f)},
      {M::SineIn, false, 0.5f, 1.f - std::sqrt(0.5f)},
      {M::SineOut, false, 0.5f, std::sqrt(0.5f)},
  };
  for (const Case& c : cases) {
    UITweenScale* t = Probe(c.m, c.steeper);
    t->Sample(c.v, false);
    EXPECT_NEAR(t->transform()->localScale().x, c.want, 1e-4f) << "method " << static_cast<int>(c.m) << " at " << c.v;
  }
  // Every method starts at 0 and ends at 1.
  for (int m = 0; m <= static_cast<int>(M::SineOut); ++m) {
    // The loop runs over the enum's numbers up to SineOut, so a method added after SineOut is not
    // covered until the bound is changed.
    EXPECT_NEAR(UITweenerBase::Ease(static_cast<M>(m), 0.f, false), 0.f, 1e-5f) << m;
    EXPECT_NEAR(UITweenerBase::Ease(static_cast<M>(m), 1.f, false), 1.f, 1e-5f) << m;
  }
}

TEST_F(Tweens, AZeroLengthOnceTweenEndsOnItsFirstStep) {
  auto* t = Node()->AddComponent<UITweenScale>();
  t->from = engine::Vector3(1.f);
  t->to = engine::Vector3(3.f);
  t->duration = 0.f;
  int finished = 0;
  t->AddOnFinished(this, [&](UITweenerBase*) { ++finished; });
  // No frame follows, so the end value, the switching off and the listener call all have to happen
  // inside PlayForward.
  t->PlayForward();
  EXPECT_FLOAT_EQ(t->transform()->localScale().x, 3.f) << "the end value";
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(finished, 1);
}

TEST_F(Tweens, PingPongPastTheEndComesBackTheOtherWay) {
  auto* t = Node()->AddComponent<UITweenScale>();
  t->style = UITweenerBase::Style::PingPong;
  t->duration = 1.f;
  // Switched off so that the steps below are the only ones. They all pass the same time, 10.0, so
  // the movement comes from the first argument, the step length.
  t->enabled(false);
  t->DoStep(0.f, 10.0);   // fixes the start
  t->DoStep(1.25f, 10.0);  // factor 1.25 → 0.75, now going back
  EXPECT_NEAR(t->tweenFactor(), 0.75f, 1e-5f);
  EXPECT_EQ(t->direction(), -1);
  t->DoStep(1.f, 10.0);  // 0.75 - 1 = -0.25 → 0.25, forward again
  EXPECT_NEAR(t->tweenFactor(), 0.25f, 1e-5f);
  EXPECT_EQ(t->direction(), 1);
}

TEST_F(Tweens, LoopWrapsAndDelayHoldsTheStart) {
  auto* t = Node()->AddComponent<UITweenScale>();
  t->style = UITweenerBase::Style::Loop;
  t->duration = 2.f;
  t->delay = 0.5f;
  t->enabled(false);
  // The first step fixes the start at 1.0 + 0.5 = 1.5, so the step at time 1.4 is still too early.
  t->DoStep(0.f, 1.0);
  t->DoStep(0.4f, 1.4);
  EXPECT_FLOAT_EQ(t->tweenFactor(), 0.f) << "still in the delay";
  // The whole step counts once the delay is over: 2.5 / 2 = 1.25, which wraps to 0.25.
  t->DoStep(2.5f, 3.9);
  EXPECT_NEAR(t->tweenFactor(), 0.25f, 1e-5f);
}

TEST_F(Tweens, BeginWithNoDurationAppliesTheTargetAndStaysOff) {
  engine::GameObject* go = Node();
  UITweenPosition* t = UITweenPosition::Begin(go, 0.f, {30.f, 40.f, 0.f});
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->enabled());
  auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
  EXPECT_EQ(rt->anchoredPosition(), engine::Vector2(30.f, 40.f));
  // With a duration it starts from where the object is.
  t = UITweenPosition::Begin(go, 1.f, {0.f, 0.f, 0.f});
  EXPECT_TRUE(t->enabled());
  EXPECT_EQ(t->from, engine::Vector3(30.f, 40.f, 0.f));
}

TEST_F(Tweens, NumberCounterShowsTheMidpointAndNeverPassesItsTarget) {
  engine::GameObject* go = Node();
  auto* text = go->AddComponent<engine::Text>();
  text->text("0");
  // Begin takes the start value from the text already on the object, here 0, which makes the
  // midpoint on the way to 10 equal 5.
  UITweenNumberCounter* t = UITweenNumberCounter::Begin(go, 1.f, 10);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->from, 0u);
  t->Sample(0.5f, false);
  EXPECT_EQ(text->text(), "5");
  // At 0.5 this method gives about 1.088, which would count to about 10.9 and round to 11 if the
  // result were not held at the target.
  t->method = UITweenerBase::Method::BackOut;  // overshoots past 1 on the way
  t->withoutCurve = true;
  for (int i = 0; i <= 100; ++i) {
    // The second argument marks the finishing sample and is true just for the last step, where the
    // text must read exactly 10.
    t->Sample(i / 100.f, i == 100);
    EXPECT_LE(std::stoi(text->text()), 10) << i;
  }
  EXPECT_EQ(text->text(), "10");
  engine::LogCapture log;
  text->text("lots");
  // Text that is no number must not throw; the start value falls back to 0 and the problem is
  // logged.
  t->ParseFromText();
  EXPECT_EQ(t->from, 0u);
  EXPECT_TRUE(log.Contains("not a number"));
}

TEST_F(Tweens, ASequenceWithoutTweensFinishesOnTheNextFrame) {
  engine::GameObject* go = Node();
  auto* seq = go->AddComponent<PlayTween>();
  seq->mTweenGroup = 7;  // nothing in group 7
  int finished = 0;
  seq->AddOnFinished(this, [&](PlayTween*) { ++finished; });
  seq->Play(true);
  EXPECT_EQ(finished, 0) << "not inside Play";
  Frame();
  EXPECT_EQ(finished, 1);
  // A further frame shows that the empty sequence does not report its end again.
  Frame();
  EXPECT_EQ(finished, 1);
}

TEST_F(Tweens, ASequenceFinishesOnceAllItsTweensHaveAndListenersAreNotDoubled) {
  engine::GameObject* go = Node();
  auto* a = go->AddComponent<UITweenScale>();
  a->duration = 0.2f;
  a->tweenGroup = 1;
  auto* b = go->AddComponent<UITweenAlpha>();
  b->duration = 0.4f;
  b->tweenGroup = 1;
  // Both tweens are switched off first, so that they run because the sequence starts them and not
  // by themselves.
  a->enabled(false);
  b->enabled(false);
  auto* seq = go->AddComponent<PlayTween>();
  seq->mTweenGroup = 1;
  int finished = 0, tweenDone = 0;
  auto count = [&](PlayTween*) { ++finished; };
  seq->AddOnFinished(this, count);
  seq->AddOnFinished(this, count);  // the same listener again
  // The first argument is the listener's key. These two lambdas are different objects with the
  // same key, and the count of 1 below shows that the key decides what is a duplicate, not the
  // function.
  a->AddOnFinished(&tweenDone, [&](UITweenerBase*) { ++tweenDone; });
  a->AddOnFinished(&tweenDone, [&](UITweenerBase*) { ++tweenDone; });
  seq->Play(true);
  EXPECT_TRUE(seq->IsPlaying());
  // Lies between the two lengths, 0.2 s and 0.4 s. The next wait brings the total to 0.5 s, past
  // the longer one.
  Run(0.3f);
  EXPECT_EQ(tweenDone, 1);
  EXPECT_EQ(finished, 0) << "the longer tween still runs";
  Run(0.2f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(seq->IsPlaying());
}

}  // namespace
}  // namespace uifw
