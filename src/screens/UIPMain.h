// UIPMain: the page around every match. Before a match: the menu (play, coins, character
// button with its red dot). During a match: balls alive, kills, the countdown image. Its own
// image is the steering area: a touch that goes down on it while input is not blocked sets
// GameMgr::PRESS_BLANK_UI until the touch ends.
#pragma once

#include <functional>
#include <string>

#include "screens/UISystem.h"

struct Sprite;

class UIPMain : public UIPageCore {
 public:
  static constexpr const char* kPageName = "UIPMain";

  /// Creates (once) and shows the page.
  static UIPMain* CreateAndShow();
  /// The page exists, is shown and its play button is shown (the menu is open).
  static bool IsPlayBtnVisiable();

  // Called by the match manager.
  void OnInitEnemyFinish();
  void OnGameStart();
  void RefreshAliveUI(int number);
  void RefreshKillUI(int number);
  void OnShowFinishPage();
  void OnResetGame();
  void ShowCharacterEnterRedTip() { m_CharacterRedTip = true; }
  void HideCharacterEnterRedTip() { m_CharacterRedTip = false; }
  /// Flies `addCoin` coins into the coin counter, counts it up, then calls `onFinish`.
  void PlayCoinFlyEffect(int addCoin, std::function<void()> onFinish);
  void SetCountdownSprite(const Sprite* sprite, const std::string& name);
  engine::Transform* countdownImage() const;

  // Handlers of the page's controls.
  /// The play button (only while the menu is open).
  void PlayGame();
  /// The start-bigger button: a rewarded video, then the next match starts with a bigger ball.
  void OnClickStartBigger();
  void OnBlankPointerDown();
  void OnBlankPointerUp();

  void OnCreate() override;
  void OnShow() override;
  void DoUpdate(float dt) override;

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
  engine::Ref<engine::GameObject> m_ImgGameCount;
  bool m_TouchOnBlank = false;
  float m_CountUpTime = -1.f;
  float m_BiggerCheckTime = 0.f;
  int m_CountUpFrom = 0;
};
