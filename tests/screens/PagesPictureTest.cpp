// What a player sees of the pages: the real game booted offscreen, its frames read back after
// the UI pass and checked by the colours of the buttons (no golden images). Skipped only when no
// GL context can be made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/host/SdlVideoDriver.h"
#include "engine/ui/RectTransform.h"
#include "engine/input/Input.h"
#include "screens/UIFlyCoinEffect.h"
#include "screens/UIPBlankRootFront.h"
#include "screens/UIPChestAfterGame.h"
#include "screens/UIPPause.h"
#include "screens/UIPRate.h"
#include "ui/UIFloatTips.h"
#include "ui/UIFullScreenBlock.h"
#include "ui/UISystem.h"
#include "support/FrameGrab.h"
#include "support/MatchFixture.h"

namespace {

// Boots the whole game on a small offscreen target and judges its pages by the pixels that come
// out. A test first calls BootOffscreen, which starts the host, installs the frame grabber behind
// the game's systems and waits for the menu; only then does m_Grab point at anything. The test
// then opens pages directly, runs frames until fades and openings are over, and samples the
// grabbed picture. Sample points come from the widgets' own screen rects, so a layout change moves
// them along. Single points are enough for flat button colours, while badges, coins and models are
// judged by the share of matching pixels in a rect.
constexpr int kW = 640, kH = 360;

/// The buttons' green (#2FB24C) within a tolerance.
bool ButtonGreen(const Rgb& c) {
  // Each channel may be off by 12, so red passes from 35 to 59, green from 166 to 190 and blue
  // from 64 to 88.
  return std::abs(c.r - 0x2F) <= 12 && std::abs(c.g - 0xB2) <= 12 && std::abs(c.b - 0x4C) <= 12;
}

// m_Grab stays null until BootOffscreen has added the grabber, so each test calls that first and
// skips when it returns false.
class PagesPicture : public MatchFixture {
 protected:
  // Returns false without a recorded failure when the host does not boot or has no ready renderer,
  // which the tests turn into a skip. A menu that never comes up also returns false, but the
  // EXPECT has failed by then, so the test still counts as failed.
  bool BootOffscreen() {
    m_Host = std::make_unique<engine::Host>();
    m_Host->SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
    std::string dir = m_Dir.string(), assets = SUMOROLL_ASSET_DIR;
    std::string size = std::to_string(kW) + "x" + std::to_string(kH);
    std::vector<std::string> args = {"sumoroll", "--offscreen", "--size", size, "--seed", "7",
                                     "--data-dir", dir, "--assets", assets};
    // argv points into the strings of args, so args must not be changed or go out of scope while
    // argv is in use.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    {
      // The capture ends with this block, so it covers the boot attempt and not the log of the
      // game that follows.
      engine::LogCapture quiet;
      if (!m_Host->Boot() || !E().system<engine::Renderer>() || !E().system<engine::Renderer>()->glReady()) return false;
    }
    EXPECT_TRUE(AddGameSystems(E(), true));
    // Added after the game's systems and before the root is created, so the grabber is in place
    // for the first frame of the menu.
    m_Grab = &E().AddSystem<FrameGrabAfterUi>(*E().system<engine::Renderer>(), kW, kH);
    CreateRoot(E());
    EXPECT_TRUE(RunUntil([] { return MenuReady(); }, 900)) << "the main page never came up";
    return MenuReady();
  }
  /// Centre of a widget in screen pixels.
  static engine::Vector2 CentreOf(engine::GameObject* page, const std::string& path) {
    engine::Transform* t = page->transform()->Find(path);
    auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
    return rt ? rt->screenRect().center() : engine::Vector2(-1.f);
  }
  /// A point inside the button, clear of its label.
  static engine::Vector2 EdgeOf(engine::GameObject* page, const std::string& path) {
    engine::Transform* t = page->transform()->Find(path);
    auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
    // A missing widget gives (-1, -1), a point off the screen, and no failure of its own.
    if (!rt) return engine::Vector2(-1.f);
    engine::Rect r = rt->screenRect();
    // Six pixels in from the left border at half height: a rect at (200, 100) that is 40 high
    // gives (206, 120).
    return {r.x + 6.f, r.center().y};
  }
  FrameGrabAfterUi* m_Grab = nullptr;
};

TEST_F(PagesPicture, PlayAndContinueButtonsAreDrawnWhereTheyAreClicked) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  Frame();
  // Taken while the menu is up and used again during the match, so both readings are of the same
  // screen point.
  engine::Vector2 play = EdgeOf(main->gameObject(), "Panel/BtnPlay");
  Rgb seen = m_Grab->At(play);
  EXPECT_TRUE(ButtonGreen(seen)) << "play button at (" << play.x << ", " << play.y << ") is (" << seen.r << ","
                                 << seen.g << "," << seen.b << ")";
  StartMatchAndWaitForGo();
  Frame();
  seen = m_Grab->At(play);
  EXPECT_FALSE(ButtonGreen(seen)) << "the play button is gone during the match";

  GM().m_Ball->transform()->position(Void());
  UIPGameFinish* result = nullptr;
  // The predicate stores the page as it tests for it, so result is set whenever this assertion
  // passes.
  ASSERT_TRUE(RunUntil([&] { return (result = UIPGameFinish::Shown()) != nullptr; }, 120));
  Simulate(0.4f);  // past the page's 0.25 s fade-in
  engine::Vector2 cont = EdgeOf(result->gameObject(), "GroupBtns/BtnContinue");
  seen = m_Grab->At(cont);
  EXPECT_TRUE(ButtonGreen(seen)) << "continue button at (" << cont.x << ", " << cont.y << ") is (" << seen.r << ","
                                 << seen.g << "," << seen.b << ")";
}

/// Where pictures of this test go when SUMOROLL_PICTURE_DIR is set (for people to look at).
void SavePicture(const FrameGrabAfterUi& grab, const std::string& name) {
  // An unset or empty variable writes nothing; with a directory given, a failed save fails the
  // test but lets it go on.
  const char* dir = std::getenv("SUMOROLL_PICTURE_DIR");
  if (dir && *dir) {
    EXPECT_TRUE(grab.Save(std::string(dir) + "/" + name));
  }
}

// Integer brightness weighted 3:6:1, so the buttons' green (47, 178, 76) gives 1285 / 10 = 128.
int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

TEST_F(PagesPicture, AModalPageDimsTheArenaAndAFloatingTipShowsOverIt) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  Frame();
  const engine::Vector2 sky{20.f, kH - 20.f};  // a corner of the arena's picture, clear of every page widget
  // Read before the prompt opens, as the reference for the dimmed reading at the same point.
  Rgb before = m_Grab->At(sky);
  SavePicture(*m_Grab, "menu.png");

  UIPRate* rate = UIPRate::CreateAndShowWithAnimation();
  ASSERT_NE(rate, nullptr);
  Simulate(0.5f);
  UIFullScreenBlock* bg = UISystem::pPageController().pFullScreenBlock();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->pAttachPage(), rate);
  // The expected value scales with the earlier reading: a brightness of 200 has to come out
  // between 78 and 102.
  Rgb dimmed = m_Grab->At(sky);
  // The background's alpha 0.55 leaves 45 % of the picture under it.
  EXPECT_NEAR(Luma(dimmed), Luma(before) * 0.45, 12) << "before " << Luma(before) << ", under the prompt " << Luma(dimmed);
  SavePicture(*m_Grab, "modal.png");

  UISystem::instance().pFloatTips()->Show("Rewarded video unavailable");
  Simulate(0.3f);
  // Must be an ASSERT, because the next line takes element 0 of the list.
  ASSERT_EQ(UISystem::instance().pFloatTips()->pTips().size(), 1u);
  UIPSysFloatTips* tip = UISystem::instance().pFloatTips()->pTips()[0].mPage.get();
  engine::Rect r = tip->pRectTransform()->screenRect();
  EXPECT_GT(r.width, 40.f) << "the tip is sized to its text";
  Rgb pad = m_Grab->At({r.x + 3.f, r.center().y});  // the tip's dark panel beside its text
  // Forty pixels left of the tip at the same height, so this reads what lies around the panel.
  // Comparing the two shows that the dark reading is the panel and not just the dimmed page.
  Rgb sideways = m_Grab->At({r.x - 40.f, r.center().y});
  EXPECT_LT(Luma(pad), 40) << "the tip's panel is drawn";
  EXPECT_NE(Luma(pad), Luma(sideways));
  auto pages = UISystem::pPageController().Pages();
  EXPECT_EQ(pages.back(), tip) << "tips are drawn above every other page";
  SavePicture(*m_Grab, "modal_and_tip.png");
}

TEST_F(PagesPicture, TheShopShowsTheSelectedCharactersModelInItsPicture) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  // Closes a UIPTip if one is up and goes on once none is left, so that it does not lie over the
  // panel being measured.
  RunUntil([] {
    if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
    return !UISystem::instance().GetUIPage<UIPTip>();
  }, 120);
  main->OnClickCharacter();
  Simulate(0.6f);  // past the panel's opening
  ASSERT_TRUE(main->pCharacterPanelOpen());
  engine::Transform* t = main->gameObject()->transform()->Find("PanelCharacter/ImgBg/RawImage");
  auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
  ASSERT_NE(rt, nullptr);
  engine::Rect r = rt->screenRect();
  // The model stands in the middle of the picture: many of its pixels differ from the picture's
  // own background, read at a corner.
  Rgb corner = m_Grab->At({r.x + 3.f, r.y + 3.f});
  // Samples every second pixel of the middle 30 % of the width and 40 % of the height. A 200 by
  // 100 picture gives about 30 by 20 = 600 samples, of which more than 60 must differ.
  int differ = 0, total = 0;
  for (float y = r.y + r.height * 0.3f; y < r.y + r.height * 0.7f; y += 2.f) {
    for (float x = r.x + r.width * 0.35f; x < r.x + r.width * 0.65f; x += 2.f) {
      Rgb c = m_Grab->At({x, y});
      ++total;
      // The three channel differences are added up, so 20 + 20 + 21 = 61 counts as different and
      // 60 does not.
      if (std::abs(c.r - corner.r) + std::abs(c.g - corner.g) + std::abs(c.b - corner.b) > 60) ++differ;
    }
  }
  // A rect without area yields no samples and stops here, before the ratio is judged.
  ASSERT_GT(total, 0);
  EXPECT_GT(differ, total / 10) << differ << " of " << total << " pixels differ from the background";
  // Closed again, the picture is gone with the panel.
  main->OnClickClosePanelCharacter();
  Simulate(0.6f);
  EXPECT_FALSE(main->pCharacterPanelOpen());
}

}  // namespace

namespace {

/// Share of the pixels inside a widget's rect for which `pick` holds.
template <class Pick>
float ShareIn(const FrameGrabAfterUi& grab, engine::GameObject* page, const std::string& path, Pick pick) {
  // Returns -1 when the widget is missing, has no RectTransform or is too small to sample. A check
  // for a small share therefore needs a lower bound as well, or a missing widget would pass it.
  engine::Transform* t = page->transform()->Find(path);
  auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
  if (!rt) return -1.f;
  engine::Rect r = rt->screenRect();
  int hit = 0, total = 0;
  // Leaves out a one pixel border, where the edge blends with what is behind it. A 10 by 10 rect
  // on whole pixels gives 8 by 8 = 64 samples, and 16 hits return 0.25.
  for (float y = r.y + 1.f; y < r.y + r.height - 1.f; y += 1.f) {
    for (float x = r.x + 1.f; x < r.x + r.width - 1.f; x += 1.f) {
      ++total;
      if (pick(grab.At({x, y}))) ++hit;
    }
  }
  return total > 0 ? static_cast<float>(hit) / static_cast<float>(total) : -1.f;
}

// (255, 204, 0) passes. White fails on green and blue, and the buttons' green fails on red.
bool Gold(const Rgb& c) { return c.r > 220 && c.g > 170 && c.g < 235 && c.b < 130; }

}  // namespace

TEST_F(PagesPicture, TheResultPageShowsTheBadgeOfTheRank) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  UIPGameFinish* win = UIPGameFinish::ShowWithWin(1, 3, 80);
  Simulate(0.5f);
  float goldWin = ShareIn(*m_Grab, win->gameObject(), "TxtRank/Image", Gold);
  SavePicture(*m_Grab, "result_win.png");
  EXPECT_GT(goldWin, 0.15f) << "the winner's gold badge";
  // The first result page is hidden before the second is shown, so the next reading is not taken
  // from the winner's badge.
  win->Hide();
  Frame();
  UIPGameFinish* loss = UIPGameFinish::ShowWithLost(5, 0, 0, "");
  Simulate(0.5f);
  float goldLoss = ShareIn(*m_Grab, loss->gameObject(), "TxtRank/Image", Gold);
  // The limit is relative to the winner's share: 0.30 there allows less than 0.10 here.
  EXPECT_LT(goldLoss, goldWin / 3.f) << "rank 5 shows the bronze badge, not the gold one";
  // Rejects the -1 of a missing badge, which the check above would let through.
  EXPECT_GE(goldLoss, 0.f);
}

TEST_F(PagesPicture, TheChestPageShowsTheChestModel) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  UIPGameFinish::ShowWithWin(1, 3, 80);
  UIPChestAfterGame* chest = UIPChestAfterGame::ShowWithData({});
  ASSERT_NE(chest, nullptr);
  Simulate(0.5f);
  SavePicture(*m_Grab, "chest.png");
  engine::Transform* t = chest->gameObject()->transform()->Find("RawImage");
  auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
  ASSERT_NE(rt, nullptr);
  engine::Rect r = rt->screenRect();
  Rgb corner = m_Grab->At({r.x + 3.f, r.y + 3.f});
  // The lambda compares each pixel with the corner of the same picture, so no background colour is
  // written into the test.
  float differ = ShareIn(*m_Grab, chest->gameObject(), "RawImage", [&](const Rgb& c) {
    return std::abs(c.r - corner.r) + std::abs(c.g - corner.g) + std::abs(c.b - corner.b) > 60;
  });
  // The share is taken over the whole picture, background included, unlike the shop's test, which
  // samples only the middle.
  EXPECT_GT(differ, 0.08f) << "the chest stands in the picture";
}

TEST_F(PagesPicture, FlyingCoinsAreDrawnOnTheirWayToTheCounter) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  main->PlayCoinFlyEffect(120, {});
  engine::Transform* front = UIPBlankRootFront::RootTransform();
  ASSERT_NE(front, nullptr);
  ASSERT_GT(front->childCount(), 0);
  // Takes the last child of the front page as the effect just started; the next line confirms it
  // by its component.
  engine::GameObject* fx = front->GetChild(front->childCount() - 1)->gameObject();
  ASSERT_NE(fx->GetComponent<UIFlyCoinEffect>(), nullptr);
  Simulate(0.9f);
  SavePicture(*m_Grab, "coins_flying.png");
  // The coins' gold fills a good part of their own box, over whatever page is under them.
  float gold = ShareIn(*m_Grab, fx, "Coin2", Gold);
  EXPECT_GT(gold, 0.15f) << "the flying coins are drawn";
  engine::Vector2 at = dynamic_cast<engine::RectTransform*>(fx->transform())->screenRect().center();
  // The flight starts in the middle, x = 320, so passing 340 shows real movement to the right.
  EXPECT_GT(at.x, kW * 0.5f + 20.f) << "on their way right, towards the counter";
}

TEST_F(PagesPicture, ThePausePageShowsItsButtonsOverTheStoppedMatch) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  StartMatchAndWaitForGo();
  engine::Input& in = *engine::Input::Current();
  in.FeedKey(engine::Key::Escape, true);
  Frame();
  // The release comes after a frame with the key down, so the game sees the press first; the wait
  // below then covers the page's opening.
  in.FeedKey(engine::Key::Escape, false);
  Simulate(0.5f);
  UIPPause* pause = UIPPause::Shown();
  ASSERT_NE(pause, nullptr);
  SavePicture(*m_Grab, "pause.png");
  engine::Vector2 resume = EdgeOf(pause->gameObject(), "BtnResume");
  Rgb seen = m_Grab->At(resume);
  EXPECT_TRUE(ButtonGreen(seen)) << "resume at (" << resume.x << ", " << resume.y << ") is (" << seen.r << ","
                                 << seen.g << "," << seen.b << ")";
}
