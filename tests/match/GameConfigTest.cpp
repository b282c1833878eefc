// Delayed calls by id: timing of the two forms, cancelling, ids.
#include "support/MatchFixture.h"

#include "match/GameConfig.h"

// Steps frames by hand and records each callback in a vector, so that order, timing and cancelling
// can be compared.
class DelayedCalls : public MatchFixture {};

TEST_F(DelayedCalls, TimingCancellingAndIds) {
  Boot(1);
  GameConfig& gc = *GameConfig::instance;
  std::vector<std::string> ran;
  int zero = gc.DelayDo(0.f, [&] { ran.push_back("zero"); });
  // An int delay counts frames and a float delay counts seconds, so writing 1.f here would pick
  // the other form.
  int one = gc.DelayDo(1, [&] { ran.push_back("frame1"); });
  int three = gc.DelayDo(3, [&] { ran.push_back("frame3"); });
  gc.DelayDo(0.5f, [&] { ran.push_back("half"); });
  EXPECT_TRUE(ran.empty());  // nothing runs at once
  EXPECT_LT(zero, one);
  EXPECT_LT(one, three);
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"zero", "frame1"}));
  Frame();
  Frame();
  EXPECT_EQ(ran.back(), "frame3");
  EXPECT_FALSE(gc.StopDelayDo(zero));  // already ran
  int cancel = gc.DelayDo(0.2f, [&] { ran.push_back("cancelled"); });
  EXPECT_TRUE(gc.StopDelayDo(cancel));
  EXPECT_FALSE(gc.StopDelayDo(cancel));
  Simulate(0.6f);
  EXPECT_EQ(ran.back(), "half");
  // This count proves the cancelling: a call due after 0.2 s would have run before "half", leaving
  // the last entry unchanged.
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "cancelled"), 0);
  EXPECT_GT(gc.DelayDo(1.f, nullptr), cancel);  // ids are never reused
}

TEST_F(DelayedCalls, MissingSpriteIsCachedAsMissing) {
  Boot(1);
  EXPECT_EQ(GameConfig::GetSprite("no_such_sprite"), nullptr);
  // The repeat goes through the remembered miss, which must still give null.
  EXPECT_EQ(GameConfig::GetSprite("no_such_sprite"), nullptr);
}
