// UIPMain: the page around every match. Before a match: the menu (title, name field, coins,
// settings, the character button with its red dot, play, start bigger). During a match: balls
// alive, kills, the countdown image, the players-joining strip and the guide finger. Its
// steering area: a touch that goes down on it while input is not blocked raises
// BlankPressed(true), and BlankPressed(false) when the touch ends (the match's steering listens).
// The character shop is a panel of this page: a carousel of the character models drawn into a
// texture, browsed by dragging, where characters are bought, unlocked by videos or granted
// after enough wins (UIPMainCharacter.cpp).
#pragma once

#include <functional>
#include <string>

#include <vector>

#include <array>
#include <map>
#include <memory>

#include "data/CharacterConfigMgr.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "match/MatchPages.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

struct Sprite;
class RenderTextureUnit;
class PlayTween;
namespace engine {
class Text;
class Image;
class RawImage;
class InputField;
class MeshRenderer;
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
  /// Screen rects (pixels) of the see-through counters and bars shown now at the top of the
  /// page: the labels over the bots keep off them.
  std::vector<engine::Rect> CounterRects() const;

  // [SECTION] Lines and the buff badge
  /// Seconds a line stays, the last of them fading; lines shown at once (the oldest goes first).
  static constexpr float LINE_TIME = 2.5f;
  static constexpr float LINE_FADE = 0.5f;
  static constexpr size_t MAX_LINES = 3;
  /// A short line of the match at the bottom of the feed.
  void PushLine(const std::string& text);
  /// The player's buff ("SpeedUp", "SlowDown", "Spring") for `duration` seconds of match time.
  void ShowBuff(const std::string& type, float duration);
  void HideBuff();
  struct Line {
    std::string text;
    float age = 0.f;
  };
  const std::vector<Line>& pLines() const { return m_Lines; }
  const std::string& pBuffType() const { return m_BuffType; }
  /// Share of the buff still to run (1 just picked up, 0 at its end).
  float pBuffLeft() const { return m_BuffDuration > 0.f ? m_BuffLeft / m_BuffDuration : 0.f; }

  // [SECTION] Character shop
  static bool IS_ON_CHOOSE_CHARACTER;
  static constexpr float CHARACTER_GAP = 2.5f;          ///< world units between neighbouring models
  static constexpr float CHARACTER_SHOW_SCALE = 2.5f;   ///< scale of the selected model
  static constexpr float CHARACTER_NO_SHOW_SCALE = 2.f;
  static constexpr float DARK_CHARACTER = 0.2f;         ///< colour of models the player does not own
  static constexpr float ROTATE_TIME = 5.f;             ///< seconds per turn of the selected model
  /// Opens the settings page; installed by the settings page (unset: the button does nothing).
  static std::function<void()> OpenSettingsPage;

  void OnClickCharacter();
  void OnClickClosePanelCharacter();
  /// The back key closes the character panel while it is open (the menu itself stays).
  bool pClosable() const override { return IS_ON_CHOOSE_CHARACTER; }
  void OnBackKey() override { OnClickClosePanelCharacter(); }
  /// Left and right step the character carousel while it is open.
  bool OnNavigateKey(int dx, int dy) override;
  void OnClickCharacterOK();
  void OnBeginDragCharacterSelect();
  /// `dx`: the pointer's horizontal movement in pixels since the last drag step.
  void OnDragCharacterSelect(float dx);
  void OnEndDragCharacterSelect();
  void CreateCharacterGOList();
  void RefreshCharacterPrice();
  void LightCharacter(int idx);
  bool pCharacterPanelOpen() const { return IS_ON_CHOOSE_CHARACTER; }
  int pCurrShowCharacterIdx() const { return m_CurrShowCharacterIdx; }
  const std::vector<CharacterConfigMgr::UnitPtr>& pAllCharacterConfig() const { return m_AllCharacterConfig; }
  engine::GameObject* pCharacterRoot() const { return m_CharacterRootGO.get(); }
  /// Whether model idx is drawn darkened (not owned).
  bool IsCharacterDark(int idx) const;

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
  void BindCharacterPanel();
  void OnPanelCharacterShow();
  void OnPanelCharacterHide();
  void SnapCharacters(bool animate);
  void SetCharacterSpin(int idx, bool spin);
  void PlaceCharacters();
  engine::Vector3 CarouselRight() const;
  void TickMovingIcons(float dt);
  void PlayFingerMove();
  void StopFingerMove();
  void TakePlayerName();
  /// Brings the widgets in line with the state above (every tick and on show).
  void SyncWidgets();

  engine::Ref<engine::GameObject> m_ImgGameCount;
  engine::Ref<engine::GameObject> m_Panel, m_Panel2, m_KillCounter, m_BtnStartBigger;
  engine::Ref<engine::Image> m_CountdownImage;
  engine::Ref<engine::Text> m_TxtCoin, m_TxtAlive, m_TxtKill;
  engine::Ref<engine::InputField> m_InputField;
  engine::Ref<engine::GameObject> m_CharacterRedTipGO, m_Guide, m_Finger, m_Connect, m_PlayersConnect;
  engine::Sequence m_SequenceFingerMove;
  engine::TweenHandle m_FingerMoveX;

  // Character panel widgets and carousel state.
  engine::Ref<engine::GameObject> m_PanelCharacter, m_PanelCard, m_ImgCharacterOK, m_PriceMark, m_ImgAd, m_ImgUse,
      m_InfoBox, m_ImgState, m_StateInUse, m_StateLocked;
  engine::Ref<PlayTween> m_PlayTweenClosePanelCharacter;
  engine::Ref<engine::RawImage> m_RawImgCharacter;
  engine::Ref<engine::Text> m_TxtCoinCharacterPanel, m_TxtCoinPrice, m_TxtGetTip, m_TxtCharacterName;
  struct MovingIcon {
    engine::Ref<engine::RectTransform> rect;
    engine::Vector2 start{0.f};
    float moved = 0.f;
  };
  std::array<MovingIcon, 3> m_MovingIcon;
  std::vector<CharacterConfigMgr::UnitPtr> m_AllCharacterConfig;
  bool m_ConfigTaken = false;
  engine::Ref<engine::GameObject> m_CharacterRootGO;
  std::vector<engine::Ref<engine::Transform>> m_CharacterTransform;
  std::vector<engine::TweenHandle> m_CharacterRotateTweener;
  using RendererColours = std::vector<std::pair<engine::Ref<engine::MeshRenderer>, std::map<std::string, engine::Color>>>;
  std::vector<RendererColours> m_CharacterMaterialOriginalParam;
  std::vector<bool> m_CharacterDark;
  int m_CurrShowCharacterIdx = 0;
  bool m_BeginDrag = false;
  bool m_CharacterMoving = false;
  float m_DragDistance = 0.f;
  std::shared_ptr<RenderTextureUnit> m_RenderTextureUnit;
  uint32_t m_UIBlockId = 0;
  std::vector<engine::Subscription> m_Subs;
  /// The steering area is an image whose pointer events arrive through the event system;
  /// without it (no template or no event system) touches are read from Input directly.
  bool m_BlankByEvents = false;
  bool m_TouchOnBlank = false;
  engine::Event<bool> m_BlankPressed;
  std::vector<Line> m_Lines;
  std::string m_BuffType;
  float m_BuffLeft = 0.f, m_BuffDuration = 0.f;
  engine::Ref<engine::GameObject> m_Buff;
  engine::Ref<engine::Image> m_BuffIcon, m_BuffBar;
  engine::Ref<engine::Text> m_BuffText;
  std::array<engine::Ref<engine::Text>, MAX_LINES> m_LineTexts;
  void TickLines(float dt, float matchDt);
  void SyncLines();
  float m_CountUpTime = -1.f;
  float m_BiggerCheckTime = 0.f;
  int m_CountUpFrom = 0;
};
