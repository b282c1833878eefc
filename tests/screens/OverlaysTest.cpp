// The in-match overlays and the coin effects on their real templates in a booted game: where
// they sit over the world, how long they live, and the flight of the match coins into the main
// page's counter.
#include "support/MatchFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "screens/UICountry.h"
#include "screens/UIDeadSoul.h"
#include "screens/UIFlyCoinEffect.h"
#include "screens/UIGetCoinEffect.h"
#include "screens/UIKickAssTip.h"
#include "screens/UIKillOneTip.h"
#include "screens/UIPBlankRootFront.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class Overlays : public MatchFixture {
 protected:
  /// A plain object in front of the stage camera, for an overlay to follow.
  engine::GameObject* Marker(const char* name = "Marker") {
    engine::GameObject* go = E().CreateGameObject(name);
    go->transform()->position(GM().m_Ball->transform()->position());
    return go;
  }
  engine::Input& In() { return *engine::Input::Current(); }
  static engine::RectTransform* Rect(engine::Component* c) {
    return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
  }
  /// The screen point (pixels) of a rect's pivot.
  static Vector2 PivotOnScreen(engine::RectTransform* rt) {
    engine::Rect r = rt->screenRect();
    return {r.x + r.width * rt->pivot().x, r.y + r.height * rt->pivot().y};
  }
  static Vector2 Project(const Vector3& world) {
    Vector2 s{-1.f, -1.f};
    EXPECT_TRUE(UISystem::WorldToScreen(world, s));
    return s;
  }
  /// Screen pixels per UI unit on the blank root page.
  static float PixelsPerUnit() {
    auto* page = dynamic_cast<engine::RectTransform*>(UIPBlankRoot::RootTransform());
    return page ? page->LocalToScreen({0.f, 1.f}).y - page->LocalToScreen({0.f, 0.f}).y : 0.f;
  }
};

TEST_F(Overlays, NameLabelMovesLeftByTheLengthOfTheNameAndSitsOnItsBall) {
  Boot(1);
  struct Case {
    const char* name;
    float dx;
  } cases[] = {
      {"Abcdef", -0.5f},      {"Abcdefg", -1.f},          {"Abcdefghij", -1.f}, {"Abcdefghijk", 0.f},
      {"小明同学很强", -0.5f},  // six characters of CJK count as six
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80x", -1.f},  // three emoji are six units, plus one
  };
  engine::GameObject* ball = Marker();
  for (const Case& c : cases) {
    UICountry* label = UICountry::ShowCountryAndName(ball, {3, c.name, "flag_fr"}, {0.f, 1.2f, 0.f});
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_FLOAT_EQ(label->m_Offset.x, c.dx) << c.name;
    EXPECT_FLOAT_EQ(label->m_Offset.y, 1.2f) << c.name;
    ASSERT_NE(label->m_TxtPlayerName, nullptr);
    EXPECT_EQ(label->m_TxtPlayerName->text(), c.name);
    ASSERT_NE(label->m_ImgFlag, nullptr);
    EXPECT_EQ(label->m_ImgFlag->sprite(), GameConfig::GetSprite("flag_fr")->path);
    Frame();
    Frame();
    UICountry::ArrangeAll();  // as a frame that draws the UI does (a headless one skips it)
    Vector2 want = Project(ball->transform()->position() + label->m_Offset);
    Vector2 got = PivotOnScreen(Rect(label));
    EXPECT_NEAR(got.x, want.x, 1.5f) << c.name;
    EXPECT_NEAR(got.y, want.y, 1.5f) << c.name;
    E().Destroy(label->gameObject());
    Frame();
  }
  // An unknown flag shows no picture at all rather than a white box.
  UICountry* noFlag = UICountry::ShowCountryAndName(ball, {3, "Nobody", "flag_none"}, {0.f, 1.2f, 0.f});
  ASSERT_NE(noFlag, nullptr);
  EXPECT_FALSE(noFlag->m_ImgFlag->enabled());

  // Deactivating the ball removes its label in the next frame.
  engine::Ref<engine::GameObject> labelObject = noFlag->gameObject();
  Frame();
  ball->SetActive(false);
  Frame();
  EXPECT_FALSE(labelObject);
}

TEST_F(Overlays, KillTipRisesToFiftyAddsUpQuickKillsAndLeavesTwoAndAHalfSecondsAfterTheLast) {
  Boot(1);
  engine::GameObject* ball = Marker("Ball");
  engine::GameObject* other = Marker("Other");
  UIKillOneTip::Create(ball, {0.f, 1.f, 0.f}, 1);
  UIKillOneTip* tip = UIKillOneTip::instance;
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(tip->m_Text, nullptr);
  EXPECT_EQ(tip->m_Text->text(), "+ 1");
  Simulate(0.5f);
  // 80 UI units a second: 40 after half a second, and drawn that far above the ball's point.
  EXPECT_NEAR(tip->m_Lift, 40.f, 0.01f);
  Vector2 over = Project(ball->transform()->position() + Vector3{0.f, 1.f, 0.f});
  Vector2 got = PivotOnScreen(Rect(tip));
  EXPECT_NEAR(got.x, over.x, 1.5f);
  EXPECT_NEAR(got.y - over.y, 40.f * PixelsPerUnit(), 1.5f);
  Simulate(0.5f);
  EXPECT_FLOAT_EQ(tip->m_Lift, 50.f) << "the rise stops at 50";

  // A second kill (of a bot with 2 kills) within the tip's life: one tip, "+ 4", still over
  // the first ball, and 2.5 s more from now.
  UIKillOneTip::Create(other, {0.f, 1.f, 0.f}, 3);
  EXPECT_EQ(UIKillOneTip::instance, tip);
  EXPECT_EQ(tip->m_Text->text(), "+ 4");
  EXPECT_EQ(tip->m_Root.get(), ball);
  engine::Ref<engine::GameObject> tipObject = tip->gameObject();
  Simulate(2.4f);
  EXPECT_TRUE(tipObject);
  Simulate(0.2f);
  EXPECT_FALSE(tipObject);
  EXPECT_EQ(UIKillOneTip::instance, nullptr);
  // The next kill starts a fresh tip from the bottom.
  UIKillOneTip::Create(ball, {0.f, 1.f, 0.f}, 1);
  ASSERT_NE(UIKillOneTip::instance, nullptr);
  EXPECT_EQ(UIKillOneTip::instance->m_Text->text(), "+ 1");
  EXPECT_EQ(UIKillOneTip::instance->m_Lift, 0.f);
}

TEST_F(Overlays, RearHitTipLastsOneSecondAfterTheLastRearHitAndGoesWithItsBall) {
  Boot(1);
  engine::GameObject* ball = Marker();
  UIKickAssTip* tip = UIKickAssTip::ShowKickAssTip(ball, {0.f, 1.f, 0.f});
  ASSERT_NE(tip, nullptr);
  engine::Ref<engine::GameObject> tipObject = tip->gameObject();
  EXPECT_EQ(tip->transform()->parent(), UIPBlankRoot::RootTransform()) << "behind the pages, as the other overlays";
  auto* text = tipObject->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
  Simulate(0.7f);
  EXPECT_EQ(text->text(), GameConfig::GetString("UIKickAssTip.text"));
  tip->ResetDuration();
  Simulate(0.9f);
  EXPECT_TRUE(tipObject) << "1 s from the second hit has not passed";
  Simulate(0.2f);
  EXPECT_FALSE(tipObject);

  UIKickAssTip* again = UIKickAssTip::ShowKickAssTip(ball, {0.f, 1.f, 0.f});
  engine::Ref<engine::GameObject> againObject = again->gameObject();
  Simulate(0.2f);
  E().Destroy(ball);
  Simulate(0.05f);
  EXPECT_FALSE(againObject) << "the tip goes with its ball";
}

TEST_F(Overlays, DeadSoulRisesThreeUnitsWhileItFadesAndEndsWithTheFade) {
  Boot(1);
  Vector3 fall = GM().m_Ball->transform()->position();
  UIDeadSoul* soul = UIDeadSoul::ShowDeadSoulTip(fall);
  ASSERT_NE(soul, nullptr);
  ASSERT_NE(soul->m_Image, nullptr);
  engine::Ref<engine::GameObject> soulObject = soul->gameObject();
  Frame();
  EXPECT_NEAR(soul->transform()->localScale().x, 0.5f, 0.05f);
  Simulate(0.5f);
  EXPECT_NEAR(soul->transform()->localScale().x, 1.2f, 1e-3f);
  EXPECT_NEAR(soul->m_WorldPos.y, fall.y, 0.1f) << "it grows before it rises (a frame of rise at most)";
  Simulate(1.8f);  // 2.3 s: the rise is over, the fade is not
  EXPECT_NEAR(soul->m_WorldPos.y, fall.y + 3.f, 1e-3f);
  float alpha = soul->m_Image->color().a;
  EXPECT_GT(alpha, 0.f);
  EXPECT_LT(alpha, 0.5f);
  Vector2 got = PivotOnScreen(Rect(soul));
  Vector2 want = Project(soul->m_WorldPos);
  EXPECT_NEAR(got.x, want.x, 1.5f);
  EXPECT_NEAR(got.y, want.y, 1.5f);
  Simulate(0.6f);  // 2.9 s
  EXPECT_TRUE(soulObject);
  Simulate(0.15f);
  EXPECT_FALSE(soulObject) << "gone when the 3 s fade ends";
}

TEST_F(Overlays, KnockOutCoinsPopBySizeAndEndOnTheBallTheyFlyTo) {
  Boot(1);
  struct Case {
    int coin;
    float pop, settle;
  } cases[] = {{80, 1.4f, 0.9f}, {200, 1.4f, 0.9f}, {40, 1.2f, 0.7f}, {0, 1.f, 0.5f}, {-10, 1.f, 0.5f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(UIGetCoinEffect::PopScale(c.coin), c.pop) << c.coin;
    EXPECT_FLOAT_EQ(UIGetCoinEffect::SettleScale(c.coin), c.settle) << c.coin;
  }
  engine::GameObject* ball = Marker();
  Vector3 victim = ball->transform()->position() + Vector3{3.f, 0.f, 2.f};
  UIGetCoinEffect* fx = UIGetCoinEffect::Create(40, victim, ball);
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(fx->m_TxtCoin, nullptr);
  EXPECT_EQ(fx->m_TxtCoin->text(), "+40");
  engine::Ref<engine::GameObject> fxObject = fx->gameObject();
  Simulate(0.35f);
  EXPECT_NEAR(fx->transform()->localScale().x, 1.2f, 1e-3f);
  Vector2 got = PivotOnScreen(Rect(fx));
  Vector2 atVictim = Project(victim);
  EXPECT_NEAR(got.x, atVictim.x, 1.5f) << "still where the knock-out happened";
  // The ball moves on while the coins fly: they land on where it is, not where it was.
  ball->transform()->position(ball->transform()->position() + Vector3{-1.f, 0.f, 0.f});
  Simulate(0.7f);  // 1.05 s: the last frames of the flight
  ASSERT_TRUE(fxObject);
  got = PivotOnScreen(Rect(fx));
  Vector2 atBall = Project(ball->transform()->position());
  EXPECT_NEAR(got.x, atBall.x, 3.f);
  EXPECT_NEAR(got.y, atBall.y, 3.f);
  EXPECT_NEAR(fx->transform()->localScale().x, 0.7f, 0.02f);
  Simulate(0.1f);
  EXPECT_FALSE(fxObject) << "removed once it arrived";
}

TEST_F(Overlays, MatchCoinsFlyVisiblyIntoTheCounterAndCallBackOnceOnLanding) {
  Boot(1);
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  ASSERT_NE(main, nullptr);
  auto* coinPos = dynamic_cast<engine::RectTransform*>(main->gameObject()->transform()->Find("Panel/ImgCoin/CoinPos"));
  ASSERT_NE(coinPos, nullptr);
  Vector2 counter = PivotOnScreen(coinPos);

  int calls = 0;
  Vector2 landedAt{-1.f, -1.f};
  UIFlyCoinEffect* fx = nullptr;
  main->PlayCoinFlyEffect(120, [&] {
    ++calls;
    if (fx) landedAt = PivotOnScreen(Rect(fx));
  });
  engine::Transform* front = UIPBlankRootFront::RootTransform();
  ASSERT_NE(front, nullptr);
  for (engine::Transform* child : front->children()) {
    if (auto* f = child->gameObject()->GetComponent<UIFlyCoinEffect>()) fx = f;
  }
  ASSERT_NE(fx, nullptr) << "the coins fly on the front page, over every other page";
  EXPECT_EQ(fx->m_TxtCoin->text(), "+120");
  engine::Ref<engine::GameObject> fxObject = fx->gameObject();
  Frame();
  Vector2 start = PivotOnScreen(Rect(fx));
  EXPECT_NEAR(start.x, In().screenWidth() * 0.5f, 1.5f) << "from the middle of the screen";
  EXPECT_NEAR(start.y, In().screenHeight() * 0.5f, 1.5f);

  Simulate(0.9f);  // half way along the path
  EXPECT_FLOAT_EQ(fx->transform()->localScale().x, 1.f);
  Vector2 mid = PivotOnScreen(Rect(fx));
  float whole = glm::length(counter - start);
  float left = glm::length(counter - mid);
  EXPECT_GT(left, 0.1f * whole) << "not there yet";
  EXPECT_LT(left, 0.9f * whole) << "on its way";
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(RunUntil([&] { return calls > 0; }, 60));
  EXPECT_NEAR(landedAt.x, counter.x, 1.5f);
  EXPECT_NEAR(landedAt.y, counter.y, 1.5f);
  Simulate(1.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(fxObject);
  EXPECT_EQ(main->m_CoinShown, PlayerMgr::instance().pCoin()) << "the counter counted up to the balance";
}

}  // namespace
