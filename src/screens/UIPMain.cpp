/*
 * Serves as both the main menu and the in-match display. Game events and button handlers mostly
 * write plain fields, and SyncWidgets copies those to the widgets at the end of OnTick; the guide
 * and the connect image are switched directly. PlayGame swaps the menu panel for the match panel
 * and starts the match, OnInitEnemyFinish and OnGameStart mark its next stages, and OnResetGame
 * swaps the panels back. Touches on the blank area go out as press and release through
 * m_BlankPressed.
 */
#include "screens/UIPMain.h"

#include <algorithm>
#include <map>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "service/KXGame.h"
#include "screens/RewardedVideo.h"
#include "match/GameConfig.h"
#include "match/GameMgr.h"
#include "match/MatchData.h"
#include "match/MatchUtil.h"
#include "ui/PageWidgets.h"
#include "screens/UIPTip.h"
#include "screens/UIPLoading.h"
#include "screens/UIFlyCoinEffect.h"
#include "ui/UIBlockOP.h"
#include "data/PlayerMgr.h"
#include "ui/UIFloatTips.h"
#include "util/Utf16.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "ui/PlayTween.h"

UIPMain* UIPMain::CreateAndShow() {
  UIPMain* page = UISystem::instance().CreateAndGetUIPage<UIPMain>("UIPage/");
  page->Show();
  return page;
}

bool UIPMain::IsPlayBtnVisiable() {
  if (!UISystem::isInstanceExist()) return false;
  UIPMain* page = UISystem::instance().GetUIPage<UIPMain>();
  // A visible page is not enough: during a match the page stays up with its menu panel off.
  return page && page->pVisible() && page->m_PanelShown;
}

void UIPMain::OnCreateChild() {
  if (gameObject()) {
    m_ImgGameCount = gameObject()->transform()->Find("ImgCountdown") ? gameObject()->transform()->Find("ImgCountdown")->gameObject()
                                                               : nullptr;
    if (!m_ImgGameCount && engine::Engine::Current()) {
      m_ImgGameCount = engine::Engine::Current()->CreateGameObject("ImgCountdown", gameObject()->transform());
    }
  }
  BindWidgets();
}

// [SECTION] Widgets

void UIPMain::BindWidgets() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("Panel")) return;  // a page without its template: state only
  using namespace pagewidgets;
  m_Panel = Find(r, "Panel");
  m_Panel2 = Find(r, "Panel2");
  m_KillCounter = Find(r, "Panel2/ImgKill");
  m_BtnStartBigger = Find(r, "Panel/ImgAdBigger");
  if (m_ImgGameCount) {
    m_CountdownImage = m_ImgGameCount->GetComponent<engine::Image>();
    if (m_CountdownImage) m_CountdownImage->enabled(false);
  }
  m_TxtCoin = Get<engine::Text>(r, "Panel/ImgCoin/Text");
  m_TxtAlive = Get<engine::Text>(r, "Panel2/ImgAlive/Txt");
  m_TxtKill = Get<engine::Text>(r, "Panel2/ImgKill/Txt");
  if (engine::GameObject* field = Find(r, "Panel/InputField")) m_InputField = field->GetComponent<engine::InputField>();
  m_CharacterRedTipGO = Find(r, "Panel/ImgCharacter/ImgTip");
  m_Guide = Find(r, "ImgGuide");
  m_Finger = Find(r, "ImgGuide/ImgFinger");
  m_Connect = Find(r, "ImgConnect");
  m_Buff = Find(r, "Panel2/ImgBuff");
  m_BuffIcon = Get<engine::Image>(r, "Panel2/ImgBuff/Icon");
  m_BuffBar = Get<engine::Image>(r, "Panel2/ImgBuff/Bar");
  m_BuffText = Get<engine::Text>(r, "Panel2/ImgBuff/Txt");
  for (size_t i = 0; i < MAX_LINES; ++i) m_LineTexts[i] = Get<engine::Text>(r, "Panel2/LineFeed/Line" + std::to_string(i));
  m_PlayersConnect = Find(r, "ImgConnect/players");
  BindClick(r, "Panel/BtnPlay", [this] { PlayGame(); }, m_Subs);
  BindClick(r, "Panel/ImgSetting", [this] {
    // OpenSettingsPage is a callback that may be unset, so it is tested before the call.
    if (pVisible() && m_PanelShown && OpenSettingsPage) OpenSettingsPage();
  }, m_Subs);
  BindClick(r, "Panel/ImgCharacter", [this] { OnClickCharacter(); }, m_Subs);
  BindCharacterPanel();
  BindClick(r, "Panel/ImgAdBigger", [this] { OnClickStartBigger(); }, m_Subs);
  if (engine::GameObject* blank = Find(r, "BlankArea"); blank && engine::EventSystem::Current()) {
    auto* relay = blank->AddComponent<UIPointerRelay>();
    relay->onDown = [this] {
      // m_TouchOnBlank pairs each press with one release. A second finger does not send another
      // press, and a touch ignored during a block sends no release either.
      if (m_TouchOnBlank || UIBlockOP::instance().isBlocking()) return;
      m_TouchOnBlank = true;
      OnBlankPointerDown();
    };
    relay->onUp = [this] {
      if (!m_TouchOnBlank) return;
      m_TouchOnBlank = false;
      OnBlankPointerUp();
    };
    // Tells OnTick that presses arrive through the relay, so it does not poll for new touches as
    // well.
    m_BlankByEvents = true;
  }
}

void UIPMain::SyncWidgets() {
  using namespace pagewidgets;
  engine::GameObject* r = gameObject();
  if (!r || !m_Panel) return;
  SetActive(m_Panel.get(), m_PanelShown);
  SetActive(m_Panel2.get(), m_Panel2Shown);
  SetActive(m_KillCounter.get(), m_KillCounterShown);
  // The offer disappears once the bonus has been taken, even if a video is ready.
  SetActive(m_BtnStartBigger.get(), m_AdBiggerShown && !m_IsGetStartBigger);
  if (m_CountdownImage) {
    SetAtlasSprite(m_CountdownImage.get(), m_CountdownShown ? m_CountdownSpriteName : std::string());
  }
  SetText(m_TxtCoin.get(), std::to_string(m_CoinShown));
  SetText(m_TxtAlive.get(), std::to_string(m_AliveShown));
  SetText(m_TxtKill.get(), GameConfig::GetString("UIPResult.kills") + "  " + std::to_string(m_KillShown));
  SetActive(m_CharacterRedTipGO.get(), m_CharacterRedTip);
  SyncLines();
  if (m_PanelShown) {
    SetTextKey(r, "Panel/BtnPlay/Label", "UIPMain.tap_to_start");
    // The label is looked up just while its button is active, after SetActive above has settled
    // that.
    if (m_BtnStartBigger && m_BtnStartBigger->activeSelf()) SetTextKey(r, "Panel/ImgAdBigger/Label", "UIPMain.start_bigger");
  }
}

// Puts the page back into its menu state, with coins and name read afresh from the profile. The
// fields are set first and the closing SyncWidgets shows them at once, without waiting for a tick.
void UIPMain::OnShow() {
  m_CoinShown = match::ProfileCoin();
  m_CountdownShown = false;
  m_Panel2Shown = false;
  m_PanelShown = true;
  m_PlayerNameText = match::ProfilePlayerName();
  if (m_InputField) m_InputField->text(m_PlayerNameText);
  if (m_TxtCoinCharacterPanel) pagewidgets::SetText(m_TxtCoinCharacterPanel.get(), std::to_string(m_CoinShown));
  pagewidgets::SetActive(m_Guide.get(), false);
  pagewidgets::SetActive(m_Connect.get(), false);
  for (MovingIcon& icon : m_MovingIcon) {
    if (icon.rect) {
      // Position and moved are reset together so that they still agree.
      icon.rect->anchoredPosition(icon.start);
      icon.moved = 0.f;
    }
  }
  CreateCharacterGOList();
  // Scaling to zero hides the characters while their objects stay alive.
  if (m_CharacterRootGO) m_CharacterRootGO->transform()->localScale(engine::Vector3(0.f));
  m_IsGetStartBigger = false;
  // Zero makes the first OnTick check for a video right away instead of after 2 s.
  m_BiggerCheckTime = 0.f;
  SyncWidgets();
}

// [SECTION] Name, guide finger, players joining

void UIPMain::TakePlayerName() {
  if (!m_InputField || !PlayerMgr::isInstanceExist()) return;
  const std::string& typed = m_InputField->text();
  // A name made of spaces alone is refused, and an unchanged name is not written again.
  bool hasNonSpace = typed.find_first_not_of(' ') != std::string::npos;
  if (!hasNonSpace || typed == PlayerMgr::instance().pPlayerName()) return;
  int limit = m_InputField->m_CharacterLimit;
  // Length is counted in UTF-16 units, so an emoji outside the basic plane counts as 2. A name
  // over the limit is dropped whole, not cut, and a limit of 0 or less refuses any name.
  if (limit <= 0 || static_cast<int>(util::Utf16Length(typed)) > limit) return;
  PlayerMgr::instance().pPlayerName(typed);
  m_PlayerNameText = typed;
}

// Two endless tweens move the finger together. X sweeps from -83 to 185 in 1 s and back in
// another; Y rises from -91 to -37 and returns in 0.5 s, then dips to -151 and returns in 0.5 s.
// One Y cycle takes as long as one X sweep, so the path is a figure of eight lying on its side. An
// already active sequence is left running.
void UIPMain::PlayFingerMove() {
  if (!m_Finger || m_SequenceFingerMove.IsActive()) return;
  auto* rt = dynamic_cast<engine::RectTransform*>(m_Finger->transform());
  if (!rt) return;
  rt->anchoredPosition({-83.f, -91.f});
  // The tweens hold this reference rather than the raw pointer: once the finger is destroyed the
  // getters return 0 and the setters do nothing.
  engine::Ref<engine::RectTransform> ref = rt;
  auto getX = [ref] { return ref ? ref->anchoredPosition().x : 0.f; };
  auto setX = [ref](float x) {
    // Each setter writes its own axis and keeps the other's current value, so the two tweens do
    // not undo each other.
    if (ref) ref->anchoredPosition({x, ref->anchoredPosition().y});
  };
  auto getY = [ref] { return ref ? ref->anchoredPosition().y : 0.f; };
  auto setY = [ref](float y) {
    if (ref) ref->anchoredPosition({ref->anchoredPosition().x, y});
  };
  m_FingerMoveX = engine::Tween::Float(getX, setX, 185.f, 1.f)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(-1, engine::LoopType::Yoyo)
                      .SetTarget(m_Finger.get());
  m_SequenceFingerMove = engine::Tween::NewSequence();
  m_SequenceFingerMove.Append(engine::Tween::Float(getY, setY, -37.f, 0.25f).SetEase(engine::Ease::OutSine).SetLoops(2, engine::LoopType::Yoyo))
      .Append(engine::Tween::Float(getY, setY, -151.f, 0.25f).SetEase(engine::Ease::OutSine).SetLoops(2, engine::LoopType::Yoyo));
  m_SequenceFingerMove.SetLoops(-1).SetTarget(m_Finger.get());
}

void UIPMain::StopFingerMove() {
  // Ends tweens by their target; the two handles below are killed as well, which also covers a
  // finger that no longer exists.
  if (m_Finger) engine::Tween::KillAll(m_Finger.get());
  m_FingerMoveX.Kill();
  m_SequenceFingerMove.Kill();
}

// Collects the screen rectangles of the counters and buttons that are active right now, so the
// result changes with the panel shown. Missing or inactive elements are left out.
std::vector<engine::Rect> UIPMain::CounterRects() const {
  std::vector<engine::Rect> out;
  engine::GameObject* r = gameObject();
  if (!r) return out;
  for (const char* path : {"Panel2/ImgAlive", "Panel2/ImgKill", "ImgConnect", "Panel/ImgCoin", "Panel/ImgSetting"}) {
    engine::Transform* t = r->transform()->Find(path);
    auto* rt = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
    if (rt && rt->gameObject()->activeInHierarchy()) out.push_back(rt->screenRect());
  }
  return out;
}

engine::Transform* UIPMain::countdownImage() const { return m_ImgGameCount ? m_ImgGameCount->transform() : nullptr; }

// Keeps just the name, since SyncWidgets picks the picture by name; the sprite pointer is not
// used.
void UIPMain::SetCountdownSprite(const Sprite*, const std::string& name) { m_CountdownSpriteName = name; }

void UIPMain::PlayGame() {
  if (!pVisible() || !m_PanelShown || !GameMgr::instance || IS_ON_CHOOSE_CHARACTER) return;
  // Comes before StartGame, so the match starts with the name just typed.
  TakePlayerName();
  pagewidgets::SetActive(m_Guide.get(), true);
  pagewidgets::SetActive(m_Connect.get(), true);
  PlayFingerMove();
  m_PanelShown = false;
  m_Panel2Shown = true;
  m_KillCounterShown = false;
  m_Lines.clear();
  HideBuff();
  RefreshAliveUI(1);
  RefreshKillUI(0);
  // Called last: the display is already reset, so an update made during the call is not
  // overwritten by the starting values above.
  GameMgr::instance->StartGame();
}

void UIPMain::OnInitEnemyFinish() {
  pagewidgets::SetActive(m_Connect.get(), false);
  m_CountdownShown = true;
}

void UIPMain::OnGameStart() {
  StopFingerMove();
  pagewidgets::SetActive(m_Guide.get(), false);
  pagewidgets::SetActive(m_Connect.get(), false);
  m_KillCounterShown = true;
  if (GameConfig::instance) {
    engine::Ref<engine::GameObject> img = m_ImgGameCount;
    GameConfig::instance->DelayDo(1.5f, [this, img] {
      // The delay may outlast the page, so this is compared with the live page before the member
      // is written.
      if (img && UISystem::isInstanceExist() && UISystem::instance().GetUIPage<UIPMain>() == this) m_CountdownShown = false;
    });
  }
}

void UIPMain::RefreshAliveUI(int number) {
  m_AliveShown = number;
  if (!m_PlayersConnect) return;
  int i = 0;
  for (engine::Transform* slot : m_PlayersConnect->transform()->children()) {
    // Switches on the first `number` slots: with 3, slots 0, 1 and 2 are active and the rest are
    // off.
    slot->gameObject()->SetActive(i++ < number);
  }
}
void UIPMain::RefreshKillUI(int number) { m_KillShown = number; }
void UIPMain::OnShowFinishPage() { m_KillCounterShown = false; }

// [SECTION] Lines and the buff badge

void UIPMain::PushLine(const std::string& text) {
  if (text.empty()) return;
  // The oldest line sits at the front, so a full list drops that one to make room.
  if (m_Lines.size() >= MAX_LINES) m_Lines.erase(m_Lines.begin());
  m_Lines.push_back({text, 0.f});
}

// A new buff replaces the current one and its time is not added. A negative duration counts as 0.
void UIPMain::ShowBuff(const std::string& type, float duration) {
  m_BuffType = type;
  m_BuffDuration = duration > 0.f ? duration : 0.f;
  m_BuffLeft = m_BuffDuration;
}

void UIPMain::HideBuff() {
  m_BuffType.clear();
  m_BuffLeft = m_BuffDuration = 0.f;
}

void UIPMain::TickLines(float dt, float matchDt) {
  for (Line& l : m_Lines) l.age += dt;
  m_Lines.erase(std::remove_if(m_Lines.begin(), m_Lines.end(), [](const Line& l) { return l.age >= LINE_TIME; }),
                m_Lines.end());
  // Stops at 0 but keeps the type, so the badge stays until HideBuff clears it or another buff
  // takes its place.
  if (!m_BuffType.empty()) m_BuffLeft = std::max(0.f, m_BuffLeft - matchDt);
}

void UIPMain::SyncLines() {
  using namespace pagewidgets;
  for (size_t i = 0; i < MAX_LINES; ++i) {
    engine::Text* t = m_LineTexts[i].get();
    if (!t) continue;
    // Text slots are filled by position in the list, so when an old line expires the later ones
    // move up a slot.
    bool shown = i < m_Lines.size() && m_Panel2Shown;
    SetActive(t->gameObject(), shown);
    if (!shown) continue;
    SetText(t, m_Lines[i].text);
    float left = LINE_TIME - m_Lines[i].age;
    engine::Color c = t->color();
    // Opaque until less than LINE_FADE seconds remain, then alpha falls in a straight line: with
    // half of LINE_FADE left it is 0.5.
    c.a = left < LINE_FADE ? std::max(0.f, left / LINE_FADE) : 1.f;
    t->color(c);
  }
  bool buff = !m_BuffType.empty() && m_Panel2Shown;
  SetActive(m_Buff.get(), buff);
  if (!buff) return;
  static const std::map<std::string, std::pair<const char*, const char*>> kBadges = {
      {"SpeedUp", {"UI/icon_buff_speed", "UIPGame.buff_speed_up"}},
      {"SlowDown", {"UI/icon_buff_slow", "UIPGame.buff_slow_down"}},
      {"Spring", {"UI/icon_buff_spring", "UIPGame.buff_spring"}}};
  auto it = kBadges.find(m_BuffType);
  if (it == kBadges.end()) return;
  // This runs on each tick, so the icon is assigned just when the buff type has changed it.
  if (m_BuffIcon && m_BuffIcon->sprite() != it->second.first) m_BuffIcon->sprite(it->second.first);
  SetText(m_BuffText.get(), GameConfig::GetString(it->second.second));
  if (m_BuffBar) m_BuffBar->fillAmount(pBuffLeft());
}

// Returns to the menu without a new OnShow. m_CoinShown is left alone, so a coin flight started
// afterwards can count up from the old total.
void UIPMain::OnResetGame() {
  m_Lines.clear();
  HideBuff();
  StopFingerMove();
  pagewidgets::SetActive(m_Guide.get(), false);
  pagewidgets::SetActive(m_Connect.get(), false);
  m_PanelShown = true;
  m_Panel2Shown = false;
  m_CountdownShown = false;
  m_IsGetStartBigger = false;
  m_BiggerCheckTime = 0.f;
}

void UIPMain::PlayCoinFlyEffect(int addCoin, std::function<void()> onFinish) {
  engine::Transform* landing = gameObject() ? gameObject()->transform()->Find("Panel/ImgCoin/CoinPos") : nullptr;
  engine::Vector3 target = landing ? landing->position() : engine::Vector3{0.f};
  UIFlyCoinEffect::Create(target, addCoin, [this, onFinish] {
    // The count-up starts when the flight reports its end, and just on a visible page; onFinish
    // below runs in either case.
    if (pVisible()) {
      m_CountUpFrom = m_CoinShown;
      m_CountUpTime = 0.f;
    }
    if (onFinish) onFinish();
  });
}

void UIPMain::OnClickStartBigger() {
  if (m_IsGetStartBigger || !m_AdBiggerShown) return;
  // Cleared at once so a second tap does nothing. After a failed video the 2 s check in OnTick can
  // offer it again.
  m_AdBiggerShown = false;
  RewardedVideo::Get().Show([this](EAdRes res) {
    if (res != EAdRes::Success) {
      if (UISystem::isInstanceExist() && UISystem::instance().pFloatTips()) {
        UISystem::instance().pFloatTips()->Show_GT("rewarded_video_cantplay");
      }
      return;
    }
    // Stays set until OnShow or OnResetGame, so the bonus can be taken once per match.
    m_IsGetStartBigger = true;
    UIBlockOP::instance().Begin(0.2f, [] {
      match::ProfileAddStartBiggerCount();
      if (GameMgr::instance) GameMgr::instance->Bigger(1, true);
      KXGame::BeginUploadPlayerStatus(false);
    });
  });
}

void UIPMain::OnBlankPointerDown() { m_BlankPressed.Invoke(true); }
void UIPMain::OnBlankPointerUp() { m_BlankPressed.Invoke(false); }

void UIPMain::OnTick(float dt) {
  // The steering area: the first touch that goes down on the page while nothing blocks input.
  engine::Input* input = engine::Input::Current();
  if (input && m_BlankByEvents) {
    // A release the area never heard of (the page was hidden mid-touch) still ends the press.
    if (m_TouchOnBlank && input->touchCount() == 0) {
      m_TouchOnBlank = false;
      OnBlankPointerUp();
    }
  } else if (input) {
    bool down = input->touchCount() > 0;
    if (down && !m_TouchOnBlank && pVisible()) {
      engine::Touch t = input->GetTouch(0);
      // Just a touch that begins now counts. A finger already down when a block ends, or when the
      // page appears, does not turn into a press.
      if (t.phase == engine::TouchPhase::Began && !UIBlockOP::instance().isBlocking()) {
        m_TouchOnBlank = true;
        OnBlankPointerDown();
      }
    } else if (!down && m_TouchOnBlank) {
      m_TouchOnBlank = false;
      OnBlankPointerUp();
    }
  }
  // Start-bigger check: offered while a rewarded video is ready, looked at every 2 s.
  if (!m_IsGetStartBigger) {
    m_BiggerCheckTime -= dt;
    if (m_BiggerCheckTime <= 0.f) {
      m_BiggerCheckTime = 2.f;
      m_AdBiggerShown = RewardedVideo::Get().IsReady();
    }
  } else {
    m_AdBiggerShown = false;
  }
  TickMovingIcons(dt);
  // The buff runs on match time (it stops with a paused match); lines on the page's own time.
  engine::Engine* e = engine::Engine::Current();
  TickLines(dt, e ? e->time().deltaTime() : dt);
  if (m_CountUpTime >= 0.f) {
    m_CountUpTime += dt;
    // The target is read from the profile on each tick, so coins added during the count are still
    // reached at the end.
    int to = match::ProfileCoin();
    if (m_CountUpTime >= 1.f) {
      m_CoinShown = to;
      m_CountUpTime = -1.f;
    } else {
      // Linear over 1 s: from 100 to 250, the text shows 175 at 0.5 s. A negative m_CountUpTime
      // means no count is running.
      m_CoinShown = m_CountUpFrom + static_cast<int>(static_cast<float>(to - m_CountUpFrom) * m_CountUpTime);
    }
  }
  // Space or Enter presses play on the open menu (not under the first-match tip or a block).
  if (pVisible() && m_PanelShown && !IS_ON_CHOOSE_CHARACTER && !UIPTip::Exists() && !UIBlockOP::instance().isBlocking() &&
      !UISystem::instance().GetUIPage<UIPLoading>() && pagewidgets::TakeConfirmKey()) {
    // The confirm key is asked for last in the condition above, so it is not taken while the page
    // could not act on it.
    PlayGame();
  }
  // Comes last so the widgets show the values this tick has just worked out.
  SyncWidgets();
}
