// UIPMain: the page around every match. Before a match: the menu (play, coins, character
// button with its red dot). During a match: balls alive, kills, the countdown image. Its own
// image is the steering area: a touch that goes down on it while input is not blocked raises
// BlankPressed(true), and BlankPressed(false) when the touch ends (the match's steering listens).
#pragma once

#include <functional>
#include <string>

#include <vector>

#include "engine/core/Event.h"
#include "match/MatchPages.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

struct Sprite;
namespace engine {
class Text;
class Image;
}  // namespace engine

class UIPMain : public UIPageCore, public MatchMainPage {
 public:
  static constexpr const char* kPageName = "UIPMain";

  /// Creates (once) and shows the page.
  static UIPMain* CreateAndShow();
  /// The page exists, is shown and its play button is shown (the menu is open).
  static bool IsPlayBtnVisiable();

  // Called by the match manager.
  void OnInitEnemyFinish() override;
  void OnGameStart() override;
  void RefreshAliveUI(int number) override;
  void RefreshKillUI(int number) override;
  void OnShowFinishPage() override;
  void OnResetGame() override;
  void ShowCharacterEnterRedTip() override { m_CharacterRedTip = true; }
  void HideCharacterEnterRedTip() override { m_CharacterRedTip = false; }
  /// Flies `addCoin` coins into the coin counter, counts it up, then calls `onFinish`.
  void PlayCoinFlyEffect(int addCoin, std::function<void()> onFinish) override;
  void SetCountdownSprite(const Sprite* sprite, const std::string& name) override;
  engine::Transform* countdownImage() const override;
  engine::Event<bool>& BlankPressed() override { return m_BlankPressed; }

  // Handlers of the page's controls.
  /// The play button (only while the menu is open).
  void PlayGame();
  /// The start-bigger button: a rewarded video, then the next match starts with a bigger ball.
  void OnClickStartBigger();
  void OnBlankPointerDown();
  void OnBlankPointerUp();

  void OnCreateChild() override;
  void OnShow() override;
  void OnTick(float dt) override;

  // What the page shows.
  bool m_PanelShown = true;      // menu group
  bool m_Panel2Shown = false;    // in-match group
  bool m_CountdownShown = false;
  bool m_KillCounterShown = false;
  bool m_CharacterRedTip = false;
  bool m_IsGetStartBigger = false;
  bool m_AdBiggerShown = false;
  int m_AliveShown = 0;
  int m_KillShown = 0;
  int m_CoinShown = 0;
  std::string m_CountdownSpriteName;
  std::string m_PlayerNameText;

 private:
  /// Finds the template's widgets and hooks up their handlers (once, at creation).
  void BindWidgets();
  /// Brings the widgets in line with the state above (every tick and on show).
  void SyncWidgets();

  engine::Ref<engine::GameObject> m_ImgGameCount;
  engine::Ref<engine::GameObject> m_Panel, m_Panel2, m_KillCounter, m_BtnStartBigger;
  engine::Ref<engine::Image> m_CountdownImage;
  engine::Ref<engine::Text> m_TxtCoin, m_TxtAlive, m_TxtKill, m_TxtPlayerName;
  std::vector<engine::Subscription> m_Subs;
  /// The steering area is an image whose pointer events arrive through the event system;
  /// without it (no template or no event system) touches are read from Input directly.
  bool m_BlankByEvents = false;
  bool m_TouchOnBlank = false;
  engine::Event<bool> m_BlankPressed;
  float m_CountUpTime = -1.f;
  float m_BiggerCheckTime = 0.f;
  int m_CountUpFrom = 0;
};
