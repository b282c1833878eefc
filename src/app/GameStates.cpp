/*
 * Moves the game between states by way of a blank scene. GameStateMgr stores the destination in
 * the blank state and activates it, which makes SceneMgr load "blank"; the BlankObj routine there
 * loads the real scene while the loading page counts up. SceneMgr::DoUpdate watches the shared
 * load handle and activates the destination state once the load is done. Failures end in
 * FailTransit, which drops the transit and offers another stage. Both managers are created on
 * first use and dropped through the reset registry.
 */
#include "app/BlankObj.h"
#include "app/GameStateMgr.h"
#include "app/SceneMgr.h"

#include "data/PlayerMgr.h"
#include "data/StageConfigMgr.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "match/GameMgr.h"
#include "screens/UIPLoading.h"

namespace {
std::unique_ptr<GameStateMgr>& StateSlot() {
  static std::unique_ptr<GameStateMgr> s;
  return s;
}
std::unique_ptr<SceneMgr>& SceneSlot() {
  static std::unique_ptr<SceneMgr> s;
  return s;
}
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("GameStateMgr", [] {
      GameStateMgr::ResetForTests();
      SceneMgr::ResetForTests();
    });
  }
} g_RegisterReset;
}  // namespace

std::mutex GameStateMgr::mSyncRoot;
std::mutex SceneMgr::mSyncRoot;

// [SECTION] States

void GSBlank::OnActivate(const std::string&) { SceneMgr::instance().ChangeToScene(mDstSceneName, mDstGSName); }

void GSGameStage::OnActivate(const std::string&) {
  // The stage id is the player's current one, not the number this state was constructed with.
  if (GameMgr::instance) GameMgr::instance->OnSceneReady(PlayerMgr::instance().m_StageId);
}

// [SECTION] State machine

GameStateMgr& GameStateMgr::instance() {
  auto& s = StateSlot();
  if (!s) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s) s.reset(new GameStateMgr());
  }
  return *s;
}

bool GameStateMgr::isInstanceExist() { return static_cast<bool>(StateSlot()); }
void GameStateMgr::ResetForTests() { StateSlot().reset(); }

void GameStateMgr::DoInit() {
  RegisterState(std::make_unique<GSBlank>());
  for (int i = 1; i <= 13; ++i) RegisterState(std::make_unique<GSGameStage>(i));
}

void GameStateMgr::RegisterState(std::unique_ptr<GSBase> state) {
  // The first state registered under a name wins; a null or a repeat is dropped, so running DoInit
  // twice changes nothing.
  if (!state || m_GameStates.count(state->name())) return;
  std::string n = state->name();
  m_GameStates[n] = std::move(state);
}

GSBase* GameStateMgr::GetGameState(const std::string& name) const {
  auto it = m_GameStates.find(name);
  return it == m_GameStates.end() ? nullptr : it->second.get();
}

GSBase* GameStateMgr::GetTopActiveGameState() const {
  return m_GameStatesActive.empty() ? nullptr : m_GameStatesActive.back();
}

void GameStateMgr::ChangeToGameState(const std::string& newGSName) {
  GSBase* next = GetGameState(newGSName);
  // An unknown name leaves the present state active and untouched.
  if (!next) return;
  std::string prev;
  if (!m_GameStatesActive.empty()) {
    GSBase* top = m_GameStatesActive.back();
    m_GameStatesActive.pop_back();
    top->Deactivate(newGSName);
    // The blank state is skipped as a predecessor. Going from A through blank to B, blank gets
    // prevName A, and B is then activated with A as its previous state.
    prev = top->name() == GSBlank::STATE_NAME ? top->prevName() : top->name();
  }
  // The new state is on top and knows its predecessor before Activate runs, so code called from
  // the activation already sees it as the active state.
  m_GameStatesActive.push_back(next);
  next->prevName(prev);
  next->Activate(prev);
}

void GameStateMgr::ChangeToGameState(const std::string& newGSName, const std::string& sceneName,
                                     bool dontDelteLoadingPageWhenFinish) {
  SceneMgr::instance().dontDelteLoadingPageWhenFinish = dontDelteLoadingPageWhenFinish;
  // The destination has to be in place before the call below, because activating the blank state
  // reads both names at once.
  if (auto* blank = dynamic_cast<GSBlank*>(GetGameState(GSBlank::STATE_NAME))) {
    blank->mDstGSName = newGSName;
    blank->mDstSceneName = sceneName;
  }
  ChangeToGameState(GSBlank::STATE_NAME);
}

// [SECTION] Scene loader

SceneMgr& SceneMgr::instance() {
  auto& s = SceneSlot();
  if (!s) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s) s.reset(new SceneMgr());
  }
  return *s;
}

bool SceneMgr::isInstanceExist() { return static_cast<bool>(SceneSlot()); }
void SceneMgr::ResetForTests() { SceneSlot().reset(); }

void SceneMgr::DoInit() {
  if (auto* sm = engine::SceneManager::Current()) {
    m_SceneLoaded = sm->sceneLoaded.Subscribe([](const std::string&) {});
  }
}

void SceneMgr::ChangeToScene(const std::string& sceneName, const std::string& gsName) {
  // Recorded before "blank" is loaded, since the BlankObj routine takes its target from here and
  // does nothing when it is empty.
  m_DstScene = sceneName;
  m_DstGameState = gsName;
  m_IsLoadDone = false;
  m_TransitFailed = false;
  m_LoadingPage = UISystem::instance().CreateAndGetUIPage<UIPLoading>("UIPage/");
  if (m_LoadingPage) {
    m_LoadingPage->ClearFailure();
    m_LoadingPage->SetProgress(0);
    m_LoadingPage->Show();
  }
  engine::SceneManager* sm = engine::SceneManager::Current();
  if (!sm || !sm->LoadScene("blank")) {
    // Set before FailTransit, which asks NextPlayableStage for an alternative and must get 0 here.
    m_BlankBroken = true;  // the scene every transit goes through
    FailTransit("the scene blank can not be loaded");
  }
}

void SceneMgr::FailTransit(const std::string& why) {
  // One transit reports one failure. DoUpdate and the BlankObj routine can both notice the same
  // failed load; ChangeToScene clears the flag for the next transit.
  if (m_TransitFailed) return;
  m_TransitFailed = true;
  const int stage = PlayerMgr::instance().m_StageId;
  const std::string line = "stage " + std::to_string(stage) + " can not be played: " + why;
  // Cuts the six characters of "stage " to put a capital in the log, so "stage 3 can not be
  // played" becomes "Stage 3 can not be played". The handler below gets the lower-case line.
  engine::Debug::LogError("SceneMgr", "Stage " + line.substr(6));
  m_FailedStages.insert(stage);
  if (m_LastGoodStage == stage) m_LastGoodStage = 0;
  // The transit ends here: nothing hands over to the destination state any more.
  m_DstScene.clear();
  m_DstGameState.clear();
  m_IsLoadDone = false;
  // Without this, DoUpdate would find the failed load again on each later frame.
  m_AsyncOp.reset();
  // A handler replaces the failure page altogether: no page is opened and no other stage is
  // offered.
  if (onStageFailed) {
    onStageFailed(line);
    return;
  }
  // Asked for again because the match can also report a failure, after DelLoadingPage has cleared
  // the pointer.
  m_LoadingPage = UISystem::instance().CreateAndGetUIPage<UIPLoading>("UIPage/");
  if (!m_LoadingPage) return;
  m_LoadingPage->Show();
  const int next = NextPlayableStage(stage);
  if (next == 0) {
    m_LoadingPage->ShowFailure("UIPLoading.failed_all", "", nullptr);
    return;
  }
  m_LoadingPage->ShowFailure("UIPLoading.failed", "UIPLoading.another_stage", [next] {
    PlayerMgr::instance().m_StageId = next;  // for this run only: the stored progress stays
    GameMgr::ToNextStage();
  });
}

// Prefers the last stage that loaded, then searches the table from the entry after the failed one,
// wrapping round. With ids 1, 2, 3, 4 and stage 3 failed, start is 3 and the order is 4, 1, 2, 3.
// An id not in the table starts at the front. Returns 0 when nothing is left, which includes an
// empty table.
int SceneMgr::NextPlayableStage(int failedStage) const {
  if (m_BlankBroken) return 0;
  if (m_LastGoodStage != 0 && m_FailedStages.count(m_LastGoodStage) == 0) return m_LastGoodStage;
  const auto all = StageConfigMgr::GetAllConfig();
  engine::SceneManager* sm = engine::SceneManager::Current();
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->m_Id == failedStage) start = i + 1;
  }
  for (size_t k = 0; k < all.size(); ++k) {
    const StageConfigUnit& s = *all[(start + k) % all.size()];
    if (m_FailedStages.count(s.m_Id) != 0) continue;
    // Without a scene manager the scene can not be looked up, so the stage is accepted on its id
    // alone.
    if (sm && !sm->HasScene(s.m_SceneName)) continue;
    return s.m_Id;
  }
  return 0;
}

void SceneMgr::SetProgress(int progress) {
  if (m_LoadingPage) m_LoadingPage->SetProgress(progress);
}

void SceneMgr::SetDoneFlag() {
  m_IsLoadDone = true;
  // The next DoUpdate sees 1 and only counts down; the handover can happen from the one after.
  m_WaitFrameNum = 1;
}

void SceneMgr::DelLoadingPage() {
  if (!m_LoadingPage) return;
  UISystem::instance().DeleteUIPage(m_LoadingPage);
  m_LoadingPage = nullptr;
}

void SceneMgr::DoUpdate(float) {
  // Tested before the handover, so a failed load never activates the destination state.
  if (m_AsyncOp && m_AsyncOp->failed()) {
    FailTransit("the scene " + m_AsyncOp->sceneName() + " can not be loaded");
    return;
  }
  if (m_IsLoadDone && m_WaitFrameNum <= 0 && m_AsyncOp && m_AsyncOp->isDone()) {
    m_IsLoadDone = false;
    m_LastGoodStage = PlayerMgr::instance().m_StageId;
    m_AsyncOp.reset();
    if (!dontDelteLoadingPageWhenFinish) DelLoadingPage();
    m_DstScene.clear();
    if (!m_DstGameState.empty()) {
      // Copied and cleared first, because the state being activated may start another transit that
      // writes a new destination here.
      std::string gs = m_DstGameState;
      m_DstGameState.clear();
      GameStateMgr::instance().ChangeToGameState(gs);
    }
  }
  // Runs on below zero between transits; only the test for zero or less matters, and SetDoneFlag
  // sets the count afresh.
  --m_WaitFrameNum;
}

// [SECTION] Blank scene

void BlankObj::Start() {
  m_DisplayProgress = 0;
  m_ToProgress = 0;
  StartRoutine(LoadDstScene());
}

engine::Routine BlankObj::LoadDstScene() {
  co_await engine::WaitEndOfFrame{};
  SceneMgr& mgr = SceneMgr::instance();
  engine::SceneManager* sm = engine::SceneManager::Current();
  if (!sm || mgr.m_DstScene.empty()) co_return;  // the blank scene loaded outside a transit
  auto op = sm->LoadSceneAsync(mgr.m_DstScene);
  // Holds the new scene back until the displayed progress has reached 100.
  op->allowSceneActivation = false;
  // DoUpdate polls this handle for failure and completion.
  mgr.m_AsyncOp = op;
  // Progress steps per frame; at least 1, as it is the divisor in the modulo tests below. A speed
  // of 5 takes the display from 0 to 100 in 20 frames.
  int speed = m_ProgressSpeed > 0 ? m_ProgressSpeed : 1;
  while (op->progress() < 0.9f) {
    if (op->failed()) {
      mgr.FailTransit("the scene " + op->sceneName() + " can not be loaded");
      co_return;
    }
    m_ToProgress = static_cast<int>(op->progress() * 100.f);
    while (m_DisplayProgress < m_ToProgress) {
      ++m_DisplayProgress;
      mgr.SetProgress(m_DisplayProgress);
      if (m_DisplayProgress % speed == 0) co_await engine::WaitFrame{};
    }
    // Gives up the frame even when the display has caught up; otherwise the loop would spin with
    // the load unable to advance.
    co_await engine::WaitFrame{};
  }
  m_ToProgress = 100;
  while (m_DisplayProgress < m_ToProgress) {
    ++m_DisplayProgress;
    mgr.SetProgress(m_DisplayProgress);
    if (m_DisplayProgress % speed == 0) co_await engine::WaitFrame{};
  }
  op->allowSceneActivation = true;
  // May be raised before the load has finished, since DoUpdate also tests isDone. The handover
  // therefore does not depend on this routine reaching its end.
  mgr.SetDoneFlag();
  while (!op->isDone() && !op->failed()) co_await engine::WaitFrame{};
  if (op->failed()) mgr.FailTransit("the scene " + op->sceneName() + " can not be loaded");
}
