/*
 * Sets up a stage and drives the player's side of the match every frame. Init creates a persistent
 * object whose Awake adds the player's Ball. OnSceneReady then starts a routine that finds the
 * stage objects, scatters props, builds a new body and model for that Ball, and connects
 * collisions, the main page and the camera. Update steers at all times, but shrinks the stage,
 * rolls the ball and checks for falls only while m_Gaming is set. The Ball outlives the scene and
 * its body does not, so code tests m_Ball before using it, above all after a frame wait.
 */
#include "match/GameMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "match/BallCollision.h"
#include "match/EnemyBall.h"
#include "match/GameConfig.h"
#include "match/LayerIdx.h"
#include "match/MatchAudio.h"
#include "match/MatchData.h"
#include "match/MatchEvents.h"
#include "match/MatchFlow.h"
#include "match/MatchPages.h"
#include "match/MatchUtil.h"
#include "match/ParticlePlay.h"
#include "match/PropChecker.h"
#include "match/PropItem.h"
#include "service/AdsMgr.h"
#include "service/KXAds.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "ui/UIBlockOP.h"
#include "ui/UISystem.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace match;

// [SECTION] Class-wide state

GameMgr* GameMgr::instance = nullptr;
bool GameMgr::PRESS_BLANK_UI = false;
bool GameMgr::m_Gaming = false;
int GameMgr::m_StageId = 0;
bool GameMgr::LAST_GAME_IS_WIN = false;
const Vector3 GameMgr::CAT_OFFSET{0.f, 0.f, 0.f};
const Vector3 GameMgr::CAT_SCALE{2.268f, 2.268f, 2.268f};
std::vector<CountryAndPlayerName> GameMgr::m_CountryAndPlayerName;
int GameMgr::KICK_ANIMATION_HASH_ID = 0;

namespace {
constexpr const char* kTag = "GameMgr";
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("GameMgr", [] {
      GameMgr::instance = nullptr;
      GameMgr::PRESS_BLANK_UI = false;
      GameMgr::m_Gaming = false;
      GameMgr::m_StageId = 0;
      GameMgr::LAST_GAME_IS_WIN = false;
      GameMgr::m_CountryAndPlayerName.clear();
    });
  }
} g_RegisterReset;

// A unit quaternion for a turn of about 61.4 degrees around X: twice the arcsine of 0.510543.
// UpdateCamera uses it to turn the camera's distance into an offset.
Quaternion CamRotation() {
  Quaternion q;
  q.x = 0.510543f;
  q.y = 0.f;
  q.z = 0.f;
  q.w = 0.8598523f;
  return q;
}
}  // namespace
// [SECTION] Life

void GameMgr::Init() {
  if (instance) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  GameObject* go = e->CreateGameObject("[GameMgr]");
  instance = go->AddComponent<GameMgr>();
  e->DontDestroyOnLoad(go);
  instance->m_CharacterConfigList = AllCharacters();
}

void GameMgr::Awake() {
  KICK_ANIMATION_HASH_ID = KickTriggerHash();
  // The Ball sits on the manager's own persistent object and has no body yet. InitPlayer gives it
  // one for each stage.
  m_PlayerBall = gameObject()->AddComponent<Ball>();
  m_PlayerBall->m_IsPlayer = true;
  m_PlayerBall->m_Speed = 3.f;
  m_PlayerBall->m_CollisionFade = 15.f;
}

void GameMgr::StopAllBallRoutines() {
  // This also ends a stage set-up or any other routine of the manager that is still running.
  StopAllRoutines();
  if (m_PlayerBall) {
    m_PlayerBall->StopAllRoutines();
    // The stored ids would otherwise still name routines that have just been stopped.
    m_PlayerBall->m_CorCollisionUpdate = 0;
    m_PlayerBall->m_CorBombCollisionUpdate = 0;
  }
}

void GameMgr::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameMgr::ToNextStage() {
  MatchAudio::StopMusicFade();
  // A profile stage that is not in the table ends in FailStage, with no change of state or scene.
  const StageConfigUnit* stage = StageConfig(ProfileStageId());
  if (!stage) {
    MatchFlow::FailStage("no stage " + std::to_string(ProfileStageId()) + " in the stage table");
    return;
  }
  if (MatchFlow::ChangeToGameState) MatchFlow::ChangeToGameState(stage->m_StateName, stage->m_SceneName, true);
}

// [SECTION] Stage set-up

void GameMgr::OnSceneReady(int stageId) {
  if (m_ShowInterstitialADOnBackMainMenu) {
    if (AdsMgr::ShowInterstitialAd()) {
      ProfileAddGameOverShowAdCnt();
      KXGame::BeginUploadPlayerStatus(true);
    }
  }
  // Cleared whether or not an ad was shown, so one request leads to at most one attempt. The count
  // and the upload above happen only after a successful show.
  m_ShowInterstitialADOnBackMainMenu = false;
  StartRoutine(CorOnSceneReady(stageId));
}

engine::Routine GameMgr::CorOnSceneReady(int stageId) {
  MatchEvents::BeginMatchSetup();
  m_StageId = stageId;
  if (const StageConfigUnit* stage = StageConfig(stageId)) MatchAudio::PlayMusic(stage->m_BackgroundMusic);

  GameObject* minScale = GameObject::Find("StageMinScale");
  m_PlayerPos = GameObject::Find("PlayerPos");
  m_PropPos = GameObject::Find("PropPos");
  // These objects are checked before props or the player are created, so a failed set-up leaves
  // neither behind.
  if (!minScale || !m_PlayerPos || !m_PropPos || !GameObject::FindWithTag("Stage")) {
    // Required stage content: without it there is no match to set up.
    MatchFlow::FailStage("the stage scene lacks PlayerPos, PropPos, StageMinScale or the Stage object");
    co_return;
  }
  // The end point of the shrink. Its starting scale is read further down, once the player exists,
  // and Update blends between the two.
  m_StageMinScale = minScale->transform()->localScale();
  m_StageScaleTime = 40.f;
  m_StageScaleCurrTime = 0.f;
  m_NextStageScaleLog = 0.f;

  m_Cam = engine::Camera::main();
  m_CameraTrainsform = m_Cam ? m_Cam->gameObject() : nullptr;
  m_PlayerBall->m_Rider = m_CameraTrainsform;
  m_CamDistance = 15.06863f;
  m_CamRotation = CamRotation();
  if (m_Cam) {
    m_Cam->fieldOfView(50.f);
    MatchAudio::AttachListener(m_Cam->transform());
  }

  // Ground props on a quarter of the prop places.
  auto normals = NormalPropConfigs();
  Transform* places = m_PropPos->transform();
  int childCount = places->childCount();
  // Rounded up: 10 places give 2.5 and so 3 props, 8 give 2, and none gives 0.
  int toPlace = static_cast<int>(std::ceil(GameConfig::PROP_NORMAL_COUNT_SCALE * static_cast<float>(childCount)));
  std::vector<int> indices;
  for (int i = 0; i < childCount; ++i) indices.push_back(i);
  int groundProps = 0;
  while (!indices.empty() && toPlace > 0) {
    // With no prop kinds to choose from, the counter still has to fall or the loop would not end.
    if (normals.empty()) {
      --toPlace;
      continue;
    }
    const PropConfigUnit* cfg = normals[static_cast<size_t>(RandInt(0, static_cast<int>(normals.size())))];
    int k = RandInt(0, static_cast<int>(indices.size()));
    int childIdx = indices[static_cast<size_t>(k)];
    // Removing the drawn index keeps two props from landing on the same place.
    indices.erase(indices.begin() + k);
    // The routine has waited a frame since the last prop, and the stage object may have gone in
    // that time.
    if (!m_PropPos) co_return;
    Vector3 p = m_PropPos->transform()->GetChild(childIdx)->position();
    Vector3 hit;
    // The ray starts 1000 above the place and reaches 1000 below it. On a hit the prop rests just
    // above the surface, otherwise it keeps the height of its place.
    if (RaycastStage(p + Vector3{0, 1000, 0}, {0, -1, 0}, 2000.f, &hit)) p.y = hit.y + PROP_HITGHT_DISTANCE;
    if (PropItem::Create(*cfg, p)) ++groundProps;
    // One prop per frame spreads the cost of creating them.
    co_await engine::WaitFrame{};
    --toPlace;
  }

  InitPlayer();
  // InitPlayer returns nothing, so an empty m_Ball is how its failure shows.
  if (!m_Ball) {
    MatchFlow::FailStage("the player's ball (template \"player\") can not be built");
    co_return;
  }
  co_await engine::WaitFrame{};
  if (!m_Ball) co_return;

  GameObject* stage = GameObject::FindWithTag("Stage");
  m_Stage = stage;
  // Read before play starts, while the stage still has its full size. Update measures the whole
  // shrink from this value.
  if (stage) m_StageFirstScale = stage->transform()->localScale();

  Ball& me = *m_PlayerBall;
  me.m_BallCollision = m_Ball->GetComponent<BallCollision>();
  if (me.m_BallCollision) {
    // Capturing this works across stages because the manager is kept through scene changes, while
    // the collision component belongs to the current body.
    me.m_BallCollision->SetOnTriggerEnterCB([this](engine::Collider& c) { OnMyBallTriggerEnter(c); });
    me.m_BallCollision->SetOnTriggerExitCB([this](engine::Collider& c) { OnMyBallTriggerExit(c); });
  }
  if (auto* checker = m_Ball->GetComponentInChildren<PropChecker>(true)) checker->SetPlayerId(0);

  if (MatchFlow::DelLoadingPage) MatchFlow::DelLoadingPage();
  // Starts from the new body's position, so the one left from the previous match is not carried
  // over.
  me.m_LastPos = m_Ball->transform()->position();

  MatchPages& pages = MatchPages::Get();
  m_MainPage = pages.ShowMainPage();
  if (m_MainPage) {
    m_BlankPressSub = m_MainPage->BlankPressed().Subscribe([this](bool pressed) { m_Steering.OnBlankPress(pressed); });
  }
  float rateBlock = 1.f;
  if (m_CoinFlyNum > 0) {
    // Each Begin needs its End: the coin effect's callback gives it, or the branch without a page
    // does so at once.
    uint32_t block = UIBlockOP::instance().Begin(10.f);
    if (m_MainPage) {
      m_MainPage->PlayCoinFlyEffect(m_CoinFlyNum, [block] { UIBlockOP::instance().End(block); });
    } else {
      UIBlockOP::instance().End(block);
    }
    m_CoinFlyNum = 0;
    // The rate page is held back until one second after the coins have landed: a flight of 2 gives
    // 3, against 1 when no coins fly.
    rateBlock = pages.CoinFlyTime() + 1.f;
  }
  PlaceCameraAtBall();
  StartRoutine(CorSetEnemyCountUI());
  if (m_MainPage) {
    if (ProfileHasGotButNotGiveCharacter()) {
      m_MainPage->ShowCharacterEnterRedTip();
    } else {
      m_MainPage->HideCharacterEnterRedTip();
    }
  }
  CheckAndShowRatePage(rateBlock);
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  KXAds::m_OnClickAd = [] {};
  if (KXGameGates::CanShowBannerAd()) AdsMgr::ShowBannerAd();

  if (MatchEvents::enabled()) {
    const StageConfigUnit* sc = StageConfig(stageId);
    MatchEvents::Emit("match_ready", {{"stage", stageId},
                                      {"scene", sc ? sc->m_SceneName : std::string()},
                                      {"spawn_points", m_PlayerPos ? m_PlayerPos->transform()->childCount() : 0},
                                      {"prop_places", childCount},
                                      {"ground_props", groundProps}});
  }
}

// Builds the player's body at the first spawn point. It returns early when there is no spawn point
// or the template fails, and the set-up routine then finds m_Ball empty.
void GameMgr::InitPlayer() {
  GameObject* spawn0 = m_PlayerPos && m_PlayerPos->transform()->childCount() > 0
                           ? m_PlayerPos->transform()->GetChild(0)->gameObject()
                           : nullptr;
  if (!spawn0) {
    engine::Debug::LogError(kTag, "PlayerPos has no spawn points");
    return;
  }
  Vector3 p = spawn0->transform()->position();
  Vector3 hit;
  if (RaycastStage(p + Vector3{0, 1000, 0}, {0, -1, 0}, 2000.f, &hit)) p.y = hit.y + CAT_HITGHT_DISTANCE;
  GameObject* ball = Instantiate("player", p, engine::math::Identity());
  if (!ball) return;
  Ball& me = *m_PlayerBall;
  // The body has to be set before ChangeCharacter at the end, which does nothing while m_Ball is
  // empty.
  me.m_Body = ball;
  me.m_Collider = ball->GetComponent<engine::Collider>();
  me.JoinContacts(ball->GetComponent<BallCollision>());
  if (GameObject* trail = Instantiate("CatTrail", ball->transform())) {
    trail->name("Trail");
    trail->transform()->localScale(Vector3{1.f});
    trail->transform()->localPosition(TRAIL_OFFSET_POS);
    me.m_Trail = trail;
  }
  me.m_LastTargetBiggerScale = ball->transform()->localScale();
  // Child 1 is the model's slot. Recording the template's own model here lets ChangeCharacter
  // remove it when it puts in the profile's character.
  me.m_Model = ball->transform()->childCount() > 1 ? ball->transform()->GetChild(1)->gameObject() : nullptr;
  ChangeCharacter(ProfileCharacterId());
}

void GameMgr::ChangeCharacter(int id) {
  const CharacterConfigUnit* c = CharacterConfig(id);
  if (!c || !m_Ball) return;
  Ball& me = *m_PlayerBall;
  if (me.m_Model) {
    // Detached first, so the old model no longer counts among the ball's children, whenever
    // Destroy takes effect.
    me.m_Model->transform()->SetParent(nullptr, false);
    Destroy(me.m_Model.get());
  }
  GameObject* model = Instantiate(c->m_PrefabName, m_Ball->transform());
  if (!model) return;
  model->name(c->m_PrefabName);
  // Keeps the new model in the slot from which InitPlayer reads it.
  model->transform()->SetSiblingIndex(1);
  SetLayerWithChildren(model, LayerIdx::LAYER_CAT);
  model->transform()->localPosition(CAT_OFFSET);
  model->transform()->localScale(CAT_SCALE);
  model->transform()->localRotation(engine::math::Identity());
  me.m_Model = model;
  me.m_Animator = model->GetComponentInChildren<engine::Animator>(true);
}

// [SECTION] Per frame

void GameMgr::Update() {
  float dt = Dt();
  if (m_Gaming) PropItem::CreatePropUpdate(dt);
  // Runs before the m_Gaming test, so steering is also updated while no match is under way.
  UpdateSteering();
  if (!m_Gaming) return;
  m_GameTime += dt;
  // The stage keeps its size for 10 seconds and then shrinks for 40. At a game time of 30 about 20
  // seconds have passed, so t is 0.5 and the scale is halfway: from 10 towards 4 it would be 7.
  if (m_GameTime > 10.f && m_StageScaleCurrTime < m_StageScaleTime) {
    // The timer is exactly 0 only before the first step, so the notice does not return on later
    // frames.
    if (m_StageScaleCurrTime == 0.f) MatchPages::Get().ShowStageShrinking();
    m_StageScaleCurrTime += dt;
    float t = engine::math::Clamp01(m_StageScaleCurrTime / m_StageScaleTime);
    if (m_Stage) {
      m_Stage->transform()->localScale(m_StageFirstScale + (m_StageMinScale - m_StageFirstScale) * t);
      EmitStageScale();
    }
  }
  if (!m_Ball) return;
  Ball& me = *m_PlayerBall;
  // After a fall or a win the ball is no longer rolled and the camera stays where it was.
  if (!me.m_Dead && !m_Win) {
    me.Roll(dt);
    UpdateCamera();
  }
  // Comes after Roll so that this frame's movement is included, and goes on after a fall or a win.
  me.MeasureVelocity(dt);
  // The time off the floor is passed on only while the player is alive and has not won, so one
  // fall is not reported again once m_Dead is set. Being off the floor for up to 0.3 seconds is
  // tolerated.
  if (!me.m_Dead && !m_Win && me.OffFloorTooLong(dt, 0.3f)) OnPlayerDead();
}

void GameMgr::EmitStageScale() {
  if (!MatchEvents::enabled() || !m_Stage) return;
  // Limits the event to about one per second of shrinking. The first comes just after 10 seconds
  // and raises the mark to 1, so the next waits for 11.
  if (m_GameTime - 10.f < m_NextStageScaleLog) return;
  m_NextStageScaleLog += 1.f;
  Vector3 s = m_Stage->transform()->localScale();
  MatchEvents::Emit("stage_scale", {{"sx", s.x}, {"sz", s.z}});
}

void GameMgr::UpdateSteering() { m_Steering.Update(m_Ball ? m_Ball->transform() : nullptr); }

void GameMgr::UpdateCamera() {
  if (!m_CameraTrainsform || !m_Ball) return;
  // With the set-up values the camera sits about 13.2 above the ball and 7.2 back along Z. Only
  // its position changes here, not its orientation.
  m_CameraTrainsform->transform()->position(m_Ball->transform()->position() + m_CamRotation * Vector3{0.f, 0.f, -m_CamDistance});
}

// Set-up calls this so that the camera is in place before play starts, since Update moves it only
// during a match.
void GameMgr::PlaceCameraAtBall() { UpdateCamera(); }
