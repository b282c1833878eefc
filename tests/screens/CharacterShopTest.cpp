// The character shop on the main page, clicked and dragged through the real event system with
// the real character table: buying, win and video unlocks, the carousel's drag bounds and
// snapping, and choosing a character closing the panel; and the menu's start-bigger video.
#include "support/MatchFixture.h"
#include "support/VideoDouble.h"
#include "app/ServiceRewardedVideo.h"
#include "data/CharacterConfigMgr.h"
#include "data/PlayerMgr.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "match/GameConfig.h"
#include "screens/UIPChestAfterGame.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"
#include "ui/UIPSysFloatTips.h"

namespace {

// Drives the main page's character panel and its start-bigger video button with clicks and drag
// calls, then checks the widgets, the profile and the models. A test first sets up the video
// double, because it is handed over at boot, then boots, puts coins, wins or characters in the
// profile and opens the shop. From there the helpers turn a character id into a carousel index,
// drag to it and press the OK button. Page paths, the profile singleton and the video double's
// outcome queue and shown count are the state that the steps share.
class CharacterShop : public MatchFixture {
 protected:
  // The pointer is set here but used at boot, so a test may still change the double, or set the
  // pointer to null, before it calls Boot.
  void SetUp() override {
    MatchFixture::SetUp();
    m_VideosAtBoot = &m_Videos;
  }
  /// The text of the newest floating tip ("" for none).
  std::string LastTip() {
    const auto& tips = UISystem::instance().pFloatTips()->pTips();
    // A tip can still be listed after its page or object has gone, so each link is tested before
    // the text is read.
    if (tips.empty() || !tips.back().mPage || !tips.back().mPage->gameObject()) return "";
    engine::Transform* t = tips.back().mPage->gameObject()->transform()->Find("Text");
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "";
  }
  UIPMain& Main() { return *UISystem::instance().GetUIPage<UIPMain>(); }
  PlayerMgr& Profile() { return PlayerMgr::instance(); }
  // Paths here start below the main page, while the paths given to UiDriver begin with the page's
  // own name.
  engine::GameObject* Widget(const std::string& path) {
    engine::Transform* t = Main().gameObject()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Uses the state in the hierarchy, so a widget under a hidden parent counts as not shown, and so
  // does a missing one.
  bool Shown(const std::string& path) {
    engine::GameObject* go = Widget(path);
    return go && go->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) {
    engine::GameObject* go = Widget(path);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  void OpenShop() {
    // The first-match tip covers the menu; close it first.
    RunUntil([] {
      // The close is repeated on each pass until the page is really gone. With no tip up the wait
      // ends on its first check, which is why its result is not asserted.
      if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
      return !UISystem::instance().GetUIPage<UIPTip>();
    }, 120);
    engine::UiDriver ui(E());
    ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgCharacter"));
    ASSERT_TRUE(Main().pCharacterPanelOpen());
    // The opening blocks input while it runs, so waiting here lets callers drag and click at once.
    ASSERT_TRUE(RunUntil([] { return !UIBlockOP::instance().isBlocking(); }, 120)) << "the opening never ended";
  }
  void CloseShop() {
    engine::UiDriver ui(E());
    ASSERT_TRUE(ui.Click("UIPMain/PanelCharacter/ImgBg/ImgClose"));
    // Closing takes some frames. The panel's own active flag is what marks its end.
    RunUntil([&] { return !Widget("PanelCharacter")->activeSelf(); }, 120);
  }
  // The carousel works with positions in the page's list, not with ids. A result of -1 means the
  // character is not listed, which the test without video networks relies on.
  int IndexOf(int id) {
    const auto& all = Main().pAllCharacterConfig();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->m_Id == id) return static_cast<int>(i);
    }
    return -1;
  }
  /// Steps the carousel to record `idx` by drags of one gap each.
  void SelectIndex(int idx) {
    // The guard bounds the loop, so a carousel that stops short, or an index of -1, ends in the
    // assertion below instead of hanging.
    for (int guard = 0; guard < 32 && Main().pCurrShowCharacterIdx() != idx; ++guard) {
      // A negative drag moves to higher indices and a positive one to lower.
      float dx = Main().pCurrShowCharacterIdx() < idx ? -200.f : 200.f;
      Main().OnBeginDragCharacterSelect();
      Main().OnDragCharacterSelect(dx);
      // The index is read again only after the carousel has had 15 frames to move.
      Frames(15);
    }
    ASSERT_EQ(Main().pCurrShowCharacterIdx(), idx);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  VideoDouble m_Videos;
  bool ClickOK() {
    engine::UiDriver ui(E());
    bool ok = ui.Click("UIPMain/PanelCharacter/ImgBg/ImgOK");
    // Two frames let the page take in the press before the caller reads its widgets.
    Frames(2);
    return ok;
  }
};

TEST_F(CharacterShop, BuyingTakesExactlyThePriceAndRefusesOneCoinLess) {
  Boot(1);
  const int ginger = 2;
  auto unit = CharacterConfigMgr::GetCharacterConfigUnit(ginger);
  ASSERT_TRUE(unit && unit->m_Coin > 0);
  // One coin below the price is the closest refusal. The same button is pressed again below with
  // exactly the price, so only that coin differs.
  Profile().pCoin(unit->m_Coin - 1);
  OpenShop();
  SelectIndex(IndexOf(ginger));
  EXPECT_TRUE(Main().IsCharacterDark(IndexOf(ginger)));
  EXPECT_TRUE(Shown("PanelCharacter/ImgBg/ImgOK/ImgCoin"));
  EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgOK/ImgCoin/Text"), std::to_string(unit->m_Coin));

  ASSERT_TRUE(ClickOK());
  EXPECT_FALSE(Profile().HasCharacter(ginger)) << "one coin short must buy nothing";
  EXPECT_EQ(Profile().pCoin(), unit->m_Coin - 1);

  Profile().pCoin(unit->m_Coin);
  ASSERT_TRUE(ClickOK());
  EXPECT_TRUE(Profile().HasCharacter(ginger));
  EXPECT_EQ(Profile().pCoin(), 0);
  EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgCoin/Text"), "0");
  EXPECT_FALSE(Main().IsCharacterDark(IndexOf(ginger))) << "a bought model is lit";
  EXPECT_NE(Profile().m_CharacterId, ginger) << "buying does not choose";
  // The same OK button now carries the use mark, so the next press chooses the character instead
  // of buying it.
  EXPECT_TRUE(Shown("PanelCharacter/ImgBg/ImgOK/ImgUse"));

  // Using it chooses it and closes the panel.
  ASSERT_TRUE(ClickOK());
  EXPECT_EQ(Profile().m_CharacterId, ginger);
  EXPECT_FALSE(Main().pCharacterPanelOpen());
}

TEST_F(CharacterShop, WinUnlockCountsUpAndIsGrantedWhenShown) {
  Boot(1);
  const int tux = 4;  // three wins
  auto unit = CharacterConfigMgr::GetCharacterConfigUnit(tux);
  ASSERT_TRUE(unit && unit->m_WinCnt == 3);
  // One win of the three needed gives the "1/3" line below.
  Profile().pWinCount(1);
  OpenShop();
  SelectIndex(IndexOf(tux));
  EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgInfo/Text"),
            GameConfig::GetString("get_character_win_games_tip") + "\n1/3");
  EXPECT_FALSE(Shown("PanelCharacter/ImgBg/ImgOK")) << "no action before the wins are there";
  EXPECT_FALSE(Profile().HasCharacter(tux));
  CloseShop();

  Profile().pWinCount(3);
  // The win count was changed directly in the profile, with no match played, so the models are
  // rebuilt before the shop opens again.
  Main().CreateCharacterGOList();
  OpenShop();
  // An earned character is the one the shop opens on, and showing it grants it.
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), IndexOf(tux));
  // OK has not been pressed since the wins were set, so the grant can only come from showing the
  // character.
  EXPECT_TRUE(Profile().HasCharacter(tux));
  EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgInfo/Text"),
            GameConfig::GetString("get_character_win_games_tip") + "\n3/3");
  EXPECT_FALSE(Main().IsCharacterDark(IndexOf(tux)));
  EXPECT_TRUE(Shown("PanelCharacter/ImgBg/ImgOK/ImgUse"));
}

TEST_F(CharacterShop, DragStopsAtBothEndsAndSnapsToTheNearestCharacter) {
  Boot(1);
  OpenShop();
  int last = static_cast<int>(Main().pAllCharacterConfig().size()) - 1;
  // At least three characters are needed, so that the first has a neighbour that is not also the
  // last.
  ASSERT_GT(last, 1);
  SelectIndex(0);
  // Models are children of the root in list order, so a child's index is also its carousel index.
  engine::Transform* first = Main().pCharacterRoot()->transform()->GetChild(0);
  engine::Vector3 before = first->position();
  Main().OnBeginDragCharacterSelect();
  Main().OnDragCharacterSelect(60.f);  // towards a record before the first
  // Checked while the drag is still held, so a model that moved and later sprang back would be
  // caught.
  EXPECT_EQ(first->position(), before) << "a drag past the first character moves nothing";
  Main().OnEndDragCharacterSelect();
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), 0);

  // Less than half a gap springs back; more than half moves on by one.
  Main().OnBeginDragCharacterSelect();
  // At 0.02 units a pixel, 40 pixels make 0.8, below the half gap of 1.25, while the 70 pixels
  // further down make 1.4 and pass it.
  Main().OnDragCharacterSelect(-40.f);  // 0.8 of 2.5
  Main().OnEndDragCharacterSelect();
  // The snap plays over several frames, so the index is read after it has settled.
  Frames(20);
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), 0);
  Main().OnBeginDragCharacterSelect();
  Main().OnDragCharacterSelect(-70.f);  // 1.4 of 2.5
  Main().OnEndDragCharacterSelect();
  Frames(20);
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), 1);

  SelectIndex(last);
  engine::Transform* lastModel = Main().pCharacterRoot()->transform()->GetChild(last);
  before = lastModel->position();
  Main().OnBeginDragCharacterSelect();
  Main().OnDragCharacterSelect(-60.f);
  EXPECT_EQ(lastModel->position(), before) << "a drag past the last character moves nothing";
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), last);
}

TEST_F(CharacterShop, TheCharacterInUseOffersNoActionAndCloseRestoresTheMenu) {
  Boot(1);
  OpenShop();
  int inUse = IndexOf(Profile().m_CharacterId);
  SelectIndex(inUse);
  EXPECT_FALSE(Shown("PanelCharacter/ImgBg/ImgOK"));
  EXPECT_TRUE(UIPMain::IS_ON_CHOOSE_CHARACTER);
  CloseShop();
  EXPECT_FALSE(UIPMain::IS_ON_CHOOSE_CHARACTER);
  EXPECT_FALSE(Widget("PanelCharacter")->activeSelf());
  Frame();
  EXPECT_FALSE(Shown("Panel/ImgCharacter/ImgTip")) << "nothing earned, no red dot";
  EXPECT_TRUE(Shown("Panel/BtnPlay"));
}

TEST_F(CharacterShop, VideoUnlockCountsEachWatchedVideoAndGrantsOnTheLast) {
  Boot(1);
  const std::string watch = GameConfig::GetString("get_character_watch_video_tip");
  const std::string cantPlay = GameConfig::GetString("rewarded_video_cantplay_for_role");
  // One video's outcome and what the page and profile must show after it.
  struct Step {
    EAdRes outcome;
    const char* info;  // the info line after the video
    bool owned;
  };
  struct Case {
    int id;
    int videos;  // videos the character needs (set here, the table has its own)
    const char* before;
    std::vector<Step> steps;
  } cases[] = {
      {5, 3, "\n0/3",
       {{EAdRes::Success, "\n1/3", false},
        {EAdRes::Failed, "\n1/3", false},
        {EAdRes::Skip, "\n1/3", false},
        {EAdRes::NoAd, "\n1/3", false},
        {EAdRes::Success, "\n2/3", false},
        {EAdRes::Success, "\n3/3", true}}},
      {9, 1, "", {{EAdRes::Skip, "", false}, {EAdRes::Success, "", true}}},  // one video: no count
  };
  OpenShop();
  // Taken once before both characters and raised only on success, so it ends 4 higher: three for
  // the first and one for the second.
  int roleVideos = Profile().pRoleAdCount();
  for (const Case& c : cases) {
    auto unit = CharacterConfigMgr::GetCharacterConfigUnit(c.id);
    ASSERT_TRUE(unit && unit->m_Coin <= 0 && unit->m_WatchVideoCnt > 0) << c.id;
    // Written to the shared config before the character is selected, so the info line is drawn
    // with this count.
    unit->m_WatchVideoCnt = c.videos;
    ASSERT_GE(IndexOf(c.id), 0) << "video characters are listed while videos are offered";
    SelectIndex(IndexOf(c.id));
    EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgInfo/Text"), watch + c.before);
    EXPECT_TRUE(Shown("PanelCharacter/ImgBg/ImgOK/ImgAd"));
    EXPECT_TRUE(Main().IsCharacterDark(IndexOf(c.id)));
    int shown = m_Videos.m_Shown;
    for (const Step& step : c.steps) {
      const std::string what = std::to_string(c.id) + " after video " + std::to_string(m_Videos.m_Shown - shown + 1);
      // Old tips are cleared before the press, so the tip read afterwards can only belong to this
      // video.
      UISystem::instance().pFloatTips()->PopAllTips();
      // Exactly one outcome is queued for each press.
      m_Videos.m_Outcomes = {step.outcome};
      ASSERT_TRUE(ClickOK()) << what;
      ASSERT_TRUE(RunUntil([] { return !UIBlockOP::instance().isBlocking(); }, 60));
      Frames(2);
      if (step.outcome == EAdRes::Success) ++roleVideos;
      EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgInfo/Text"), watch + step.info) << what;
      EXPECT_EQ(LastTip(), step.outcome == EAdRes::Success ? "" : cantPlay) << what;
      EXPECT_EQ(Profile().HasCharacter(c.id), step.owned) << what;
      EXPECT_EQ(Main().IsCharacterDark(IndexOf(c.id)), !step.owned) << what;
      EXPECT_EQ(Shown("PanelCharacter/ImgBg/ImgOK/ImgUse"), step.owned) << what;
      EXPECT_EQ(Profile().pRoleAdCount(), roleVideos) << what;
    }
    // Failed, skipped and missing videos count as shown too: the first character takes six presses
    // for its three successes.
    EXPECT_EQ(m_Videos.m_Shown - shown, static_cast<int>(c.steps.size())) << "one video per press";
    EXPECT_FALSE(Shown("PanelCharacter/ImgBg/ImgOK/ImgAd")) << "no video mark once granted";
    EXPECT_NE(Profile().m_CharacterId, c.id) << "a granted character is not chosen by itself";
  }
}

TEST_F(CharacterShop, StartBiggerButtonShowsWithAReadyVideoAndGrowsTheBallOnce) {
  // Set before boot, so that even the menu's first look finds no video.
  m_Videos.m_Ready = false;
  Boot(1);
  RunUntil([] {
    if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
    return !UISystem::instance().GetUIPage<UIPTip>();
  }, 120);
  // Three seconds at 60 frames a second, longer than the 2 s between looks, so at least one look
  // has passed.
  Frames(3 * 60);
  EXPECT_FALSE(Shown("Panel/ImgAdBigger")) << "no button while no video is ready";

  // The menu looks again every 2 s.
  m_Videos.m_Ready = true;
  // One full interval of 120 frames plus 10 to spare.
  ASSERT_TRUE(RunUntil([&] { return Shown("Panel/ImgAdBigger"); }, 2 * 60 + 10));
  engine::UiDriver ui(E());
  m_Videos.m_Outcomes = {EAdRes::Failed};
  ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgAdBigger"));
  Frames(2);
  EXPECT_EQ(LastTip(), GameConfig::GetString("rewarded_video_cantplay"));
  EXPECT_EQ(Profile().pStartBiggerCount(), 0);
  EXPECT_FALSE(Shown("Panel/ImgAdBigger")) << "a failed video hides the button until the next look";

  ASSERT_TRUE(RunUntil([&] { return Shown("Panel/ImgAdBigger"); }, 2 * 60 + 10));
  // Read just before the successful video, so the growth checked below is due to it alone.
  float before = GM().m_Ball->transform()->localScale().x;
  ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgAdBigger"));
  ASSERT_TRUE(RunUntil([] { return !UIBlockOP::instance().isBlocking(); }, 60));
  Frames(60);
  EXPECT_EQ(m_Videos.m_Shown, 2);
  EXPECT_EQ(Profile().pStartBiggerCount(), 1);
  EXPECT_GT(GM().m_Ball->transform()->localScale().x, before * 1.05f) << "the ball starts bigger";
  // Granted: gone for the rest of this menu visit, though videos stay ready.
  Frames(5 * 60);
  EXPECT_FALSE(Shown("Panel/ImgAdBigger"));
  // One failed and one watched video make two; waiting shows no more.
  EXPECT_EQ(m_Videos.m_Shown, 2);
}

TEST_F(CharacterShop, TheCardsLowerHalfHoldsTheActionOrThePlateSayingWhyThereIsNone) {
  Boot(1);
  // Owned characters and wins are set before the shop opens, to give the carousel one character in
  // each state.
  Profile().AddCharacter(3);
  Profile().pWinCount(1);
  OpenShop();
  const std::string card = "PanelCharacter/ImgBg/";
  struct Case {
    int id;
    const char* state;
    const char* shown;  // the one mark of the button or the plate that shows
  };
  const Case cases[] = {
      {1, "in use", "ImgState/InUse"}, {2, "to buy", "ImgOK/ImgCoin"}, {3, "owned", "ImgOK/ImgUse"},
      {4, "1 of 3 wins", "ImgState/Locked"}, {5, "by videos", "ImgOK/ImgAd"}, {1, "in use again", "ImgState/InUse"},
  };
  const char* marks[] = {"ImgState/InUse", "ImgState/Locked", "ImgOK/ImgCoin", "ImgOK/ImgUse", "ImgOK/ImgAd"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SelectIndex(IndexOf(c.id));
    // Comparing the two flags for inequality passes only when exactly one of them is shown.
    EXPECT_NE(Shown(card + "ImgOK"), Shown(card + "ImgState")) << "the button or the plate, never both or none";
    // All five marks are checked for each character, so a stale mark fails as surely as a missing
    // one.
    for (const char* m : marks) EXPECT_EQ(Shown(card + m), std::string(m) == c.shown) << m;
  }
  EXPECT_EQ(TextAt(card + "ImgState/InUse/Label"), GameConfig::GetString("UIPMain.in_use"));
  EXPECT_EQ(TextAt(card + "ImgState/Locked/Label"), GameConfig::GetString("UIPMain.locked"));
}

TEST_F(CharacterShop, TheGameServiceWithoutNetworksOffersNoVideoAnywhere) {
  // Undoes what SetUp set, before Boot uses it, so the game installs its own video service.
  m_VideosAtBoot = nullptr;
  Boot(1);
  ASSERT_NE(dynamic_cast<ServiceRewardedVideo*>(&RewardedVideo::Get()), nullptr) << "the root installs the service's videos";
  for (const auto& c : CharacterConfigMgr::GetAllConfig(false)) {
    if (c->m_WatchVideoCnt > 0) {
      EXPECT_EQ(IndexOf(c->m_Id), -1) << "video character " << c->m_Id << " listed";
    }
  }
  Frames(3 * 60);
  EXPECT_FALSE(Shown("Panel/ImgAdBigger"));
  UIPGameFinish* page = UIPGameFinish::ShowWithWin(1, 0, 120);
  // Gives the result page three seconds in which a chest offer could come up.
  Frames(3 * 60);
  EXPECT_EQ(UISystem::instance().GetUIPage<UIPChestAfterGame>(), nullptr);
  engine::Transform* doubleReward = page->gameObject()->transform()->Find("GroupBtns/BtnDoubleReward");
  // The button must exist in the page, so the next check proves that it is hidden and not merely
  // absent.
  ASSERT_NE(doubleReward, nullptr);
  EXPECT_FALSE(doubleReward->gameObject()->activeInHierarchy());
}

}  // namespace
