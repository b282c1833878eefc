// Floating tips (stacking, settling, the limit of three, life time, fixed lines) and input
// blocking (time-outs, callbacks, timers), on the real system page templates.
#include "ui/UIFixture.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"
#include "engine/ui/Selectable.h"

namespace uifw {
namespace {

// Shows floating tips and input blocks through the UI root's own managers and lets time pass to
// see when they leave. For tips, the manager's list and the page list are compared, because a tip
// leaves the first when its hide begins and the second when its page is deleted. For blocks,
// clicks and raycasts show whether input gets through, and callbacks record which time-outs ran.
// Waiting times are chosen just before and just after a limit. The ID generators behind such
// handles are tested without a fixture.
class Tips : public UIFixture {
 protected:
  UIFloatTips& T() { return *UI().pFloatTips(); }
  // Counts by page type in the page list, so a tip that is still fading out is included although
  // pTips no longer holds it.
  int ListedTips() {
    int n = 0;
    for (UIPageCore* p : PC().Pages()) n += dynamic_cast<UIPSysFloatTips*>(p) != nullptr;
    return n;
  }
};

TEST_F(Tips, AnEmptyTextShowsNothing) {
  T().Show("");
  T().Show_GT("no such key");  // looks up to ""
  EXPECT_TRUE(T().pTips().empty());
  EXPECT_EQ(ListedTips(), 0);
}

TEST_F(Tips, AFourthTipPushesTheOldestOutAfterSettlingAndOlderTipsSitAbove) {
  T().Show("one");
  T().Show("two");
  T().Show("three");
  Run(0.5f);
  ASSERT_EQ(T().pTips().size(), 3u);
  // The list runs from oldest to newest, so index 2 is the tip shown last and should sit lowest.
  float yNew = T().pTips()[2].mPage->pRectTransform()->anchoredPosition().y;
  float yMid = T().pTips()[1].mPage->pRectTransform()->anchoredPosition().y;
  float yOld = T().pTips()[0].mPage->pRectTransform()->anchoredPosition().y;
  EXPECT_GT(yMid, yNew + 20.f) << "older tips slide up above newer ones";
  EXPECT_GT(yOld, yMid + 20.f);

  // A raw pointer, since the tip soon leaves the list. It may be used while the page fades, but
  // not after the later wait, when the page has been deleted.
  UIPSysFloatTips* oldest = T().pTips()[0].mPage.get();
  T().Show("four");
  EXPECT_EQ(T().pTips().size(), 4u) << "nothing leaves before the new tip has settled";
  Frame();
  EXPECT_EQ(T().pTips().size(), 4u);
  Run(0.1f);
  ASSERT_EQ(T().pTips().size(), 3u);
  EXPECT_EQ(T().pTips()[0].mPage->pText(), "two");
  EXPECT_TRUE(oldest->pIsAnimationHide()) << "the oldest leaves with its hide animation";
  Run(0.5f);
  EXPECT_EQ(ListedTips(), 3) << "and is deleted when it has faded";
}

TEST_F(Tips, TipsExpireAfterFourSecondsUnlessToldNotTo) {
  T().Show("brief");
  T().ShowDoNotHide("stays");
  // Together the two waits stop at 3.9 s and 4.1 s, on either side of the four-second life.
  Run(3.9f);
  EXPECT_EQ(T().pTips().size(), 2u);
  Run(0.2f);
  ASSERT_EQ(T().pTips().size(), 1u);
  EXPECT_EQ(T().pTips()[0].mPage->pText(), "stays");
  Run(10.f);
  EXPECT_EQ(T().pTips().size(), 1u) << "a do-not-hide tip never expires";
  T().PopTips();
  EXPECT_TRUE(T().pTips().empty());
}

TEST_F(Tips, AFixedLineClearsTheOthersAtOnce) {
  T().Show("a");
  T().Show("b");
  Frame();
  T().ShowFixedLine("only");
  ASSERT_EQ(T().pTips().size(), 1u);
  EXPECT_EQ(T().pTips()[0].mPage->pText(), "only");
  EXPECT_EQ(ListedTips(), 1) << "the others went without animation";
}

TEST_F(Tips, TextKeysComeFromTheTextTable) {
  T().Show_GT("not_enough_coin");
  ASSERT_EQ(T().pTips().size(), 1u);
  EXPECT_EQ(T().pTips()[0].mPage->pText(), TextSystem::instance().pGameText().GetData("not_enough_coin"));
  EXPECT_FALSE(T().pTips()[0].mPage->pText().empty());
}

class Blocks : public UIFixture {
 protected:
  UIBlockOP& B() { return *UI().pUIBlockOP(); }
};

TEST_F(Blocks, ABlockWithoutTimeOutSwallowsTouchesUntilEnded) {
  auto* page = Make<PageA>({});
  page->Show();
  int clicks = 0;
  auto* btn = page->GetChildCtrl<engine::Button>("Btn");
  auto sub = btn->onClick.Subscribe([&] { ++clicks; });
  bool called = false;
  // A time-out of 0 means no limit: the block is still there after five seconds and needs its ID
  // to be ended.
  uint32_t id = B().Begin(0.f, [&] { called = true; });
  ASSERT_NE(id, 0u);
  Run(5.f);
  driver->ClickAt(CentreOf(page, "Btn"));
  EXPECT_EQ(clicks, 0) << "the block page is over the whole screen";
  B().End(id);
  driver->ClickAt(CentreOf(page, "Btn"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(called) << "ending by hand does not call back";
}

TEST_F(Blocks, TwoTimeOutsEndInTurnAndInputStaysBlockedUntilTheLast) {
  std::vector<int> order;
  B().Begin(1.f, [&] { order.push_back(1); });
  B().Begin(2.f, [&] { order.push_back(2); });
  // Passes the first limit of 1 s but not the second; the next wait brings the total to 2.02 s.
  Run(1.02f);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_TRUE(B().isBlocking());
  // This test shows no page of its own, so a hit at this point comes from the block.
  EXPECT_TRUE(engine::EventSystem::Current()->RaycastAll({360.f, 600.f}).size() > 0u);
  Run(1.f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(B().isBlocking());
  Frame();
  EXPECT_TRUE(engine::EventSystem::Current()->RaycastAll({360.f, 600.f}).empty()) << "nothing catches pointers";
}

TEST_F(Blocks, EndAllLeavesTimersAndCallbacksMayStartNewBlocks) {
  int timer = 0;
  B().BeginNoBlock(0.5f, [&] { timer++; });
  B().Begin(0.f);
  B().Begin(3.f);
  B().EndAllBlock();
  EXPECT_FALSE(B().isBlocking());
  uint32_t chained = 0;
  // The callback runs at about 0.2 s and starts a block that ends near 0.3 s. It is therefore
  // alive at 0.25 s and gone at 0.55 s, by which time the 0.5 s timer has run too.
  B().BeginNoBlock(0.2f, [&] { chained = B().Begin(0.1f); });
  Run(0.25f);
  EXPECT_NE(chained, 0u);
  EXPECT_TRUE(B().ContainsID(chained)) << "started in a callback, served on later ticks";
  Run(0.3f);
  EXPECT_EQ(timer, 1) << "the timer outlived EndAllBlock";
  EXPECT_FALSE(B().ContainsID(chained));
}

TEST(IdGenerators, WrapToOneAndNeverGiveZero) {
  UIntIDGenerator u;
  // One step below the maximum: the first ID is the maximum itself, and the next skips 0, so 0 can
  // stand for no ID.
  u.m_ID = UINT32_MAX - 1;
  EXPECT_EQ(u.New(), UINT32_MAX);
  EXPECT_EQ(u.New(), 1u);
  IntIDGenerator i;
  // Adding one to this signed value would overflow, so the generator has to go to 1 without
  // passing through negative numbers.
  i.m_ID = INT32_MAX;
  EXPECT_EQ(i.New(), 1);
  u.Reset();
  EXPECT_EQ(u.New(), 1u);
}

}  // namespace
}  // namespace uifw
