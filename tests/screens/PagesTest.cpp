// The pages a person plays through in the window: the main page's play button and steering
// area, the result page's continue, the keyboard, the labels over the bots and the texts of
// the three languages. Everything goes through the real event system and the real assets.
#include <cmath>

#include "support/MatchFixture.h"
#include "data/TextSystem.h"
#include "engine/assets/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "match/GameConfig.h"
#include "screens/UICountry.h"
#include "ui/UIBlockOP.h"

namespace {

using engine::Vector2;

// Plays the pages by feeding touches, keys and clicks, then compares the widgets' texts, sprites
// and active flags with the game's own state. Each test boots first; those that need a running
// match go on with StartMatchAndWaitForGo or press play themselves. Input takes effect when a
// frame runs, so the helpers run one after each event, and a check made before that frame would
// see the old state. GameMgr::PRESS_BLANK_UI tells whether the steering area is held, and
// GameMgr::m_Gaming whether the match is on. Expected values are mostly read from the page, the
// bots or GameConfig, so the tests hold for whatever match the boot produces.
class Pages : public MatchFixture {
 protected:
  // Returns null for a null root as well as for an unknown path, so lookups can be chained without
  // checks in between.
  engine::GameObject* Widget(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  std::string TextAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = Widget(root, path);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    // A missing label comes back as a text naming its path, so the caller's comparison fails with
    // the path in its message instead of crashing.
    return text ? text->text() : std::string("<no text at " + path + ">");
  }
  UIPMain* Main() { return UISystem::instance().GetUIPage<UIPMain>(); }
  engine::Input& In() { return *engine::Input::Current(); }
  Vector2 Centre() { return {In().screenWidth() * 0.5f, In().screenHeight() * 0.5f}; }
  /// Holds a key down for one frame, then lets it go.
  void PressKey(engine::Key k) {
    // Down and up go into separate frames, so the game sees the key held before it is let go.
    In().FeedKey(k, true);
    Frame();
    In().FeedKey(k, false);
    Frame();
  }
  /// Drops the player's ball off the ring and waits for the result page.
  UIPGameFinish* LoseAndWaitForResult() {
    // Returns null if no result page shows within 120 frames, so callers must check before using
    // it.
    GM().m_Ball->transform()->position(Void());
    UIPGameFinish* result = nullptr;
    RunUntil([&] { return (result = UIPGameFinish::Shown()) != nullptr; }, 120);
    return result;
  }
  void TouchDown(Vector2 at) {
    // TouchDown and TouchUp share finger id 7, so the end belongs to the touch that began; a test
    // must pair them before starting another touch.
    In().FeedTouch(7, engine::TouchPhase::Began, at);
    Frame();
  }
  void TouchUp(Vector2 at) {
    In().FeedTouch(7, engine::TouchPhase::Ended, at);
    Frame();
  }
};

TEST_F(Pages, PlayButtonStartsTheMatchAndTheCountersTakeOver) {
  Boot(1);
  UIPMain* main = Main();
  engine::GameObject* r = main->gameObject();
  ASSERT_NE(Widget(r, "Panel/BtnPlay"), nullptr) << "the main page came up without its template";
  // Panel has to be active together with all its parents, while for Panel2 only its own flag has
  // to be off.
  EXPECT_TRUE(Widget(r, "Panel")->activeInHierarchy());
  EXPECT_FALSE(Widget(r, "Panel2")->activeSelf());
  EXPECT_EQ(TextAt(r, "Panel/BtnPlay/Label"), GameConfig::GetString("UIPMain.tap_to_start"));
  EXPECT_EQ(TextAt(r, "Panel/ImgCoin/Text"), std::to_string(PlayerMgr::instance().pCoin()));

  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPMain/Panel/BtnPlay"));
  EXPECT_FALSE(main->m_PanelShown);
  EXPECT_FALSE(GameMgr::PRESS_BLANK_UI) << "the press on play must not reach the steering area";
  // Gives the match up to 1800 frames to start. The predicate also closes a UIPTip when it finds
  // one, since nobody is there to tap it away.
  ASSERT_TRUE(RunUntil([] {
    if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
    return GameMgr::m_Gaming;
  }, 60 * 30));
  Frame();
  EXPECT_FALSE(Widget(r, "Panel")->activeSelf());
  EXPECT_TRUE(Widget(r, "Panel2")->activeInHierarchy());
  EXPECT_TRUE(Widget(r, "Panel2/ImgKill")->activeSelf());
  // Label and page field must agree, and the next check rules out that they agree on an empty
  // field.
  EXPECT_EQ(TextAt(r, "Panel2/ImgAlive/Txt"), std::to_string(main->m_AliveShown));
  EXPECT_GT(main->m_AliveShown, 1);
  auto* countdown = Widget(r, "ImgCountdown")->GetComponent<engine::Image>();
  EXPECT_TRUE(countdown->enabled());
  EXPECT_EQ(countdown->sprite(), "Atlas/go");
  // The "go" picture goes away 1.5 s after the start.
  Simulate(1.7f);
  // The 1.7 s leave 0.2 s of room after the 1.5 s the picture stays up.
  EXPECT_FALSE(countdown->enabled());
}

TEST_F(Pages, SteeringAreaFollowsTheFingerUnlessInputIsBlocked) {
  Boot(1);
  StartMatchAndWaitForGo();
  TouchDown(Centre());
  EXPECT_TRUE(GameMgr::PRESS_BLANK_UI);
  TouchUp(Centre());
  EXPECT_FALSE(GameMgr::PRESS_BLANK_UI);

  // Begin hands out the id that End needs below; until then the block holds across both touch
  // events.
  uint32_t block = UIBlockOP::instance().Begin(0.f);
  TouchDown(Centre());
  EXPECT_FALSE(GameMgr::PRESS_BLANK_UI) << "a touch that goes down while input is blocked does not steer";
  TouchUp(Centre());
  // The block must be lifted before the next touch, or that one would not steer either and the
  // hidden page case could not be set up.
  UIBlockOP::instance().End(block);

  // Hidden mid-touch: the release still ends the press.
  TouchDown(Centre());
  // Makes sure a press is really under way; otherwise the final check would pass without testing
  // anything.
  ASSERT_TRUE(GameMgr::PRESS_BLANK_UI);
  // Hidden between touch down and touch up, so the release reaches a page that is no longer shown.
  Main()->Hide();
  TouchUp(Centre());
  Frame();
  EXPECT_FALSE(GameMgr::PRESS_BLANK_UI);
}

TEST_F(Pages, ArrowKeysSteerLikeAFingerDrag) {
  Boot(1);
  StartMatchAndWaitForGo();
  struct Case {
    engine::Key key;
    engine::Vector3 heading;  // screen right is world +x, screen up is world +z
  };
  // Covers two axes, both directions along x, and a letter key beside the arrows.
  const Case cases[] = {{engine::Key::Right, {1, 0, 0}}, {engine::Key::Up, {0, 0, 1}}, {engine::Key::A, {-1, 0, 0}}};
  for (const auto& c : cases) {
    // The key stays down for three frames: the press is checked after the first, the ball's
    // heading after the third.
    In().FeedKey(c.key, true);
    Frame();
    EXPECT_TRUE(GameMgr::PRESS_BLANK_UI) << "the keys press the steering area like a finger";
    Frame();
    Frame();
    // Only the heading in the ground plane counts, so y is not checked; 0.05 allows for a turn
    // that is not quite exact.
    engine::Vector3 f = GM().m_Ball->transform()->forward();
    EXPECT_NEAR(f.x, c.heading.x, 0.05f);
    EXPECT_NEAR(f.z, c.heading.z, 0.05f);
    // Two frames after the release the press must be over, so the next key starts from a steering
    // area that is not held.
    In().FeedKey(c.key, false);
    Frame();
    Frame();
    EXPECT_FALSE(GameMgr::PRESS_BLANK_UI);
  }
}

TEST_F(Pages, ResultPageShowsTheMatchAndContinueLeadsBackToTheMenu) {
  Boot(1);
  StartMatchAndWaitForGo();
  // Set before the ball is dropped, because the result page takes its coin text from the match; 70
  // must come out as "+70".
  GM().m_CoinGet = 70;
  UIPGameFinish* result = LoseAndWaitForResult();
  ASSERT_NE(result, nullptr);
  Frame();
  engine::GameObject* r = result->gameObject();
  ASSERT_NE(Widget(r, "GroupBtns/BtnContinue"), nullptr);
  // Rank and kills depend on how the match went, so the labels are compared with the page's own
  // values and not with fixed numbers.
  EXPECT_EQ(TextAt(r, "TxtRank"), std::to_string(result->m_Rank));
  EXPECT_EQ(TextAt(r, "TxtKill"), std::to_string(result->m_Kill));
  EXPECT_EQ(TextAt(r, "TxtCoin"), "+70");
  EXPECT_EQ(TextAt(r, "TxtKillBy"), result->m_ResultLine);
  EXPECT_EQ(Widget(r, "TxtRank/Image")->GetComponent<engine::Image>()->sprite(), "Atlas/" + result->m_RankSprite);
  EXPECT_FALSE(Widget(r, "GroupBtns/BtnDoubleReward")->activeSelf());  // no rewarded video without an ad network
  // The result page covers the steering area.
  TouchDown(Centre());
  EXPECT_FALSE(GameMgr::PRESS_BLANK_UI);
  TouchUp(Centre());

  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPGameFinish/GroupBtns/BtnContinue"));
  EXPECT_EQ(UIPGameFinish::Shown(), nullptr);
  // The menu does not have to be back at once: it gets up to 600 frames after the result page has
  // gone.
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600));
  EXPECT_EQ(TextAt(Main()->gameObject(), "Panel/BtnPlay/Label"), GameConfig::GetString("UIPMain.tap_to_start"));
}

TEST_F(Pages, SpaceAndEnterPlayAndContinueOncePerPress) {
  Boot(1);
  // While the coins fly in after a reset input is blocked; a fresh boot is not.
  PressKey(engine::Key::Space);
  EXPECT_FALSE(Main()->m_PanelShown) << "space presses play";
  // Either the tip or the match may come first, so this waits for both and the tip is handled only
  // if it is there.
  ASSERT_TRUE(RunUntil([] { return UIPTip::Exists() || GameMgr::m_Gaming; }, 60 * 30));
  if (UIPTip::Exists()) {
    PressKey(engine::Key::Enter);
    EXPECT_FALSE(UIPTip::Exists()) << "enter closes the first-match tip";
  }
  // Passes straight on if the match already runs, and otherwise waits for the start that follows
  // the closed tip.
  ASSERT_TRUE(RunUntil([] { return GameMgr::m_Gaming; }, 60 * 30));
  UIPGameFinish* result = LoseAndWaitForResult();
  ASSERT_NE(result, nullptr);
  // Enter counts only once the continue button is shown and no block is active; pressed earlier,
  // the key would be lost and the next check would fail.
  ASSERT_TRUE(RunUntil([&] { return result->m_ContinueShown && !UIBlockOP::instance().isBlocking(); }, 600));
  PressKey(engine::Key::Enter);
  EXPECT_EQ(UIPGameFinish::Shown(), nullptr) << "enter presses continue";
  // The same press must not also start the next match from the menu that comes back.
  ASSERT_TRUE(RunUntil([] { return MenuReady(); }, 600));
  // Checked at once and again after 2 s, so a match that starts with a delay from the same key
  // press is caught too.
  EXPECT_TRUE(Main()->m_PanelShown);
  Simulate(2.f);
  EXPECT_TRUE(Main()->m_PanelShown);
  EXPECT_FALSE(GameMgr::m_Gaming);
}

TEST_F(Pages, BotLabelsCarryFlagAndNameOverTheirBall) {
  Boot(1);
  StartMatchAndWaitForGo();
  Simulate(0.5f);
  UICountry::ArrangeAll();  // as a frame that draws the UI does (a headless one skips it)
  engine::Transform* blank = UIPBlankRoot::RootTransform();
  ASSERT_NE(blank, nullptr);
  int labels = 0;
  for (engine::Transform* child : blank->children()) {
    auto* label = child->gameObject()->GetComponent<UICountry>();
    // The root page may hold other overlays, and a label whose ball is gone has nothing to be
    // compared with, so both are passed over and not counted.
    if (!label || !label->m_Root) continue;
    ++labels;
    auto* bot = label->m_Root->GetComponent<EnemyBall>();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(TextAt(child->gameObject(), "TxtPlayerName"), bot->m_CountryAndPlayerName.playerName);
    const Sprite* want = GameConfig::GetSprite(bot->m_CountryAndPlayerName.flagSprite);
    // An unknown flag name gives no sprite, so this has to stop the test before want->path is
    // read.
    ASSERT_NE(want, nullptr) << bot->m_CountryAndPlayerName.flagSprite;
    ASSERT_NE(label->m_ImgFlag, nullptr);
    EXPECT_EQ(label->m_ImgFlag->sprite(), want->path);
    EXPECT_TRUE(label->m_ImgFlag->enabled());
    // The label's left middle sits on the ball's screen point (plus the label offset).
    Vector2 point;
    ASSERT_TRUE(UISystem::WorldToScreen(label->m_Root->transform()->position() + label->m_Offset, point));
    auto* rt = dynamic_cast<engine::RectTransform*>(child);
    ASSERT_NE(rt, nullptr);
    engine::Rect got = rt->screenRect();
    EXPECT_NEAR(got.x, point.x, 2.f);
    // The lift is in screen pixels and is added after the projection: a point at y = 200 with a
    // lift of 30 puts the label's middle between 228 and 232.
    EXPECT_NEAR(got.center().y, point.y + label->m_Lift, 2.f) << "plus the lift of the stack it is in";
  }
  EXPECT_EQ(labels, static_cast<int>(LiveBots().size()));
  // Without this, no labels and no live bots would count as a match.
  EXPECT_GT(labels, 0);
}

TEST_F(Pages, EveryPageTemplateBuildsWithTheWidgetsItsPageUses) {
  Boot(1);
  struct Case {
    const char* templ;
    std::vector<const char*> widgets;
  };
  const Case cases[] = {
      {"UIPage/UIPMain",
       {"BlankArea", "Panel/ImgCoin/Text", "Panel/ImgCoin/CoinPos", "Panel/BtnPlay/Label", "Panel/ImgAdBigger/Label",
        "Panel/TxtGameName", "Panel/ImgSetting", "Panel/ImgCharacter/ImgTip", "Panel/InputField", "Panel2/ImgAlive/Txt",
        "Panel2/ImgKill/Txt", "ImgCountdown", "ImgGuide/ImgFinger", "ImgConnect/players",
        "PanelCharacter/ImgBg/ImgClose", "PanelCharacter/ImgBg/RawImage", "PanelCharacter/ImgBg/ImgOK",
        "PanelCharacter/ImgBg/ImgCoin/Text", "PanelCharacter/ImgBg/ImgOK/ImgCoin/Text", "PanelCharacter/ImgBg/ImgOK/ImgAd",
        "PanelCharacter/ImgBg/ImgOK/ImgUse", "PanelCharacter/ImgBg/ImgInfo/Text",
        "PanelCharacter/ImgBg/moving/ImgMovingIcon1", "PanelCharacter/ImgBg/moving/ImgMovingIcon3"}},
      {"UIPage/UIPGameFinish", {"TxtRank/Image", "TxtKillBy", "TxtRank", "TxtKill", "TxtCoin/CoinPos",
                                "GroupBtns/BtnContinue/Text", "GroupBtns/BtnDoubleReward/Text"}},
      {"UIPage/UIPVictory", {"Banner/TxtTitle"}},
      {"UIPage/UIPTip", {"ImgOK/Label", "Panel/TxtTip"}},
      {"UIPage/UIPLoading", {"TxtLoading", "BtnContinue/Label"}},
      {"UIPage/UIPRate", {"TxtTitle", "ImgLike/Label", "ImgUnlike/Label", "Image/Star1", "Image/Star5"}},
      {"UIPage/UIPBlankRoot", {}},
  };
  for (const Case& c : cases) {
    // A new capture for each template, so an error is charged to the template that logged it.
    engine::LogCapture log;
    engine::GameObject* page = engine::InstantiateTemplate(c.templ, nullptr);
    ASSERT_NE(page, nullptr) << c.templ;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.templ;
    EXPECT_NE(page->GetComponent<engine::Canvas>(), nullptr) << c.templ;
    // Missing widgets do not stop the loop, so one run lists them all. UIPBlankRoot has an empty
    // list and gets only the checks above.
    for (const char* w : c.widgets) EXPECT_NE(page->transform()->Find(w), nullptr) << c.templ << ": " << w;
    // Each page is removed before the next is built, so the templates do not pile up in the scene.
    E().Destroy(page);
  }
}

TEST_F(Pages, RatePromptAndTipCloseFromTheirButtonsOnly) {
  Boot(1);
  engine::UiDriver ui(E());
  UIPRate* rate = UIPRate::CreateAndShowWithAnimation();
  Frame();
  EXPECT_EQ(TextAt(rate->gameObject(), "ImgLike/Label"), GameConfig::GetString("UIPRate.like"));
  // The prompt covers the main page: its play button can not be pressed through it.
  EXPECT_FALSE(ui.Click("UIPMain/Panel/BtnPlay"));
  // The refused click must also have had no effect: the main page still shows its panel.
  EXPECT_TRUE(Main()->m_PanelShown);
  ASSERT_TRUE(ui.Click("UIPRate/ImgUnlike"));
  // Visibility ends with the click, but the page object lives on until its fade is done, which is
  // why its removal is waited for separately.
  EXPECT_FALSE(rate->pVisible()) << "closing starts at once";
  // The prompt fades out (0.25 s), then is deleted.
  EXPECT_TRUE(RunUntil([] { return UISystem::instance().GetUIPage<UIPRate>() == nullptr; }, 30));

  UIPTip::CreateAndShow();
  Simulate(0.5f);
  // A point in the corner of the screen, far from the OK button; the frame after it lets a wrong
  // close show.
  ui.ClickAt({4.f, 4.f});
  Frame();
  EXPECT_TRUE(UIPTip::Exists()) << "a tap beside the tip leaves it";
  ASSERT_TRUE(ui.Click("UIPTip/ImgOK"));
  // Checked without a wait, unlike the rate prompt above, which stays until it has faded.
  EXPECT_FALSE(UIPTip::Exists()) << "OK closes the tip";
}

TEST_F(Pages, TextsFollowTheLanguage) {
  Boot(1);
  engine::GameObject* r = Main()->gameObject();
  std::string seen[3];
  // The order matters after the loop: index 0 is CHS and index 2 is ENG, which is also the
  // language left active.
  const ELangType langs[] = {ELangType::CHS, ELangType::ZHT, ELangType::ENG};
  for (int i = 0; i < 3; ++i) {
    TextSystem::instance().DoReload(langs[i]);
    Frame();
    seen[i] = TextAt(r, "Panel/BtnPlay/Label");
    EXPECT_EQ(seen[i], GameConfig::GetString("UIPMain.tap_to_start")) << LangCode(langs[i]);
    // A missing entry could show its key on both sides of the comparison above and pass it, so the
    // key itself is ruled out here.
    EXPECT_NE(seen[i], "UIPMain.tap_to_start") << "the key itself shows: the text is missing";
  }
  // Two different languages must give different labels, which shows that the reload changed the
  // text and did not just keep the first one.
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[2], "Tap to start");
}

}  // namespace
