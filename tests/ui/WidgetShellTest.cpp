// Widget shells: group opacity made only when needed, pixel geometry, child lookup, shells,
// the click listener's finger count, pools, text keys and keeping a rect inside another.
#include "engine/ui/Canvas.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Text.h"
#include "ui/UIFixture.h"
#include "ui/EventListeners.h"
#include "ui/Localize.h"
#include "ui/ObjectPool.h"
#include "ui/Tools.h"

namespace uifw {
namespace {

// Drives the widget helpers against the headless engine that the fixture builds, so each test
// starts with reset registries and its own UI root. Widget makes a bare node with a UIComponent
// under a chosen parent, and the geometry tests set and read back values on such nodes. The click
// and text tests need more, so they build a JSON page and show it before looking up children.
// Nothing moves by itself: tests that depend on input or a spring feed it and then step the
// frames, and the order of those steps is part of what is tested.
class Widgets : public UIFixture {
 protected:
  // Both anchors sit on one point, so sizeDelta is the widget's real size and does not depend on
  // the parent's size. With the pivot on the same corner, a new widget starts at pixel position
  // (0, 0).
  UIComponent* Widget(engine::Transform* parent, engine::Vector2 size) {
    engine::GameObject* go = UIComponent::CreateNewNode(parent);
    // The result is used without a check, so this relies on CreateNewNode giving the node a
    // RectTransform.
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->anchors({0.f, 1.f});  // top-left corner of the parent
    rt->pivot({0.f, 1.f});
    rt->sizeDelta(size);
    return go->AddComponent<UIComponent>();
  }
};

TEST_F(Widgets, GroupOpacityIsMadeOnlyWhenAValueNeedsIt) {
  UIComponent* w = Widget(UI().pUIRootRectTransform(), {100.f, 50.f});
  // These three values are what a widget without a group already reads as, so setting them must
  // not add a CanvasGroup.
  w->pAlpha(1.f);
  w->pEnable(true);
  w->pPenetrate(false);
  EXPECT_EQ(w->GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_FLOAT_EQ(w->pAlpha(), 1.f);
  EXPECT_TRUE(w->pEnable());
  EXPECT_FALSE(w->pPenetrate());
  // Half opacity cannot be expressed without a group, so this is the call that adds one.
  w->pAlpha(0.5f);
  ASSERT_NE(w->GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_FLOAT_EQ(w->pAlpha(), 0.5f);
  // Penetration is stored inverted: letting clicks through means the group stops blocking
  // raycasts.
  w->pPenetrate(true);
  EXPECT_FALSE(w->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
}

TEST_F(Widgets, PixelGeometryIsMeasuredFromTheParentsTopLeft) {
  UIComponent* parent = Widget(UI().pUIRootRectTransform(), {400.f, 300.f});
  UIComponent* w = Widget(parent->pRectTransform(), {100.f, 50.f});
  EXPECT_EQ(w->pPixelPos(), engine::Vector2(0.f, 0.f));
  w->pPixelPos({30.f, 20.f});
  EXPECT_EQ(w->pPixelPos(), engine::Vector2(30.f, 20.f));
  EXPECT_EQ(w->pPixelSize(), engine::Vector2(100.f, 50.f));
  w->pPixelSize({120.f, 80.f});  // grows right and down: the corner stays
  EXPECT_EQ(w->pPixelPos(), engine::Vector2(30.f, 20.f));
  EXPECT_EQ(w->pPixelSize(), engine::Vector2(120.f, 80.f));
  // Widget put the pivot on the top-left corner, so that corner has no offset from it.
  EXPECT_EQ(UIComponent::GetLTPointOffset(w->pRectTransform()), engine::Vector2(0.f, 0.f));
}

TEST_F(Widgets, ReferencePointsLandWhereTheyAreSet) {
  UIComponent* w = Widget(UI().pUIRootRectTransform(), {100.f, 50.f});
  w->pWorldPosition(RTInterPos::LeftTop, {10.f, 20.f});
  EXPECT_NEAR(w->pWorldPosition(RTInterPos::LeftTop).x, 10.f, 1e-3f);
  EXPECT_NEAR(w->pWorldPosition(RTInterPos::LeftTop).y, 20.f, 1e-3f);
  // The other corner is a rect's size away (the root is not rotated or scaled in world space).
  engine::Vector2 rb = w->pWorldPosition(RTInterPos::RightBottom);
  // World y grows upwards: from (10, 20) a 100 × 50 widget has its right-bottom corner at (110,
  // -30), hence the swapped subtraction for y.
  EXPECT_NEAR(rb.x - 10.f, 100.f, 1e-3f);
  EXPECT_NEAR(20.f - rb.y, 50.f, 1e-3f);
  // Both anchors collapse onto the named point; the right edge at half height is (1, 0.5).
  w->PutAnchor(RTInterPos::RightMiddle);
  EXPECT_EQ(w->pRectTransform()->anchorMin(), engine::Vector2(1.f, 0.5f));
  EXPECT_EQ(w->pRectTransform()->anchorMax(), engine::Vector2(1.f, 0.5f));
}

TEST_F(Widgets, SiblingIndexNeedsTheRectFetchedAndChildLookupByPath) {
  engine::GameObject* go = UIComponent::CreateNewNode(UI().pUIRootRectTransform());
  auto* w = go->AddComponent<UIComponent>();
  EXPECT_EQ(w->pSiblingIndex(), -1) << "the rectangle was never fetched";
  engine::GameObject* child = UIComponent::CreateNewNode(go->transform());
  child->name("A");
  engine::GameObject* grand = UIComponent::CreateNewNode(child->transform());
  grand->name("B");
  auto* text = grand->AddComponent<engine::Text>();
  // This lookup also fetches the widget's rectangle, which the index needs. Moved below the next
  // check, it would leave the index at -1.
  EXPECT_EQ(w->GetChildCtrl(""), w->pRectTransform());
  EXPECT_GE(w->pSiblingIndex(), 0);
  EXPECT_EQ(w->GetChildCtrl("A/B"), grand->transform());
  EXPECT_EQ(w->GetChildCtrl("A/C"), nullptr);
  EXPECT_EQ(w->GetChildCtrl<engine::Text>("A/B"), text);
  EXPECT_EQ(UIComponent::CheckTypeAndGetComp<engine::Text>(go, "A/B"), text);
  // Node A exists but has no Text; the one on its child B is not searched for, so the result is
  // null.
  EXPECT_EQ(UIComponent::CheckTypeAndGetComp<engine::Text>(go, "A"), nullptr);
}

// Gets a proper create function in the test below.
class ShellWidget : public UIComponent {};
// Is asked for twice: first with no create function registered, then with one that builds the
// wrong class.
class OtherShell : public UIComponent {};

TEST_F(Widgets, ShellsComeFromTheirClassesCreateFunction) {
  engine::LogCapture log;
  // Has to run before OtherShell is registered further down, because it checks the unregistered
  // case.
  EXPECT_EQ(UIComponent::CreateNewShell(typeid(OtherShell), nullptr), nullptr);
  EXPECT_TRUE(log.Contains("has not a \"Create\" static function"));
  UIComponent::RegisterShell(typeid(ShellWidget), "ShellWidget", [](engine::Transform* parent) -> UIComponent* {
    return UIComponent::CreateNewNode(parent)->AddComponent<ShellWidget>();
  });
  UIComponent* host = Widget(UI().pUIRootRectTransform(), {10.f, 10.f});
  // The class alone selects the registered function, and the host's transform is passed as the
  // parent. The new shell comes back already initialised.
  ShellWidget* made = host->CreateChildCtrl<ShellWidget>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform()->parent(), host->transform());
  EXPECT_TRUE(made->pInited());
  UIComponent::RegisterShell(typeid(OtherShell), "OtherShell", [](engine::Transform* parent) -> UIComponent* {
    return UIComponent::CreateNewNode(parent)->AddComponent<ShellWidget>();  // the wrong class
  });
  // The function did return an object, but a ShellWidget is not an OtherShell, so the caller gets
  // null and the log names the wanted class.
  EXPECT_EQ(UIComponent::CreateNewShell(typeid(OtherShell), nullptr), nullptr);
  EXPECT_TRUE(log.Contains("return value type error. want:OtherShell"));
}

TEST_F(Widgets, AClickWithASecondFingerDownIsNotDelivered) {
  auto* page = Make<PageA>({});
  page->Show();
  int clicks = 0;
  // The handler counts through a reference, so the counter must outlive the listener's last click
  // in this test.
  EventClickListener::Get(page->GetChildCtrl("Btn")->gameObject())->onPointerClick =
      [&](engine::PointerEventData&, engine::GameObject* go) {
        EXPECT_EQ(go->name(), "Btn");
        ++clicks;
      };
  EXPECT_EQ(EventClickListener::Get(page->GetChildCtrl("Btn")->gameObject()),
            page->GetChildCtrl("Btn")->gameObject()->GetComponent<EventClickListener>())
      << "Get returns the listener already there";
  engine::Vector2 at = CentreOf(page, "Btn");
  // Both fingers go down in the same frame, the first on the button and the second near a screen
  // corner, away from it.
  input->FeedTouch(1, engine::TouchPhase::Began, at);
  input->FeedTouch(2, engine::TouchPhase::Began, {10.f, 10.f});
  Frame();
  // Finger 1 lifts over the button, which alone would be a click, while finger 2 is still reported
  // as down.
  input->FeedTouch(1, engine::TouchPhase::Ended, at);
  input->FeedTouch(2, engine::TouchPhase::Stationary, {10.f, 10.f});
  Frame();
  // Finger 2 is lifted in a frame of its own. If it stayed down, the single click below would be
  // refused as well.
  input->FeedTouch(2, engine::TouchPhase::Ended, {10.f, 10.f});
  Frame();
  EXPECT_EQ(clicks, 0) << "two fingers were on the screen";
  driver->ClickAt(at);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, PoolsHandItemsBackAndRefuseADoubleRelease) {
  // The second callback runs on release, so a vector is emptied when it goes back and not when it
  // is next taken.
  ObjectPool<std::vector<int>> pool(nullptr, [](std::vector<int>& v) { v.clear(); });
  auto* a = pool.Get();
  a->push_back(3);
  pool.Release(a);
  EXPECT_EQ(pool.countInactive(), 1);
  engine::LogCapture log;
  // Accepting this would put one pointer on the stack twice, and two later Get calls would share a
  // vector.
  pool.Release(a);
  EXPECT_TRUE(log.Contains("already released to pool"));
  EXPECT_EQ(pool.countInactive(), 1) << "not stacked twice";
  // One item is idle: the first Get reuses it and the second has to create another, which brings
  // the total to two.
  auto* b = pool.Get();
  auto* c = pool.Get();
  EXPECT_EQ(b, a);
  EXPECT_TRUE(b->empty()) << "the release action cleared it";
  EXPECT_NE(c, a) << "two holders never share an item";
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countActive(), 2);
}

TEST_F(Widgets, LocalizeShowsTheKeysTextAndFollowsAReload) {
  Json t = PageTemplate("PageA", {});
  // The label is added to the template before the page is created, so its Localize component is
  // built together with the page.
  t["children"].push_back({{"name", "Label"},
                           {"components", Json::array({{{"type", "RectTransform"}},
                                                       {{"type", "Text"}, {"text", ""}},
                                                       {{"type", "Localize"}, {"key", "UIPRate.like"}}})}});
  auto* page = UI().CreateAndGetUIPageFromTemplate<PageA>(t);
  page->Show();
  Frame();
  auto* label = page->GetChildCtrl<engine::Text>("Label");
  // The expected text is read from the text table, so rewording the entry does not break the test.
  EXPECT_EQ(label->text(), TextSystem::instance().pGameText().GetData("UIPRate.like"));
  TextSystem::instance().DoReload(ELangType::CHS);
  // No frame runs after the reload, so the label has to follow without waiting for a tick.
  EXPECT_EQ(label->text(), TextSystem::instance().pGameText().GetData("UIPRate.like"));
  // If a missing entry came back as its own key, the comparison above would still pass; this rules
  // that out.
  EXPECT_NE(label->text(), "UIPRate.like");
  // TextSystem is a singleton, so the language is put back for whatever uses it next.
  TextSystem::instance().DoReload(ELangType::ENG);
}

TEST_F(Widgets, ConstrainKeepsARectInsideItsFrameNowOrBySpring) {
  UIComponent* frame = Widget(UI().pUIRootRectTransform(), {400.f, 300.f});
  UIComponent* panel = Widget(frame->pRectTransform(), {100.f, 100.f});
  // With both pivots and the panel's anchors centred, local x is the distance between the centres.
  // The panel fits while x stays within 200 - 50 = 150 either way.
  frame->pRectTransform()->pivot({0.5f, 0.5f});
  auto* rt = panel->pRectTransform();
  rt->anchors({0.5f, 0.5f});
  rt->pivot({0.5f, 0.5f});
  frame->pRectTransform()->ApplyLayout();
  EXPECT_FALSE(Tools::ConstrainTargetToOther(rt, frame->pRectTransform(), true)) << "already inside";
  // The right edge would be at 550 against the frame's 200, so the panel moves back by 350 and
  // lands on 150.
  rt->localPosition({500.f, 0.f, 0.f});
  EXPECT_TRUE(Tools::ConstrainTargetToOther(rt, frame->pRectTransform(), true));
  EXPECT_FLOAT_EQ(rt->localPosition().x, 150.f);
  rt->localPosition({-500.f, 0.f, 0.f});
  // With false the panel is not placed at once: a SpringPosition is attached and moves it over the
  // following frames.
  EXPECT_TRUE(Tools::ConstrainTargetToOther(rt, frame->pRectTransform(), false));
  auto* spring = rt->gameObject()->GetComponent<engine::SpringPosition>();
  ASSERT_NE(spring, nullptr);
  // Two seconds of frames let the spring settle; the position is then compared with a tolerance.
  Run(2.f);
  EXPECT_NEAR(rt->localPosition().x, -150.f, 0.01f);
  EXPECT_FALSE(spring->enabled()) << "the spring stops on the target";
  EXPECT_FALSE(Tools::ConstrainTargetToOther(nullptr, frame->pRectTransform(), true));
}

}  // namespace
}  // namespace uifw
