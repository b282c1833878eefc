// What a player sees of every page, in each language, on a phone held upright (720 x 1280) and on
// a desktop window (1280 x 720): the real game booted offscreen, each page opened the way the game
// opens it, the finished frame read back after the UI pass and checked region by region (no golden
// images):
//  - a widget is drawn where it is laid out: switching it off changes enough pixels of its rect
//    (nothing covers it, it is on screen, its text has glyphs);
//  - buttons keep their colour (the browser test finds pages by it);
//  - the shop and the chest show their models in the raw image, the result its badge.
// With SUMOROLL_PICTURE_DIR set, each page is written there as <page>-<LANG>-<portrait|landscape>.png
// (docs/screenshots/ holds a selection). Skipped only when no GL context can be made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/SdlVideoDriver.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "screens/UICountry.h"
#include "screens/UIFlyCoinEffect.h"
#include "screens/UIGetCoinEffect.h"
#include "screens/UIKickAssTip.h"
#include "screens/UIKillOneTip.h"
#include "screens/UIPBlankRootFront.h"
#include "screens/UIPChestAfterGame.h"
#include "screens/UIPDebug.h"
#include "screens/UIPPause.h"
#include "screens/UIPSettings.h"
#include "screens/UIPUpgrade.h"
#include "match/GameConfig.h"
#include "ui/UIFloatTips.h"
#include "ui/UIFullScreenBlock.h"
#include "support/FrameGrab.h"
#include "support/MatchFixture.h"
#include "support/VideoDouble.h"

namespace {

struct Screen {
  const char* lang;
  int w, h;
  const char* shape;
};

int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }
int Diff(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
/// The buttons' green (#2FB24C) within a tolerance.
bool ButtonGreen(const Rgb& c) { return Diff(c, {0x2F, 0xB2, 0x4C}) <= 36; }
/// The first place badge's gold.
bool Gold(const Rgb& c) { return c.r > 220 && c.g > 170 && c.g < 235 && c.b < 130; }

class Pictures : public MatchFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  /// Boots offscreen at the screen's size; `atLoading` looks at the loading page of the first
  /// stage on the way.
  bool BootOffscreen(const std::function<void()>& atLoading = {}) {
    m_Host = std::make_unique<engine::Host>();
    m_Host->SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
    std::string dir = m_Dir.string(), assets = SUMOROLL_ASSET_DIR;
    std::string size = std::to_string(W()) + "x" + std::to_string(H());
    std::vector<std::string> args = {"sumoroll", "--offscreen", "--size", size, "--seed", "7", "--lang",
                                     GetParam().lang, "--data-dir", dir, "--assets", assets};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    {
      engine::LogCapture quiet;
      if (!m_Host->Boot() || !E().system<engine::Renderer>() || !E().system<engine::Renderer>()->glReady()) return false;
    }
    EXPECT_TRUE(AddGameSystems(E(), true));
    m_Grab = &E().AddSystem<FrameGrabAfterUi>(*E().system<engine::Renderer>(), W(), H());
    CreateRoot(E());
    // Videos are ready, as on a phone that has them: the buttons that need one show.
    RewardedVideo::Install(&m_Videos);
    if (atLoading) {
      EXPECT_TRUE(RunUntil([] {
        UIPLoading* l = UISystem::instance().GetUIPage<UIPLoading>();
        return l && l->pVisible() && l->m_Progress > 0;
      }, 600)) << "the first stage loads behind the loading page";
      atLoading();
    }
    EXPECT_TRUE(RunUntil([] { return MenuReady(); }, 900)) << "the main page never came up";
    return MenuReady();
  }
  int W() const { return GetParam().w; }
  int H() const { return GetParam().h; }

  /// Writes the frame as <name>-<LANG>-<shape>.png when SUMOROLL_PICTURE_DIR is set.
  void Save(const std::string& name) {
    const char* dir = std::getenv("SUMOROLL_PICTURE_DIR");
    if (dir && *dir) {
      std::string file = std::string(dir) + "/" + name + "-" + GetParam().lang + "-" + GetParam().shape + ".png";
      EXPECT_TRUE(m_Grab->Save(file)) << file;
    }
  }

  static engine::GameObject* At(UIPageCore* page, const std::string& path) {
    engine::Transform* t = page && page->gameObject() ? page->gameObject()->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static engine::Rect RectOf(engine::GameObject* go) {
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    return rt ? rt->screenRect() : engine::Rect{};
  }

  /// Pixels of `r` (clipped to the frame) for which `pick` holds, and how many were looked at.
  template <class Pick>
  std::pair<int, int> Count(const engine::Rect& r, Pick pick) const {
    int hit = 0, total = 0;
    float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
    float x1 = std::min(r.xMax(), static_cast<float>(W())), y1 = std::min(r.yMax(), static_cast<float>(H()));
    for (float y = y0; y < y1; y += 1.f) {
      for (float x = x0; x < x1; x += 1.f) {
        ++total;
        if (pick(x, y)) ++hit;
      }
    }
    return {hit, total};
  }

  /// How many pixels of its rect change when the picture or text of `go` is switched off; the
  /// match's clock stands still meanwhile, so only the widget makes the difference.
  int ChangedWhenOff(engine::GameObject* go) {
    auto* g = go ? go->GetComponent<engine::Graphic>() : nullptr;
    if (!g || !go->activeInHierarchy()) return -1;
    engine::Rect r = RectOf(go);
    float scale = E().time().timeScale();
    E().time().timeScale(0.f);
    Frame();
    std::vector<Rgb> with;
    Count(r, [&](float x, float y) { with.push_back(m_Grab->At({x, y})); return false; });
    g->enabled(false);
    Frame();
    size_t i = 0;
    int changed = Count(r, [&](float x, float y) { return Diff(m_Grab->At({x, y}), with[i++]) > 90; }).first;
    g->enabled(true);
    E().time().timeScale(scale);
    Frame();
    return changed;
  }

  /// The text at `path` is drawn: it says something, and switching it off changes more pixels
  /// of its rect than two CJK glyphs at the smallest size ink.
  void ExpectText(UIPageCore* page, const std::string& path) { ExpectText(At(page, path), path); }
  void ExpectText(engine::GameObject* go, const std::string& what) {
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    ASSERT_NE(text, nullptr) << what;
    EXPECT_FALSE(text->text().empty()) << what;
    int changed = ChangedWhenOff(go);
    EXPECT_GT(changed, 40) << what << " \"" << text->text() << "\" changed " << changed << " pixels";
  }
  /// The picture at `path` is drawn over at least `share` of its rect.
  void ExpectPicture(UIPageCore* page, const std::string& path, float share) {
    engine::GameObject* go = At(page, path);
    ASSERT_NE(go, nullptr) << path;
    engine::Rect r = RectOf(go);
    int changed = ChangedWhenOff(go);
    EXPECT_GT(changed, static_cast<int>(r.width * r.height * share))
        << path << ": " << changed << " of " << r.width * r.height << " pixels change without it";
  }
  /// The button at `path` shows its green at a point clear of its label.
  void ExpectGreen(UIPageCore* page, const std::string& path) {
    engine::Rect r = RectOf(At(page, path));
    engine::Vector2 p{r.x + std::min(10.f, r.width * 0.05f), r.center().y};
    Rgb seen = m_Grab->At(p);
    EXPECT_TRUE(ButtonGreen(seen)) << path << " at (" << p.x << ", " << p.y << ") is (" << seen.r << "," << seen.g
                                   << "," << seen.b << ")";
  }
  /// Share of the middle of the raw image at `path` that differs from its own background (read
  /// at a corner): the model stands there.
  float ModelShare(UIPageCore* page, const std::string& path) {
    engine::Rect r = RectOf(At(page, path));
    Rgb corner = m_Grab->At({r.x + 3.f, r.y + 3.f});
    engine::Rect mid{r.x + r.width * 0.3f, r.y + r.height * 0.3f, r.width * 0.4f, r.height * 0.4f};
    auto [hit, total] = Count(mid, [&](float x, float y) { return Diff(m_Grab->At({x, y}), corner) > 60; });
    return total > 0 ? static_cast<float>(hit) / static_cast<float>(total) : 0.f;
  }
  float GoldShare(UIPageCore* page, const std::string& path) {
    auto [hit, total] = Count(RectOf(At(page, path)), [&](float x, float y) { return Gold(m_Grab->At({x, y})); });
    return total > 0 ? static_cast<float>(hit) / static_cast<float>(total) : 0.f;
  }

  UIPMain* Main() { return UISystem::instance().GetUIPage<UIPMain>(); }
  void CloseTip() {
    RunUntil([] {
      if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
      return !UISystem::instance().GetUIPage<UIPTip>();
    }, 120);
  }
  /// Steps the carousel to character `id` with the arrow keys' path.
  void ShowCharacter(int id) {
    const auto& all = Main()->pAllCharacterConfig();
    int idx = -1;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->m_Id == id) idx = static_cast<int>(i);
    }
    ASSERT_GE(idx, 0) << "character " << id << " is in the shop";
    for (int guard = 0; guard < 32 && Main()->pCurrShowCharacterIdx() != idx; ++guard) {
      Main()->OnNavigateKey(Main()->pCurrShowCharacterIdx() < idx ? 1 : -1, 0);
      Simulate(0.25f);
    }
    ASSERT_EQ(Main()->pCurrShowCharacterIdx(), idx);
    Simulate(0.2f);
  }

  FrameGrabAfterUi* m_Grab = nullptr;
  VideoDouble m_Videos;
};

TEST_P(Pictures, MenuCoinsAndEveryStateOfTheShopCard) {
  UIPLoading* loading = nullptr;
  if (!BootOffscreen([&] {
        loading = UISystem::instance().GetUIPage<UIPLoading>();
        Frame();  // its line shows the new percentage
        Save("loading");
        ExpectText(loading, "TxtLoading");
        ExpectPicture(loading, "ImgLogo", 0.2f);
      })) {
    GTEST_SKIP() << "no GL context here";
  }
  CloseTip();
  UIPMain* main = Main();
  Simulate(0.3f);
  Save("menu");
  ExpectPicture(main, "Panel/ImgLogo", 0.2f);
  ExpectText(main, "Panel/TxtGameName");
  ExpectGreen(main, "Panel/BtnPlay");
  ExpectText(main, "Panel/BtnPlay/Label");
  ExpectPicture(main, "Panel/ImgCharacter", 0.3f);
  ExpectText(main, "Panel/ImgCharacter/Label");
  ExpectPicture(main, "Panel/ImgSetting", 0.2f);
  ExpectText(main, "Panel/ImgCoin/Text");

  // Coins won in a match fly into the counter.
  main->PlayCoinFlyEffect(120, {});
  engine::Transform* front = UIPBlankRootFront::RootTransform();
  ASSERT_TRUE(front && front->childCount() > 0);
  engine::GameObject* fx = front->GetChild(front->childCount() - 1)->gameObject();
  ASSERT_NE(fx->GetComponent<UIFlyCoinEffect>(), nullptr);
  Simulate(0.9f);
  Save("menu-coins");
  engine::Transform* coin = fx->transform()->Find("Coin2");
  ASSERT_NE(coin, nullptr);
  auto [gold, total] = Count(RectOf(coin->gameObject()), [&](float x, float y) { return Gold(m_Grab->At({x, y})); });
  EXPECT_GT(gold, total / 7) << "the flying coins are drawn";
  EXPECT_GT(RectOf(fx).center().x, W() * 0.5f + 20.f) << "on their way right, towards the counter";
  Simulate(1.5f);

  // The card: the character in use, one to buy, one owned, one by videos, one by wins.
  PlayerMgr& profile = PlayerMgr::instance();
  profile.pCoin(350);
  profile.AddCharacter(3);
  profile.AddCharacterWatchVideoCount(5, 1);
  profile.pWinCount(1);
  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgCharacter"));
  Simulate(0.6f);
  ASSERT_TRUE(main->pCharacterPanelOpen());
  struct Card {
    int id;
    const char* name;
    std::vector<std::string> texts;
  };
  const std::string ok = "PanelCharacter/ImgBg/ImgOK/", info = "PanelCharacter/ImgBg/ImgInfo/Text",
                    state = "PanelCharacter/ImgBg/ImgState/";
  const Card cards[] = {
      {1, "shop", {state + "InUse/Label"}},                        // in use
      {2, "shop-buy", {ok + "ImgCoin/Text"}},      // 200 coins
      {3, "shop-owned", {ok + "ImgUse/Label"}},    // bought: use it
      {5, "shop-video", {info, ok + "ImgAd/Label"}},  // 1 of 2 videos
      {4, "shop-wins", {info, state + "Locked/Label"}},             // 1 of 3 wins: locked
  };
  for (const Card& c : cards) {
    SCOPED_TRACE(c.name);
    ShowCharacter(c.id);
    Save(c.name);
    EXPECT_GT(ModelShare(main, "PanelCharacter/ImgBg/RawImage"), 0.1f) << "the model stands in the picture";
    ExpectText(main, "PanelCharacter/ImgBg/TxtName");
    for (const std::string& t : c.texts) ExpectText(main, t);
    // The lower half of the card always holds the button or the plate that says why there is none.
    engine::GameObject* button = At(main, "PanelCharacter/ImgBg/ImgOK");
    engine::GameObject* plate = At(main, "PanelCharacter/ImgBg/ImgState");
    ASSERT_TRUE(button && plate);
    EXPECT_NE(button->activeInHierarchy(), plate->activeInHierarchy());
  }
  main->OnClickClosePanelCharacter();
  Simulate(0.6f);
  EXPECT_FALSE(main->pCharacterPanelOpen());
}

TEST_P(Pictures, SettingsRatingUpgradeAndFrameCounter) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  CloseTip();
  engine::UiDriver ui(E());
  const engine::Vector2 corner{20.f, 20.f};  // arena, clear of every page widget in both shapes
  Rgb before = m_Grab->At(corner);

  ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgSetting"));
  Simulate(0.5f);
  UIPSettings* settings = UISystem::instance().GetUIPage<UIPSettings>();
  ASSERT_NE(settings, nullptr);
  Save("settings");
  for (const char* t : {"TxtTitle", "LblMusic", "LblSound", "LblVibrate", "TxtInfo"}) ExpectText(settings, t);
  for (const char* p : {"ImgMusic", "ImgMusic/Knob", "ImgClose"}) ExpectPicture(settings, p, 0.2f);
  ASSERT_TRUE(ui.Click("UIPSettings/ImgClose"));
  Simulate(0.5f);

  UIPRate* rate = UIPRate::CreateAndShowWithAnimation();
  ASSERT_NE(rate, nullptr);
  Simulate(0.5f);
  Save("rate");
  // A modal page dims the arena under it: the background's alpha 0.55 leaves 45 %.
  EXPECT_EQ(UISystem::pPageController().pFullScreenBlock()->pAttachPage(), rate);
  EXPECT_NEAR(Luma(m_Grab->At(corner)), Luma(before) * 0.45, 12);
  for (const char* t : {"TxtTitle", "ImgUnlike/Label", "ImgLike/Label"}) ExpectText(rate, t);
  ExpectGreen(rate, "ImgLike");
  ExpectPicture(rate, "Image/Star3", 0.2f);
  // A floating tip shows above every page.
  UISystem::instance().pFloatTips()->Show(GameConfig::GetString("rewarded_video_cantplay"));
  Simulate(0.6f);  // risen into its place
  ASSERT_EQ(UISystem::instance().pFloatTips()->pTips().size(), 1u);
  UIPSysFloatTips* tip = UISystem::instance().pFloatTips()->pTips()[0].mPage.get();
  EXPECT_EQ(UISystem::pPageController().Pages().back(), tip);
  Save("rate-tip");
  engine::Rect tr = tip->pRectTransform()->screenRect();
  EXPECT_GT(tr.width, 40.f) << "the tip is sized to its text";
  EXPECT_GT(ChangedWhenOff(tip->gameObject()), static_cast<int>(tr.width * tr.height * 0.3f)) << "its panel is drawn";
  ExpectText(tip->gameObject()->transform()->Find("Text")->gameObject(), "the tip's text");
  rate->Hide();
  Simulate(2.5f);

  UIPUpgrade* upgrade = UIPUpgrade::ShowWithData(false, "https://sumoroll.example/");
  ASSERT_NE(upgrade, nullptr);
  Simulate(0.5f);
  Save("upgrade");
  for (const char* t : {"TxtTitle", "TxtTip", "BtnUpgrade/Label", "TxtInfo"}) ExpectText(upgrade, t);
  ExpectGreen(upgrade, "BtnUpgrade");
  upgrade->Hide();
  Simulate(0.5f);

  UIPDebug* debug = UISystem::instance().CreateAndGetUIPage<UIPDebug>("UIPage/");
  ASSERT_NE(debug, nullptr);
  debug->Show();
  Simulate(0.7f);
  Save("debug");
  ExpectText(debug, "TxtFPS");
}

TEST_P(Pictures, TipMatchOverlaysPauseVictoryAndTheResultOfAFall) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  UIPMain* main = Main();
  engine::UiDriver ui(E());
  ASSERT_TRUE(ui.Click("UIPMain/Panel/BtnPlay"));
  ASSERT_TRUE(RunUntil([] { return UIPTip::Exists(); }, 600)) << "the first match shows its tip";
  Simulate(0.5f);
  UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>();
  Save("tip");
  ExpectText(tip, "Panel/TxtTip");
  ExpectGreen(tip, "ImgOK");
  ASSERT_TRUE(ui.Click("UIPTip/ImgOK"));
  ASSERT_TRUE(RunUntil([] { return GameMgr::m_Gaming; }, 60 * 30));
  Simulate(1.f);
  EXPECT_FALSE(ButtonGreen(m_Grab->At(RectOf(At(main, "Panel/BtnPlay")).center()))) << "no play button in a match";

  // The overlays: the bots' labels, the kill tip and the knock-out coins over the player's ball,
  // a rear-hit tip over a bot.
  engine::GameObject* ball = GM().m_Ball.get();
  UIKillOneTip::Create(ball, {0.f, 1.f, 0.f}, 2);
  UIGetCoinEffect::Create(40, ball->transform()->position(), ball);
  std::vector<EnemyBall*> bots = LiveBots();
  ASSERT_FALSE(bots.empty());
  UIKickAssTip* kick = UIKickAssTip::ShowKickAssTip(bots[0]->gameObject(), {0.f, 1.f, 0.f});
  ASSERT_NE(kick, nullptr);
  Simulate(0.4f);
  Save("match");
  ASSERT_NE(UIKillOneTip::instance, nullptr);
  ExpectText(UIKillOneTip::instance->m_Text->gameObject(), "kill tip");
  ExpectText(main, "Panel2/ImgAlive/Txt");
  int labels = 0;
  for (EnemyBall* bot : LiveBots()) {
    auto* label = dynamic_cast<UICountry*>(bot->m_UICountry.get());
    if (!label || !label->m_TxtPlayerName || label->m_Alpha < 0.9f) continue;
    engine::Rect r = RectOf(label->gameObject());
    if (r.x < 0.f || r.y < 0.f || r.xMax() > W() || r.yMax() > H()) continue;
    if (++labels <= 2) ExpectText(label->m_TxtPlayerName->gameObject(), "label of " + bot->m_CountryAndPlayerName.playerName);
  }
  EXPECT_GE(labels, 1) << "some bot's label is on screen";

  engine::Input& in = *engine::Input::Current();
  in.FeedKey(engine::Key::Escape, true);
  Frame();
  in.FeedKey(engine::Key::Escape, false);
  Simulate(0.5f);
  UIPPause* pause = UIPPause::Shown();
  ASSERT_NE(pause, nullptr);
  Save("pause");
  ExpectGreen(pause, "BtnResume");
  for (const char* t : {"TxtTitle", "BtnResume/Label", "BtnSettings/Label", "BtnMenu/Label"}) ExpectText(pause, t);
  ASSERT_TRUE(ui.Click("UIPPause/BtnResume"));
  Simulate(0.3f);

  // The banner of a win, over the arena (the match goes on under it).
  UIPVictory* victory = UIPVictory::CreateAndShow();
  ASSERT_NE(victory, nullptr);
  Simulate(0.6f);
  Save("victory");
  ExpectText(victory, "Banner/TxtTitle");
  ExpectPicture(victory, "Banner", 0.5f);
  UIPVictory::HideIfShown();
  Simulate(0.3f);

  GM().m_Ball->transform()->position(Void());
  UIPGameFinish* loss = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (loss = UIPGameFinish::Shown()) != nullptr; }, 240));
  Simulate(2.3f);  // past the fade-in and the 2 s block before Continue
  Save("result-loss");
  for (const char* t : {"TxtKillBy", "TxtRank", "TxtKill", "TxtCoin", "LblRank", "GroupBtns/BtnContinue/Text"}) {
    ExpectText(loss, t);
  }
  ExpectGreen(loss, "GroupBtns/BtnContinue");
  ExpectPicture(loss, "TxtRank/Image", 0.2f);
  EXPECT_LT(GoldShare(loss, "TxtRank/Image"), 0.05f) << "a fall shows another badge than the winner's gold";
}

TEST_P(Pictures, ResultOfAWinAndTheChestClosedAndOpened) {
  if (!BootOffscreen()) GTEST_SKIP() << "no GL context here";
  CloseTip();
  engine::UiDriver ui(E());
  UIPGameFinish* win = UIPGameFinish::ShowWithWin(1, 3, 120);
  Simulate(0.5f);
  Save("result-win");
  float goldWin = GoldShare(win, "TxtRank/Image");
  EXPECT_GT(goldWin, 0.15f) << "the winner's gold badge";
  ExpectText(win, "TxtKill");

  win->m_ContinueShown = false;  // as while the chest is offered
  UIPChestAfterGame* chest = UIPChestAfterGame::ShowWithData([win] { win->m_ContinueShown = true; });
  ASSERT_NE(chest, nullptr);
  Simulate(2.3f);  // "no thanks" shows after 2 s
  Save("chest");
  EXPECT_GT(ModelShare(chest, "RawImage"), 0.08f) << "the chest stands in the picture";
  for (const char* t : {"TxtTitle", "BtnOpenByVideo/Label", "TxtNoThanks/Text"}) ExpectText(chest, t);
  ExpectGreen(chest, "BtnOpenByVideo");
  float closed = ModelShare(chest, "RawImage");
  ASSERT_TRUE(ui.Click("UIPChestAfterGame/BtnOpenByVideo"));
  Simulate(2.6f);  // the lid opens; the prize comes out after 1.5 s and falls back into the chest
  Save("chest-open");
  EXPECT_GT(chest->m_CoinAward, 0);
  EXPECT_GT(ModelShare(chest, "RawImage"), closed * 0.8f) << "the opened chest is still drawn";
  engine::Transform* front = UIPBlankRootFront::RootTransform();
  ASSERT_TRUE(front && front->childCount() > 0);
  engine::GameObject* prize = front->GetChild(front->childCount() - 1)->gameObject();
  engine::Transform* prizeText = prize->transform()->Find("TxtCoin");
  ASSERT_NE(prizeText, nullptr);
  ExpectText(prizeText->gameObject(), "the prize");
}

void PrintTo(const Screen& s, std::ostream* os) { *os << s.lang << " " << s.w << "x" << s.h; }

const Screen kScreens[] = {
    {"CHS", 720, 1280, "portrait"}, {"ZHT", 720, 1280, "portrait"}, {"ENG", 720, 1280, "portrait"},
    {"CHS", 1280, 720, "landscape"}, {"ZHT", 1280, 720, "landscape"}, {"ENG", 1280, 720, "landscape"},
};
INSTANTIATE_TEST_SUITE_P(Screens, Pictures, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                           return std::string(p.param.lang) + "_" + p.param.shape;
                         });

}  // namespace
