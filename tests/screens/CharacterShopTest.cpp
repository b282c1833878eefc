// The character shop on the main page, clicked and dragged through the real event system with
// the real character table: buying, win unlocks granted when shown, the carousel's
// drag bounds and snapping, and choosing a character closing the panel.
#include "support/MatchFixture.h"
#include "data/CharacterConfigMgr.h"
#include "data/PlayerMgr.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "match/GameConfig.h"
#include "ui/UIBlockOP.h"

namespace {

class CharacterShop : public MatchFixture {
 protected:
  UIPMain& Main() { return *UISystem::instance().GetUIPage<UIPMain>(); }
  PlayerMgr& Profile() { return PlayerMgr::instance(); }
  engine::GameObject* Widget(const std::string& path) {
    engine::Transform* t = Main().gameObject()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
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
      if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
      return !UISystem::instance().GetUIPage<UIPTip>();
    }, 120);
    engine::UiDriver ui(E());
    ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgCharacter"));
    ASSERT_TRUE(Main().pCharacterPanelOpen());
    ASSERT_TRUE(RunUntil([] { return !UIBlockOP::instance().isBlocking(); }, 120)) << "the opening never ended";
  }
  void CloseShop() {
    engine::UiDriver ui(E());
    ASSERT_TRUE(ui.Click("UIPMain/PanelCharacter/ImgBg/ImgClose"));
    RunUntil([&] { return !Widget("PanelCharacter")->activeSelf(); }, 120);
  }
  int IndexOf(int id) {
    const auto& all = Main().pAllCharacterConfig();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->m_Id == id) return static_cast<int>(i);
    }
    return -1;
  }
  /// Steps the carousel to record `idx` by drags of one gap each.
  void SelectIndex(int idx) {
    for (int guard = 0; guard < 32 && Main().pCurrShowCharacterIdx() != idx; ++guard) {
      float dx = Main().pCurrShowCharacterIdx() < idx ? -200.f : 200.f;
      Main().OnBeginDragCharacterSelect();
      Main().OnDragCharacterSelect(dx);
      Frames(15);
    }
    ASSERT_EQ(Main().pCurrShowCharacterIdx(), idx);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool ClickOK() {
    engine::UiDriver ui(E());
    bool ok = ui.Click("UIPMain/PanelCharacter/ImgBg/ImgOK");
    Frames(2);
    return ok;
  }
};

TEST_F(CharacterShop, BuyingTakesExactlyThePriceAndRefusesOneCoinLess) {
  Boot(1);
  const int ginger = 2;
  auto unit = CharacterConfigMgr::GetCharacterConfigUnit(ginger);
  ASSERT_TRUE(unit && unit->m_Coin > 0);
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
  Profile().pWinCount(1);
  OpenShop();
  SelectIndex(IndexOf(tux));
  EXPECT_EQ(TextAt("PanelCharacter/ImgBg/ImgInfo/Text"),
            GameConfig::GetString("get_character_win_games_tip") + "\n1/3");
  EXPECT_FALSE(Shown("PanelCharacter/ImgBg/ImgOK")) << "no action before the wins are there";
  EXPECT_FALSE(Profile().HasCharacter(tux));
  CloseShop();

  Profile().pWinCount(3);
  Main().CreateCharacterGOList();
  OpenShop();
  // An earned character is the one the shop opens on, and showing it grants it.
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), IndexOf(tux));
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
  ASSERT_GT(last, 1);
  SelectIndex(0);
  engine::Transform* first = Main().pCharacterRoot()->transform()->GetChild(0);
  engine::Vector3 before = first->position();
  Main().OnBeginDragCharacterSelect();
  Main().OnDragCharacterSelect(60.f);  // towards a record before the first
  EXPECT_EQ(first->position(), before) << "a drag past the first character moves nothing";
  Main().OnEndDragCharacterSelect();
  EXPECT_EQ(Main().pCurrShowCharacterIdx(), 0);

  // Less than half a gap springs back; more than half moves on by one.
  Main().OnBeginDragCharacterSelect();
  Main().OnDragCharacterSelect(-40.f);  // 0.8 of 2.5
  Main().OnEndDragCharacterSelect();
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

}  // namespace
