#include "match/GameMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "match/BallBump.h"
#include "match/BallCollision.h"
#include "match/BumpMath.h"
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
#include "ui/UISystem.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace match;
using BallBump::NormalizedOrZero;

// [SECTION] Class-wide state

GameMgr* GameMgr::instance = nullptr;
bool GameMgr::PRESS_BLANK_UI = false;
bool GameMgr::m_Gaming = false;
int GameMgr::m_StageId = 0;
bool GameMgr::LAST_GAME_IS_WIN = false;
const Vector3 GameMgr::TRAIL_OFFSET_POS{0.f, 0.f, 0.f};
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

Vector3 Horizontal(const Vector3& v) {
  Vector3 h{v.x, 0.f, v.z};
  return engine::math::Magnitude(h) <= 1e-5f ? Vector3{0.f} : engine::math::Normalized(h);
}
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
  engine::Engine* e = engine::Engine::current();
  if (!e) return;
  GameObject* go = e->CreateGameObject("[GameMgr]");
  instance = go->AddComponent<GameMgr>();
  e->DontDestroyOnLoad(go);
  instance->m_CharacterConfigList = AllCharacters();
}

void GameMgr::Awake() { KICK_ANIMATION_HASH_ID = KickTriggerHash(); }

void GameMgr::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameMgr::ToNextStage() {
  MatchAudio::StopMusicFade();
  const StageConfigUnit* stage = StageConfig(ProfileStageId());
  if (!stage) {
    engine::Debug::LogError(kTag, "No stage record for stage id " + std::to_string(ProfileStageId()));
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
  if (!minScale || !m_PlayerPos || !m_PropPos || !GameObject::FindWithTag("Stage")) {
    // Required stage content: without it there is no match to set up.
    engine::Debug::LogError(kTag, "Stage scene lacks PlayerPos, PropPos, StageMinScale or the Stage object");
    co_return;
  }
  m_StageMinScale = minScale->transform()->localScale();
  m_StageScaleTime = 40.f;
  m_StageScaleCurrTime = 0.f;
  m_NextStageScaleLog = 0.f;

  m_Cam = engine::Camera::main();
  m_CameraTrainsform = m_Cam ? m_Cam->gameObject() : nullptr;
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
  int toPlace = static_cast<int>(std::ceil(GameConfig::PROP_NORMAL_COUNT_SCALE * static_cast<float>(childCount)));
  std::vector<int> indices;
  for (int i = 0; i < childCount; ++i) indices.push_back(i);
  int groundProps = 0;
  while (!indices.empty() && toPlace > 0) {
    if (normals.empty()) {
      --toPlace;
      continue;
    }
    const PropConfigUnit* cfg = normals[static_cast<size_t>(RandInt(0, static_cast<int>(normals.size())))];
    int k = RandInt(0, static_cast<int>(indices.size()));
    int childIdx = indices[static_cast<size_t>(k)];
    indices.erase(indices.begin() + k);
    if (!m_PropPos) co_return;
    Vector3 p = m_PropPos->transform()->GetChild(childIdx)->position();
    Vector3 hit;
    if (RaycastStage(p + Vector3{0, 1000, 0}, {0, -1, 0}, 2000.f, &hit)) p.y = hit.y + PROP_HITGHT_DISTANCE;
    if (PropItem::Create(*cfg, p)) ++groundProps;
    co_await engine::WaitFrame{};
    --toPlace;
  }

  InitPlayer();
  co_await engine::WaitFrame{};
  if (!m_Ball) co_return;

  GameObject* stage = GameObject::FindWithTag("Stage");
  m_Stage = stage;
  if (stage) m_StageFirstScale = stage->transform()->localScale();

  m_BallCollision = m_Ball->GetComponent<BallCollision>();
  if (m_BallCollision) {
    m_BallCollision->SetOnTriggerEnterCB([this](engine::Collider& c) { OnMyBallTriggerEnter(c); });
    m_BallCollision->SetOnTriggerExitCB([this](engine::Collider& c) { OnMyBallTriggerExit(c); });
  }
  if (auto* checker = m_Ball->GetComponentInChildren<PropChecker>(true)) checker->SetPlayerId(0);

  if (MatchFlow::DelLoadingPage) MatchFlow::DelLoadingPage();
  m_LastPos = m_Ball->transform()->position();

  MatchPages& pages = MatchPages::Get();
  m_MainPage = pages.ShowMainPage();
  float rateBlock = 1.f;
  if (m_CoinFlyNum > 0) {
    uint32_t block = UIBlockOP::instance().Begin(10.f, nullptr);
    if (m_MainPage) {
      m_MainPage->PlayCoinFlyEffect(m_CoinFlyNum, [block] { UIBlockOP::instance().End(block); });
    } else {
      UIBlockOP::instance().End(block);
    }
    m_CoinFlyNum = 0;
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
  m_Ball = ball;
  m_Collider = ball->GetComponent<engine::Collider>();
  if (GameObject* trail = Instantiate("CatTrail", ball->transform())) {
    trail->name("Trail");
    trail->transform()->localScale(Vector3{1.f});
    trail->transform()->localPosition(TRAIL_OFFSET_POS);
    m_Trail = trail;
  }
  m_LastTargetBiggerScale = ball->transform()->localScale();
  m_Model = ball->transform()->childCount() > 1 ? ball->transform()->GetChild(1)->gameObject() : nullptr;
  ChangeCharacter(ProfileCharacterId());
}

void GameMgr::ChangeCharacter(int id) {
  const CharacterConfigUnit* c = CharacterConfig(id);
  if (!c || !m_Ball) return;
  if (m_Model) {
    m_Model->transform()->SetParent(nullptr, false);
    Destroy(m_Model.get());
  }
  GameObject* model = Instantiate(c->m_PrefabName, m_Ball->transform());
  if (!model) return;
  model->name(c->m_PrefabName);
  model->transform()->SetSiblingIndex(1);
  SetLayerWithChildren(model, LayerIdx::LAYER_CAT);
  model->transform()->localPosition(CAT_OFFSET);
  model->transform()->localScale(CAT_SCALE);
  model->transform()->localRotation(engine::math::Identity());
  m_Model = model;
  m_Animator = model->GetComponentInChildren<engine::Animator>(true);
}

// [SECTION] Bot names

void GameMgr::CreateCountryAndPlayerName(int playerCnt) {
  m_CountryAndPlayerName.clear();
  auto countries = AllCountries();
  if (countries.empty()) return;
  std::vector<const PlayerCountryConfigUnit*> drawn;
  std::vector<int> langs;
  for (int i = 0; i < playerCnt; ++i) {
    const PlayerCountryConfigUnit* c = countries[static_cast<size_t>(RandInt(0, static_cast<int>(countries.size())))];
    drawn.push_back(c);
    for (int l : c->m_NameUseLang) langs.push_back(l);
  }
  auto names = NameListsCopy(langs);  // language id -> names (private copy)
  for (const PlayerCountryConfigUnit* c : drawn) {
    int total = 0;
    for (int l : c->m_NameUseLang) {
      auto it = names.find(l);
      if (it != names.end()) total += static_cast<int>(it->second.size());
    }
    std::string name;
    if (total > 0) {
      int r = RandInt(0, total);
      int run = 0;
      for (int l : c->m_NameUseLang) {
        auto it = names.find(l);
        if (it == names.end()) continue;
        run += static_cast<int>(it->second.size());
        if (run > r) {
          auto& list = it->second;
          int k = RandInt(0, static_cast<int>(list.size()));
          name = list[static_cast<size_t>(k)];
          list.erase(list.begin() + k);
          break;
        }
      }
    }
    m_CountryAndPlayerName.emplace_back(c->m_Id, name, c->m_PrefabFlag);
  }
}

CountryAndPlayerName GameMgr::GetCountryAndPlayerName() {
  if (m_CountryAndPlayerName.empty()) return CountryAndPlayerName::Fallback();
  int k = RandInt(0, static_cast<int>(m_CountryAndPlayerName.size()));
  CountryAndPlayerName r = m_CountryAndPlayerName[static_cast<size_t>(k)];
  m_CountryAndPlayerName.erase(m_CountryAndPlayerName.begin() + k);
  return r;
}

// [SECTION] Spawn and countdown

void GameMgr::StartGame() {
  KXAds::HideSmallWindowsAds();
  m_AliveCnt = 1;
  StartRoutine(CorInitEnemy());
}

engine::Routine GameMgr::CorInitEnemy() {
  if (!ProfileWasShowTips()) {
    co_await engine::WaitSeconds{0.5f};
    ProfileSetWasShowTips(true);
    MatchPages::Get().ShowTip();
    while (MatchPages::Get().TipExists()) co_await engine::WaitSeconds{0.3f};
  }
  if (!m_PlayerPos || !m_Ball) co_return;
  int spawnCount = m_PlayerPos->transform()->childCount();
  CreateCountryAndPlayerName(spawnCount);
  for (int i = 1; i < spawnCount; ++i) {
    if (!m_PlayerPos || !m_Ball) co_return;
    ++m_AliveCnt;
    if (m_MainPage) m_MainPage->RefreshAliveUI(m_AliveCnt);
    Transform* spawn = m_PlayerPos->transform()->GetChild(i);
    Vector3 sp = spawn->position();
    float yaw = spawn->eulerAngles().y;
    if (yaw < 0.f) yaw += 360.f;
    Vector3 pos{sp.x, m_Ball->transform()->position().y, sp.z};
    GameObject* root = Instantiate("EnemyFactory", pos, engine::math::Euler(0.f, yaw, 0.f));
    if (!root) continue;
    if (auto* checker = root->GetComponentInChildren<PropChecker>(true)) checker->SetPlayerId(i);
    GameObject* trail = Instantiate("CatTrail", root->transform());
    if (trail) {
      trail->name("Trail");
      trail->transform()->localScale(Vector3{1.f});
      trail->transform()->localPosition(TRAIL_OFFSET_POS);
    }
    GameObject* model = nullptr;
    if (!m_CharacterConfigList.empty()) {
      const CharacterConfigUnit* c =
          m_CharacterConfigList[static_cast<size_t>(RandInt(0, static_cast<int>(m_CharacterConfigList.size())))];
      model = Instantiate(c->m_PrefabName, root->transform());
      if (model) {
        SetLayerWithChildren(model, LayerIdx::LAYER_CAT);
        model->transform()->localPosition(CAT_OFFSET);
        model->transform()->localScale(CAT_SCALE);
        model->transform()->localRotation(engine::math::Identity());
      }
    }
    if (EnemyBall* bot = root->GetComponent<EnemyBall>()) {
      bot->m_CountryAndPlayerName = GetCountryAndPlayerName();
      bot->m_UICountry = MatchPages::Get().ShowCountryAndName(root, bot->m_CountryAndPlayerName, Vector3{0.f, 1.2f, 0.f});
      bot->m_PlayerId = i;
      bot->m_Trail = trail;
      bot->m_Model = model;
      if (MatchEvents::enabled()) {
        MatchEvents::Emit("bot_join", {{"ball", i},
                                       {"country", bot->m_CountryAndPlayerName.country},
                                       {"name", bot->m_CountryAndPlayerName.playerName},
                                       {"character", model ? model->name() : std::string()}});
      }
    }
    co_await engine::WaitSeconds{RandRange(0.1f, 0.3f)};
  }
  co_await engine::WaitSeconds{1.f};
  if (m_MainPage) m_MainPage->OnInitEnemyFinish();
  static const char* kDigits[] = {"3", "2", "1"};
  for (const char* digit : kDigits) {
    Transform* img = m_MainPage ? m_MainPage->countdownImage() : nullptr;
    if (m_MainPage) m_MainPage->SetCountdownSprite(GameConfig::GetSprite(digit), digit);
    TweenRef seq = CountdownPunch(img);
    GameConfig::PlayGameSound("countdown_321", 0.f);
    while (TweenActive(seq)) co_await engine::WaitFrame{};
    co_await engine::WaitSeconds{1.f - 0.001f - 0.3f - 0.1f};
  }
  m_Gaming = true;
  m_GameTime = 0.f;
  if (m_MainPage) m_MainPage->SetCountdownSprite(GameConfig::GetSprite("go"), "go");
  GameConfig::PlayGameSound("countdown_go", 0.f);
  if (m_MainPage) m_MainPage->OnGameStart();
  if (MatchEvents::enabled()) MatchEvents::Emit("go", nlohmann::json::object());
}

engine::Routine GameMgr::CorSetEnemyCountUI() { co_await engine::WaitFrame{}; }

void GameMgr::OnClickAddEmeny() {
  Instantiate("enemy", Vector3{RandRange(-7.f, 7.f), 1.79f, RandRange(-7.f, 7.f)});
  StartRoutine(CorSetEnemyCountUI());
}

// [SECTION] Per frame

void GameMgr::Update() {
  float dt = Dt();
  if (m_Gaming) PropItem::CreatePropUpdate(dt);
  UpdateSteering();
  if (!m_Gaming) return;
  m_GameTime += dt;
  if (m_GameTime > 10.f && m_StageScaleCurrTime < m_StageScaleTime) {
    m_StageScaleCurrTime += dt;
    float t = engine::math::Clamp01(m_StageScaleCurrTime / m_StageScaleTime);
    if (m_Stage) {
      m_Stage->transform()->localScale(m_StageFirstScale + (m_StageMinScale - m_StageFirstScale) * t);
      EmitStageScale();
    }
  }
  if (!m_Ball) return;
  if (!m_Dead && !m_Win) {
    UpdateBallMove(dt);
    UpdateCamera();
  }
  Vector3 pos = m_Ball->transform()->position();
  if (dt > 0.f) m_Velocity = (pos - m_LastPos) / dt;
  m_LastPos = pos;
  if (!m_Dead && !m_Win) UpdateFloorCheck(dt);
}

void GameMgr::EmitStageScale() {
  if (!MatchEvents::enabled() || !m_Stage) return;
  if (m_GameTime - 10.f < m_NextStageScaleLog) return;
  m_NextStageScaleLog += 1.f;
  Vector3 s = m_Stage->transform()->localScale();
  MatchEvents::Emit("stage_scale", {{"sx", s.x}, {"sz", s.z}});
}

void GameMgr::UpdateSteering() {
  engine::Input* input = engine::Input::Current();
  if (!input || input->touchCount() < 1 || !PRESS_BLANK_UI) {
    m_SetFirstTouchPos = false;
    return;
  }
  engine::Vector2 p = input->GetTouch(0).position;
  if (!m_SetFirstTouchPos) {
    m_FirstTouchPos = Vector3{p.x, p.y, 0.f};
    m_SetFirstTouchPos = true;
    return;
  }
  engine::Vector2 d{p.x - m_FirstTouchPos.x, p.y - m_FirstTouchPos.y};
  if (d.x * d.x + d.y * d.y < 1e-10f || !m_Ball) return;
  Vector3 dir = NormalizedOrZero(Vector3{d.x, 0.f, d.y});
  m_Ball->transform()->rotation(engine::math::LookRotation(dir));
}

void GameMgr::UpdateBallMove(float dt) {
  Transform* t = m_Ball->transform();
  Vector3 f = engine::math::Normalized(t->forward());
  Vector3 p = t->position();
  float v = m_Speed * (1.f + m_SpeedBuffer);
  p.x += dt * f.x * v;
  p.z += dt * f.z * v;
  t->position(p);
}

void GameMgr::UpdateCamera() {
  if (!m_CameraTrainsform || !m_Ball) return;
  m_CameraTrainsform->transform()->position(m_Ball->transform()->position() + m_CamRotation * Vector3{0.f, 0.f, -m_CamDistance});
}

void GameMgr::PlaceCameraAtBall() { UpdateCamera(); }

void GameMgr::UpdateFloorCheck(float dt) {
  if (FloorBelow(m_Ball->transform()->position(), 1.f)) {
    m_ResetTime = 0.f;
    return;
  }
  m_ResetTime += dt;
  if (m_ResetTime > 0.3f) OnPlayerDead();
}

// [SECTION] Player death, kills, win and loss

void GameMgr::OnPlayerDead() {
  m_Dead = true;
  GameObject* ball = m_Ball.get();
  if (ball->transform()->childCount() > 0) ball->transform()->GetChild(0)->gameObject()->SetActive(false);
  Ref<GameObject> ballRef = ball;
  TweenHeightBy(ball->transform(), -25.f, 5.f, [ballRef] {
    if (ballRef) ballRef->SetActive(false);
  });
  Vector3 pos = ball->transform()->position();
  OnDeadOne(pos, true);
  MatchPages::Get().ShowDeadSoulTip(pos);

  std::string killBy;
  int killer = -1;
  float touchAge = -1.f;
  if (m_LastCollider) touchAge = m_GameTime - m_LastCollisionTime;
  if (m_LastCollider && m_GameTime < m_LastCollisionTime + GameConfig::COLLISION_TIME_COUNT_KILL) {
    killBy = m_LastColliderCountryAndPlayerName.playerName;
    if (EnemyBall* bot = EnemyBall::GetEnemyBallByCollider(m_LastCollider.get())) {
      killer = bot->m_PlayerId;
      bot->OnKillOne(m_KillCnt);
    }
  }
  if (MatchEvents::enabled()) {
    nlohmann::json f{{"ball", 0}};
    f["killer"] = killer >= 0 ? nlohmann::json(killer) : nlohmann::json(nullptr);
    f["touch_age"] = touchAge >= 0.f ? nlohmann::json(touchAge) : nlohmann::json(nullptr);
    MatchEvents::Emit("fall", f);
  }
  ProfileAddCoin(m_CoinGet);
  int rank = EnemyBall::GetEnemyAliveNum() + 1;
  MatchPages::Get().ShowWithLost(rank, m_KillCnt, m_CoinGet, killBy);
  if (m_MainPage) m_MainPage->OnShowFinishPage();
  OnLost();
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("match_end", {{"result", "lost"},
                                    {"rank", rank},
                                    {"kills", m_KillCnt},
                                    {"coins", m_CoinGet},
                                    {"killer", killBy},
                                    {"alive_bots", EnemyBall::GetEnemyAliveNum()}});
    EmitProfile();
  }
}

void GameMgr::OnDeadOne(const Vector3& pos, bool isSelf) {
  --m_AliveCnt;
  if (m_MainPage) m_MainPage->RefreshAliveUI(m_AliveCnt);
  if (isSelf) {
    ProfileAddPlayCount();
  } else {
    GameConfig::PlayGame3DSound("LOTUS_FLUTE_Whistle_Down_01_mono", pos, 1.f, 30.f, 0.f);
  }
  EnemyBall::OnDeadOne();
}

void GameMgr::OnKillOne(int hisKillCnt, GameObject* killed) {
  if (m_Dead) return;
  if (hisKillCnt < 0) hisKillCnt = 0;
  Bigger(hisKillCnt + 1, false);
  ++m_KillCnt;
  if (m_MainPage) m_MainPage->RefreshKillUI(m_KillCnt);
  int reward = hisKillCnt * 10 + 50;
  m_CoinGet += reward;
  if (m_Ball) {
    MatchPages& pages = MatchPages::Get();
    pages.ShowGetCoinEffect(reward, killed ? killed->transform()->position() : m_Ball->transform()->position(), m_Ball.get());
    pages.ShowKillOneTip(m_Ball.get(), Vector3{0, 1, 0}, hisKillCnt + 1);
  }
}

void GameMgr::OnWin() {
  ClearAllBuffer();
  LAST_GAME_IS_WIN = true;
  ProfileAddPlayCount();
  ProfileAddWinCount();
  if (ProfileWinCount() > 1) SetDifficulty(0.5f);
  if (const StageConfigUnit* next = NextStageConfig(ProfileStageId())) ProfileSetStageId(next->m_Id);
  if (m_Ball) {
    if (GameObject* cup = Instantiate("cup", m_Ball->transform())) {
      cup->transform()->localPosition({0.f, 1.2f, 0.f});
      cup->transform()->rotation(engine::math::Identity());
      cup->transform()->localScale(Vector3{217.6f});
    }
  }
  m_Win = true;
  ProfileAddCoin(m_CoinGet);
  StopAllRoutines();
  m_CorCollisionUpdate = 0;
  m_CorBombCollisionUpdate = 0;
  int rank = EnemyBall::GetEnemyAliveNum() + 1;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("match_end", {{"result", "win"},
                                    {"rank", rank},
                                    {"kills", m_KillCnt},
                                    {"coins", m_CoinGet},
                                    {"killer", ""},
                                    {"alive_bots", EnemyBall::GetEnemyAliveNum()}});
    EmitProfile();
  }
  StartRoutine(CorDelayShowWinPage(rank, m_KillCnt, m_CoinGet));
}

engine::Routine GameMgr::CorDelayShowWinPage(int rank, int kill, int coin) {
  MatchPages::Get().ShowVictory();
  if (ParticlePlay* fx = ParticlePlay::Add(match::UIRootTransform(), "HappyFinish", Vector3{0.f})) {
    fx->PlayAndDestroy(10.f);
  }
  co_await engine::WaitSeconds{3.f};
  MatchPages::Get().HideVictory();
  MatchPages::Get().ShowWithWin(rank, kill, coin);
  if (m_MainPage) m_MainPage->OnShowFinishPage();
}

void GameMgr::OnLost() {
  ClearAllBuffer();
  LAST_GAME_IS_WIN = false;
  m_Win = false;
  if (ProfileWinCount() > 1) SetDifficulty(0.2f);
}

void GameMgr::CheckAndShowRatePage(float blockWaitTime) {
  if (!LAST_GAME_IS_WIN || !KXGameGates::CanShowRatePage()) return;
  KXGameGates::WAS_SHOW_RATE_PATE = true;
  UIBlockOP::instance().Begin(blockWaitTime, [] { MatchPages::Get().ShowRatePage(); });
}

void GameMgr::ResetGame(int getCoinNum) {
  m_ShowInterstitialADOnBackMainMenu = KXGameGates::CanShowGameOverAd();
  StopAllRoutines();
  m_CorCollisionUpdate = 0;
  m_CorBombCollisionUpdate = 0;
  m_CoinFlyNum = getCoinNum;
  m_Gaming = false;
  m_Mass = 1.f;
  m_Dead = false;
  m_KillCnt = 0;
  m_AliveCnt = 0;
  m_CoinGet = 0;
  m_Win = false;
  m_LastCollider = nullptr;
  m_LastCollisionTime = 0.f;
  // The ball goes with the scene; nothing of the old match may linger, not even a buff's
  // delayed end (it would end the next match's buff and take its flag).
  ClearAllBuffer();
  m_ResetTime = 0.f;
  if (m_MainPage) m_MainPage->OnResetGame();
  EnemyBall::OnResetGame();
  PropItem::OnResetGame();
  ToNextStage();
}

// [SECTION] Growth

void GameMgr::Bigger(int cnt, bool fromStartBigger) {
  if (!m_Ball) return;
  if (fromStartBigger) MatchPages::Get().ShowKillOneTip(m_Ball.get(), Vector3{0, 1, 0}, 1);
  Vector3 target = GrowSteps(cnt, m_Mass);
  if (TweenActive(m_BiggerTweener)) KillTween(m_BiggerTweener);
  m_LastTargetBiggerScale = target;
  Ref<GameObject> trail = m_Trail;
  Ref<GameObject> ball = m_Ball;
  m_BiggerTweener = TweenScale(m_Ball->transform(), target, fromStartBigger ? 0.5f : 0.3f, 1, [trail, ball] {
    if (trail && ball) trail->transform()->localPosition(TRAIL_OFFSET_POS);
  });
  GameConfig::PlayGameSound("8BIT_RETRO_Powerup_Spawn_Reverse_Repeating_Fading_Zaps_mono", 0.f);
}

// [SECTION] Bumping

bool GameMgr::GetBallVolecityAndMassByCollider(const engine::Collider* collider, Vector3& velocity, float& mass) const {
  if (collider) {
    if (EnemyBall* bot = EnemyBall::GetEnemyBallByCollider(collider)) {
      velocity = bot->m_Velocity;
      mass = bot->m_Mass + bot->m_SpringBuffer * SPRING_PARAM_OTHER;
      return true;
    }
    if (m_Collider && collider == m_Collider.get()) {
      velocity = m_Velocity;
      mass = m_Mass + m_SpringBuffer * SPRING_PARAM_OTHER;
      return true;
    }
  }
  velocity = Vector3{0.f};
  mass = 0.f;
  return false;
}

void GameMgr::OnMyBallTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Stage")) return;
  EnemyBall* bot = other.GetComponent<EnemyBall>();
  if (!bot || bot->pDead() || !m_Ball || m_Dead) return;
  BallBump::Ball me{m_Ball.get(), m_Ball->transform(), m_Model, m_CatCollisionTweener, m_KickTipUI, m_Animator.get(), m_FirBallEffect};
  BallBump::Contact c = BallBump::Touch(me, other.transform()->position());
  GameConfig::PlayGameSound("8BIT_RETRO_Hit_Bump_Bright_Reverse_mono", 0.f);
  if (ProfileVibrateSwitch()) DeviceVibrate();

  m_LastCollider = &other;
  m_LastCollisionTime = m_GameTime;
  m_LastColliderCountryAndPlayerName = bot->m_CountryAndPlayerName;

  Vector3 vB{0.f};
  float mB = 0.f;
  GetBallVolecityAndMassByCollider(&other, vB, mB);
  float mA = m_Mass + m_SpringBuffer * SPRING_PARAM_SELF;
  BumpResult bump = BallBump::KnockBack(me, c, m_Velocity, mA, vB, mB, m_CollisionJetSpeed);
  bool rear = bump.rear;
  Vector3 n = bump.dir;
  m_CollisionDir = n;
  float s = bump.speed;
  m_CollisionSpeed = s;
  if (MatchEvents::enabled()) {
    MatchEvents::Emit("bump", {{"a", 0}, {"b", bot->m_PlayerId}, {"speed", s}, {"rear", rear}});
  }
  if (m_CorCollisionUpdate) StopRoutine(m_CorCollisionUpdate);
  m_CorCollisionUpdate = 0;
  m_CorCollisionUpdate = StartRoutine(CorCollisionUpdate(n, s));
}

engine::Routine GameMgr::CorCollisionUpdate(Vector3 dir, float speed) {
  while (true) {
    if (speed <= 0.f || !m_Ball) {
      m_CorCollisionUpdate = 0;
      BallBump::EndFireBall(m_FirBallEffect);
      co_return;
    }
    float dt = Dt();
    Vector3 delta = dir * speed * dt;
    Transform* t = m_Ball->transform();
    t->position(t->position() + delta);
    if (m_CameraTrainsform) m_CameraTrainsform->transform()->position(m_CameraTrainsform->transform()->position() + delta);
    speed -= dt * m_CollisionFade;
    BallBump::FollowFireBall(m_FirBallEffect, t);
    co_await engine::WaitFrame{};
  }
}

// [SECTION] Sky props, buffs and bombs

void GameMgr::CreatePropFromSky() {
  int alive = EnemyBall::GetEnemyAliveNum() + (m_Dead ? 0 : 1);
  if (alive < 2) return;
  Vector3 base;
  if (!m_Dead && m_Ball) {
    base = m_Ball->transform()->position();
  } else if (!EnemyBall::GetRandAliveEnemyPos(base)) {
    return;
  }
  Vector3 point = base + Vector3{0, 6, 0};
  bool found = false;
  for (int i = 0; i < 3 && !found; ++i) {
    Vector3 c = base + Vector3{RandRange(-4.f, 4.f), 6.f, RandRange(-4.f, 4.f)};
    if (RaycastStage(c, {0, -1, 0}, 50.f)) {
      point = c;
      found = true;
    }
  }
  auto configs = FunctionPropConfigs();
  if (configs.empty()) return;
  const PropConfigUnit* cfg = configs[static_cast<size_t>(RandInt(0, static_cast<int>(configs.size())))];
  PropItem::Create(*cfg, point);
}

void GameMgr::OnSpeedUpBufferGet(int playerId, float, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::SpeedUp, config);
}

void GameMgr::OnSlowDownBufferGet(int playerId, float, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::SlowDown, config);
}

void GameMgr::OnSpringBufferGet(int playerId, float, const PropConfigUnit& config) {
  TakeBuff(playerId, BallBuffs::Kind::Spring, config);
}

void GameMgr::TakeBuff(int playerId, BallBuffs::Kind kind, const PropConfigUnit& config) {
  if (playerId == 0) {
    OnBuffGet(kind, config);
  } else {
    EnemyBall::TakeBuff(playerId, kind, config);
  }
}

BallBuffs::State GameMgr::BuffState() {
  return State{m_SpeedBuffer, m_SpringBuffer, m_BufferFlag, m_SpeedBufferDelay, m_SpringBufferDelay, m_LastTargetBiggerScale};
}

bool GameMgr::CanTakeBuff() const { return !m_Dead && m_Ball; }

GameObject* GameMgr::BuffSphere() const { return m_Ball.get(); }

bool GameMgr::BuffAnchor(Vector3& pos) const {
  if (!m_Ball) return false;
  pos = m_Ball->transform()->position();
  return true;
}

void GameMgr::OnPropBombExplode(GameObject* bomb, const PropConfigUnit& config) {
  if (!bomb) return;
  Vector3 bp = bomb->transform()->position();
  GameConfig::PlayGame3DSound("MonsterBoomNormal", bp, 1.f, 30.f, 0.f);
  std::vector<int> pushed;
  if (!m_Dead && m_Ball) {
    Vector3 pos = m_Ball->transform()->position();
    Vector3 d = pos - bp;
    float d2 = glm::dot(d, d);
    if (config.m_BombRadiusSqr > d2) {
      Vector3 dir = Horizontal(d);
      float speed = (config.m_BombRadiusSqr - d2) * config.m_Power;
      if (m_CorBombCollisionUpdate) StopRoutine(m_CorBombCollisionUpdate);
      m_CorBombCollisionUpdate = 0;
      m_CorBombCollisionUpdate = StartRoutine(CorBombCollisionUpdate(dir, speed));
      pushed.push_back(0);
    }
  }
  EnemyBall::OnPropBombExplode(bomb, config, pushed);
  if (MatchEvents::enabled()) {
    PropItem* item = bomb->GetComponent<PropItem>();
    MatchEvents::Emit("bomb", {{"prop", item ? item->m_InstanceId : 0}, {"pushed", pushed}});
  }
}

engine::Routine GameMgr::CorBombCollisionUpdate(Vector3 dir, float speed) {
  while (true) {
    if (speed <= 0.f || !m_Ball) {
      m_CorBombCollisionUpdate = 0;
      co_return;
    }
    float dt = Dt();
    Vector3 delta = dir * speed * dt;
    m_Ball->transform()->position(m_Ball->transform()->position() + delta);
    if (m_CameraTrainsform) m_CameraTrainsform->transform()->position(m_CameraTrainsform->transform()->position() + delta);
    speed -= dt * m_CollisionFade;
    co_await engine::WaitFrame{};
  }
}

void GameMgr::EmitProfile() {
  MatchEvents::Emit("profile", ProfileSnapshot());
}
