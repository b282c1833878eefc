// The page system: sorting by stage and layer, modal pages and their background, where shown
// pages go, animated show and hide, deletion.
#include "engine/ui/Graphic.h"
#include "ui/UIFullScreenBlock.h"
#include "ui/UIPageInterface.h"
#include "ui/UIFixture.h"

namespace uifw {
namespace {

// Takes UI pages through showing, hiding, animating and deleting, and then reads back the page
// list, the sorting orders and the modal background. Make builds a page from a few settings and
// leaves it hidden; the order of the later Show calls then matters, since pages of equal rank are
// placed by it. The page list behind PC() is the shared state the checks look at, with index 0
// drawn lowest. Frame and Run move time on, so a check placed before them tells what a call does
// at once, and one placed after them what needs time.
class PageSystem : public UIFixture {};

TEST_F(PageSystem, StagesAndLayersSortByTheirTableWithUrgencyBetweenNormalAndBlock) {
  // Shown in an order unlike the wanted one; the list must come out in sort-index order.
  UIPageCore* outFocus = Make<PageA>({.stage = "OutFocus"});
  UIPageCore* block = Make<PageB>({.stage = "Block"});
  UIPageCore* urgency = Make<PageC>({.stage = "Urgency"});
  UIPageCore* normalPopup = Make<PageD>({.stage = "Normal", .layer = "Popup"});
  UIPageCore* normal = Make<PageE>({.stage = "Normal", .layer = "Normal"});
  UIPageCore* scene = Make<PageF>({.stage = "Scene", .layer = "MsgDlg"});
  UIPageCore* loading = Make<PageG>({.stage = "Loading"});
  for (UIPageCore* p : {outFocus, block, urgency, normalPopup, normal, scene, loading}) p->Show();

  // Stage is compared before layer: scene has the MsgDlg layer and still lies under normal, whose
  // stage is higher. Layer decides inside one stage, as between normal and normalPopup.
  std::vector<UIPageCore*> want = {scene, normal, normalPopup, urgency, block, loading, outFocus};
  EXPECT_EQ(PC().Pages(), want);
  // List order is drawing order: the sibling indices under the root rise along the list.
  for (size_t i = 1; i < want.size(); ++i) {
    // Comparing neighbours is enough to prove the whole order. The indices need not be
    // consecutive, because other objects, such as a modal background, can share the root.
    EXPECT_LT(want[i - 1]->transform()->GetSiblingIndex(), want[i]->transform()->GetSiblingIndex()) << i;
    EXPECT_EQ(want[i]->pSortingOrder(), static_cast<int>(i));
  }
}

TEST_F(PageSystem, AlwaysOnTopThenModalSortAboveTheirStageAndLayer) {
  UIPageCore* top = Make<PageA>({.alwaysOnTop = true});
  UIPageCore* modal = Make<PageB>({.modal = true});
  UIPageCore* plain = Make<PageC>({});
  // Shown from the highest rank to the lowest, so by show order alone the list would be top,
  // modal, plain, the exact reverse of what is expected.
  top->Show();
  modal->Show();
  plain->Show();  // shown last, brought to the front of its order, still below the other two
  EXPECT_EQ(PC().Pages(), (std::vector<UIPageCore*>{plain, modal, top}));
}

TEST_F(PageSystem, ShowBringTopBackAndNone) {
  UIPageCore* a = Make<PageA>({});
  UIPageCore* b = Make<PageB>({});
  UIPageCore* back = Make<PageC>({.showBring = "Back"});
  UIPageCore* none = Make<PageD>({.showBring = "None"});
  a->Show();
  b->Show();
  back->Show();
  EXPECT_EQ(IndexOf(back), 0) << "a Back page goes under the others of its stage and layer";
  none->Show();
  // Read after the first show, so the test compares two shows of the same page and leaves open
  // which place the first one gives.
  int order = none->pSortingOrder();
  none->Hide();
  a->Hide();
  a->Show();  // a comes to the top
  // If this show brought the page forward, it would take index 3 of the four pages and push a down
  // to 2.
  none->Show();
  EXPECT_EQ(IndexOf(a), 3);
  EXPECT_EQ(none->pSortingOrder(), order) << "a None page keeps its place when shown again";
}

TEST_F(PageSystem, BringToFrontAndSendToBackOnALonePage) {
  UIPageCore* lone = Make<PageA>({.stage = "Urgency"});
  UIPageCore* other = Make<PageB>({});
  other->Show();
  // A wrong order set by hand makes BringPageToFront work the number out anew. With two pages,
  // Urgency above Normal, the result is 1.
  lone->pSortingOrder(0);
  PC().BringPageToFront(lone);
  EXPECT_EQ(IndexOf(lone), 1);
  EXPECT_EQ(lone->pSortingOrder(), 1) << "after the depth pass the order is the list index";
  PC().SendPageToBack(lone);
  EXPECT_EQ(lone->pSortingOrder(), 1) << "a stage of its own: still above the Normal page";

  // Among pages of its own stage and layer it goes to the bottom.
  UIPageCore* third = Make<PageC>({});
  third->Show();
  // The list becomes third 0, other 1, lone 2: the page passes below other, which shares its stage
  // and layer.
  PC().SendPageToBack(third);
  EXPECT_EQ(IndexOf(third), 0);
  EXPECT_EQ(third->pSortingOrder(), 0);
}

TEST_F(PageSystem, ModalBackgroundFollowsTheTopModalPageAndGoesWithTheLast) {
  UIPageCore* first = Make<PageA>({.modal = true});
  UIPageCore* second = Make<PageB>({.modal = true});
  first->Show();
  second->Show();
  // Kept to show further down that the same background object moves from page to page instead of
  // being made again.
  UIFullScreenBlock* bg = PC().pFullScreenBlock();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->pAttachPage(), second);
  EXPECT_EQ(bg->transform()->GetSiblingIndex() + 1, second->transform()->GetSiblingIndex())
      << "the background is drawn directly below the later page";
  Run(0.5f);
  EXPECT_NEAR(bg->pImageAlpha(), 0.6f, 0.01f) << "it fades to the page's dimming";

  // No frame runs before the next checks, so the background must be attached and placed again
  // within Hide itself.
  second->Hide();
  ASSERT_EQ(PC().pFullScreenBlock(), bg);
  EXPECT_EQ(bg->pAttachPage(), first);
  EXPECT_EQ(bg->transform()->GetSiblingIndex() + 1, first->transform()->GetSiblingIndex());

  first->Hide();
  EXPECT_EQ(PC().pFullScreenBlock(), nullptr);
  // The pointer is already null after Hide, but the object is looked up one frame later to leave
  // room for deferred destruction. bg must not be used from here on.
  Frame();
  EXPECT_EQ(engine::GameObject::Find("UIFullScreenBlock"), nullptr) << "the background object is destroyed";
}

TEST_F(PageSystem, ABackgroundClickReachesTheModalPageOnlyOnceItIsFullyShown) {
  auto* page = Make<PageA>({.modal = true, .anim = 0.25f});
  // With the button off, a click cannot end on it in place of the background.
  page->GetChildCtrl("Btn")->gameObject()->SetActive(false);
  page->AnimationShow();
  engine::Vector2 corner{20.f, 20.f};  // the background, away from the page's widgets
  driver->ClickAt(corner);
  EXPECT_EQ(page->bgClicks, 0) << "not during the animated show";
  // Longer than the 0.25 s show, so the page is fully shown by the second click.
  Run(0.4f);
  driver->ClickAt(corner);
  EXPECT_EQ(page->bgClicks, 1);
}

TEST_F(PageSystem, AnimatedShowTellsOnceAndAShowCancelsAnAnimatedHide) {
  auto* page = Make<PageA>({.anim = 0.25f});
  // Both hides below add to the same hidden counter, so 0 and later 1 prove that just the second
  // one called back.
  int shown = 0, hidden = 0;
  page->AnimationShow([&](UIComponent*) { ++shown; });
  EXPECT_TRUE(page->pVisible());
  EXPECT_TRUE(page->pIsAnimationShow());
  Frame();
  EXPECT_LT(page->pAlpha(), 0.5f) << "it starts transparent";
  Run(0.4f);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(page->pIsAnimationShow());
  EXPECT_FLOAT_EQ(page->pAlpha(), 1.f);

  page->AnimationHide([&](UIComponent*) { ++hidden; });
  EXPECT_FALSE(page->pVisible()) << "an animated hide counts as hidden at once";
  EXPECT_TRUE(page->pGameObject()->activeSelf());
  // Stops the 0.25 s hide part way, while there is still something to cancel.
  Run(0.1f);
  page->Show();
  EXPECT_TRUE(page->pVisible());
  EXPECT_FALSE(page->pIsAnimationHide());
  // Far longer than the 0.15 s the hide had left; a hide still running would switch the page off
  // and call back in this time.
  Run(0.5f);
  EXPECT_EQ(hidden, 0) << "a cancelled hide never tells";
  EXPECT_TRUE(page->pGameObject()->activeSelf());
  EXPECT_FLOAT_EQ(page->pAlpha(), 1.f) << "the cancelled hide leaves the page as shown";

  page->AnimationHide([&](UIComponent*) { ++hidden; });
  Run(0.4f);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(page->pGameObject()->activeSelf());
  page->Show();
  EXPECT_FLOAT_EQ(page->pAlpha(), 1.f) << "an instant show after an animated hide is not invisible";
}

TEST_F(PageSystem, WithoutSequencesAnAnimatedHideIsInstantAndSilent) {
  auto* page = Make<PageA>({});
  bool told = false;
  page->AnimationShow([&](UIComponent*) { told = true; });
  EXPECT_TRUE(page->pVisible());
  // The page has no animation, so neither call reports back. Code that must run after a hide
  // cannot rely on the callback alone.
  page->AnimationHide([&](UIComponent*) { told = true; });
  EXPECT_FALSE(page->pGameObject()->activeSelf());
  Run(0.2f);
  EXPECT_FALSE(told);
}

TEST_F(PageSystem, PagesByNameCreateOnceDeleteAndCloseAll) {
  auto* a = Make<PageA>({});
  EXPECT_EQ(Make<PageA>({}), a) << "the same page again";
  EXPECT_FALSE(a->pVisible()) << "made hidden";
  EXPECT_EQ(UI().GetUIPage<PageA>(), a);
  auto* b = Make<PageB>({});
  // After this a is just an address to search for and must not be dereferenced.
  UI().DeleteUIPage(a);
  EXPECT_EQ(UI().GetUIPage<PageA>(), nullptr);
  EXPECT_EQ(IndexOf(a), -1);
  UI().CloseAllPage();
  EXPECT_EQ(UI().GetUIPage<PageB>(), nullptr);
  EXPECT_EQ(IndexOf(b), -1);
  Frame();
  EXPECT_TRUE(PC().Pages().empty());
}

TEST_F(PageSystem, ATemplateWithoutSettingsIsLoggedAndSortsAsNormal) {
  engine::LogCapture log;
  // The template has a RectTransform and no page settings, so creation has to carry on with
  // defaults and still return a page.
  Json t = {{"name", "PageA"}, {"components", Json::array({{{"type", "RectTransform"}}})}};
  auto* p = UI().CreateAndGetUIPageFromTemplate<PageA>(t);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(log.Contains("have not UIPageInterface"));
  EXPECT_EQ(p->pStageSortIndex(), PageStageHelper::PageStage2SortIndex(EPageStage::Normal));
}

}  // namespace
}  // namespace uifw
