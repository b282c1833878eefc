#include "screens/UIPMain.h"

#include "engine/input/Input.h"
#include "app/KXGame.h"
#include "match/GameConfig.h"
#include "match/GameMgr.h"
#include "match/MatchData.h"
#include "match/MatchUtil.h"
#include "screens/UIFlyCoinEffect.h"

UIPMain* UIPMain::CreateAndShow() {
  UIPMain* page = UISystem::instance().CreateAndGetUIPage<UIPMain>("UIPage/");
  page->Show();
  return page;
}

bool UIPMain::IsPlayBtnVisiable() {
  if (!UISystem::isInstanceExist()) return false;
  UIPMain* page = UISystem::instance().GetUIPage<UIPMain>();
  return page && page->isVisible() && page->m_PanelShown;
}

void UIPMain::OnCreate() {
  if (root()) {
    m_ImgGameCount = root()->transform()->Find("ImgCountdown") ? root()->transform()->Find("ImgCountdown")->gameObject()
                                                               : nullptr;
    if (!m_ImgGameCount && engine::Engine::current()) {
      m_ImgGameCount = engine::Engine::current()->CreateGameObject("ImgCountdown", root()->transform());
    }
  }
}

void UIPMain::OnShow() {
  m_CoinShown = match::ProfileCoin();
  m_CountdownShown = false;
  m_Panel2Shown = false;
  m_PanelShown = true;
  m_PlayerNameText = match::ProfilePlayerName();
  m_IsGetStartBigger = false;
  m_BiggerCheckTime = 0.f;
}

engine::Transform* UIPMain::countdownImage() const { return m_ImgGameCount ? m_ImgGameCount->transform() : nullptr; }

void UIPMain::SetCountdownSprite(const Sprite*, const std::string& name) { m_CountdownSpriteName = name; }

void UIPMain::PlayGame() {
  if (!isVisible() || !m_PanelShown || !GameMgr::instance) return;
  m_PanelShown = false;
  m_Panel2Shown = true;
  m_KillCounterShown = false;
  RefreshAliveUI(1);
  RefreshKillUI(0);
  GameMgr::instance->StartGame();
}

void UIPMain::OnInitEnemyFinish() { m_CountdownShown = true; }

void UIPMain::OnGameStart() {
  m_KillCounterShown = true;
  if (GameConfig::instance) {
    engine::Ref<engine::GameObject> img = m_ImgGameCount;
    GameConfig::instance->DelayDo(1.5f, [this, img] {
      if (img && UISystem::isInstanceExist() && UISystem::instance().GetUIPage<UIPMain>() == this) m_CountdownShown = false;
    });
  }
}

void UIPMain::RefreshAliveUI(int number) { m_AliveShown = number; }
void UIPMain::RefreshKillUI(int number) { m_KillShown = number; }
void UIPMain::OnShowFinishPage() { m_KillCounterShown = false; }

void UIPMain::OnResetGame() {
  m_PanelShown = true;
  m_Panel2Shown = false;
  m_CountdownShown = false;
  m_IsGetStartBigger = false;
  m_BiggerCheckTime = 0.f;
}

void UIPMain::PlayCoinFlyEffect(int addCoin, std::function<void()> onFinish) {
  UIFlyCoinEffect::Create(addCoin, [this, onFinish] {
    if (isVisible()) {
      m_CountUpFrom = m_CoinShown;
      m_CountUpTime = 0.f;
    }
    if (onFinish) onFinish();
  });
}

void UIPMain::OnClickStartBigger() {
  if (m_IsGetStartBigger || !m_AdBiggerShown) return;
  m_AdBiggerShown = false;
  KXGameGates::ShowRewardedVideo([this](EAdRes res) {
    if (res != EAdRes::Success) return;  // the page's tip "rewarded_video_cantplay" comes with its widgets
    m_IsGetStartBigger = true;
    UIBlockOP::instance().Begin(0.2f, [] {
      match::ProfileAddStartBiggerCount();
      if (GameMgr::instance) GameMgr::instance->Bigger(1, true);
      KXGame::BeginUploadPlayerStatus(false);
    });
  });
}

void UIPMain::OnBlankPointerDown() { GameMgr::PRESS_BLANK_UI = true; }
void UIPMain::OnBlankPointerUp() { GameMgr::PRESS_BLANK_UI = false; }

void UIPMain::DoUpdate(float dt) {
  // The steering area: the first touch that goes down on the page while nothing blocks input.
  engine::Input* input = engine::Input::Current();
  if (input) {
    bool down = input->touchCount() > 0;
    if (down && !m_TouchOnBlank && isVisible()) {
      engine::Touch t = input->GetTouch(0);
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
      m_AdBiggerShown = KXGameGates::isRewardedAdReady();
    }
  } else {
    m_AdBiggerShown = false;
  }
  if (m_CountUpTime >= 0.f) {
    m_CountUpTime += dt;
    int to = match::ProfileCoin();
    if (m_CountUpTime >= 1.f) {
      m_CoinShown = to;
      m_CountUpTime = -1.f;
    } else {
      m_CoinShown = m_CountUpFrom + static_cast<int>(static_cast<float>(to - m_CountUpFrom) * m_CountUpTime);
    }
  }
}
