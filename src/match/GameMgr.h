// GameMgr: the arena match — stage set-up, the player's ball (its motion, bumping and growth),
// bots joining, the 3-2-1-go countdown, the per-frame match logic, falls, kills, win and loss,
// difficulty, sky props and buffs, and the reset into the next match.
// A component on the persistent object "[GameMgr]", made by GameMgr::Init; `instance` is how
// every other match piece reaches it. All of it runs on the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/Ball.h"
#include "match/BallBody.h"
#include "match/CountryAndPlayerName.h"
#include "match/MatchTypes.h"
#include "match/PlayerSteering.h"
#include "engine/core/Event.h"

class MatchMainPage;
class BallCollision;
class EnemyBall;
class CharacterConfigUnit;
class PropConfigUnit;

class GameMgr : public engine::Component {
 public:
  // [SECTION] Class-wide state
  static GameMgr* instance;
  /// The steering area of the main page is held down (the steering part keeps it from the
  /// page's press event).
  static bool PRESS_BLANK_UI;
  static constexpr float SPRING_PARAM_SELF = Ball::SPRING_PARAM_SELF;
  static constexpr float SPRING_PARAM_OTHER = Ball::SPRING_PARAM_OTHER;
  static bool m_Gaming;
  static int m_StageId;
  static bool LAST_GAME_IS_WIN;
  static constexpr float PROP_HITGHT_DISTANCE = 0.05f;
  static constexpr engine::Vector3 TRAIL_OFFSET_POS = Ball::TRAIL_OFFSET_POS;
  static const engine::Vector3 CAT_OFFSET;
  static const engine::Vector3 CAT_SCALE;
  static std::vector<CountryAndPlayerName> m_CountryAndPlayerName;
  static int KICK_ANIMATION_HASH_ID;
  static constexpr float KICK_ASS_DOT = 0.766044f;
  static constexpr float KICK_ASS_SPEED_ADD = 3.0f;
  static constexpr float CAT_HITGHT_DISTANCE = 0.05f;

  // [SECTION] Entry points
  /// Creates "[GameMgr]" with the component (once), keeps it across scene changes, and fills
  /// the character list.
  static void Init();
  /// Stops the music and changes to the game state and scene of the profile's stage.
  static void ToNextStage();
  /// Called by the stage state once its scene is active: sets the stage up.
  void OnSceneReady(int stageId);
  /// The main page's play button: bots join, then the countdown.
  void StartGame();
  /// Replaces the player's character model by the character `id` (no ball or unknown id: nothing).
  void ChangeCharacter(int id);
  void OnDeadOne(const engine::Vector3& pos, bool isSelf);
  void OnKillOne(int hisKillCnt, engine::GameObject* killed);
  void OnWin();
  void OnLost();
  void Bigger(int cnt, bool fromStartBigger);
  void GetCoin(int coinNum) { m_CoinGet += coinNum; }
  /// The result page's continue: clears the match and loads the stage (next after a win).
  void ResetGame(int getCoinNum);
  void OnClickAddEmeny();

  // [SECTION] Props and buffs
  void CreatePropFromSky();
  // The player's buffs: the buff rules of its Ball.
  void AddSpeedBuffer(float buffer, float duration) { m_PlayerBall->AddSpeedBuffer(buffer, duration); }
  void AddSpringBuffer(float buffer, float duration) { m_PlayerBall->AddSpringBuffer(buffer, duration); }
  void ClearAllBuffer() { m_PlayerBall->ClearAllBuffer(); }
  void OnPropBombExplode(engine::GameObject* bomb, const PropConfigUnit& config);
  void OnSpeedUpBufferGet(int playerId, float buffer, const PropConfigUnit& config);
  void OnSlowDownBufferGet(int playerId, float buffer, const PropConfigUnit& config);
  void OnSpringBufferGet(int playerId, float buffer, const PropConfigUnit& config);

  /// Velocity and bump mass of the ball owning `collider`; false (zero, 0) for a non-ball.
  bool GetBallVolecityAndMassByCollider(const engine::Collider* collider, engine::Vector3& velocity, float& mass) const;

  void OnMyBallTriggerEnter(engine::Collider& other);
  void OnMyBallTriggerExit(engine::Collider&) {}

  float pGameTime() const { return m_GameTime; }
  int pAliveCnt() const { return m_AliveCnt; }
  int pKillCnt() const { return m_KillCnt; }
  bool pDead() const { return m_PlayerBall && m_PlayerBall->m_Dead; }
  /// The player's ball: its state lives across matches; each match gives it a new body (m_Body).
  Ball& pBall() const { return *m_PlayerBall; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // [SECTION] Fields (design order)
  std::vector<const CharacterConfigUnit*> m_CharacterConfigList;
  MatchMainPage* m_MainPage = nullptr;
  engine::Ref<engine::GameObject> m_CameraTrainsform;
  BallBody m_Ball{m_PlayerBall};  ///< this match's body of the player's ball: m_PlayerBall->m_Body
  /// The player's ball (trail, model, speed, buffs, mass, velocity, last contact, growth,
  /// knock-back): the same component as every bot's, beside this one on "[GameMgr]".
  engine::Ref<Ball> m_PlayerBall;
  engine::Ref<engine::GameObject> m_Stage;
  engine::Vector3 m_StageFirstScale{1.f};
  engine::Ref<engine::Camera> m_Cam;
  engine::Vector3 m_BallResetPos{0.f};
  engine::Vector3 m_CameResetPos{0.f};
  float m_GameTime = 0.f;
  int m_AliveCnt = 0;
  int m_CoinGet = 0;
  int m_CoinFlyNum = 0;
  int m_KillCnt = 0;
  float m_CamDistance = 15.06863f;
  engine::Quaternion m_CamRotation{1.f, 0.f, 0.f, 0.f};  // set at stage set-up
  engine::Vector3 m_StageMinScale{1.f};
  float m_StageScaleTime = 40.f;
  float m_StageScaleCurrTime = 0.f;
  float m_TouchLastTime = -1.f;
  bool m_Win = false;
  bool m_ShowInterstitialADOnBackMainMenu = false;
  CountryAndPlayerName m_LastColliderCountryAndPlayerName;

  /// Stage objects found at set-up (spawn points, prop places).
  engine::Ref<engine::GameObject> m_PlayerPos;
  engine::Ref<engine::GameObject> m_PropPos;

  /// The player's steering, fed by the main page's press event.
  PlayerSteering m_Steering;
  engine::Subscription m_BlankPressSub;

  // Names for this match's bots.
  static void CreateCountryAndPlayerName(int playerCnt);
  static CountryAndPlayerName GetCountryAndPlayerName();

  void CheckAndShowRatePage(float blockWaitTime);

 private:
  engine::Routine CorOnSceneReady(int stageId);
  engine::Routine CorInitEnemy();
  engine::Routine CorSetEnemyCountUI();
  engine::Routine CorDelayShowWinPage(int rank, int kill, int coin);

  void InitPlayer();
  void UpdateSteering();
  void UpdateCamera();
  void OnPlayerDead();
  void PlaceCameraAtBall();

  /// Stops the player's ball's knock-back, bomb push and buff flag routines with this
  /// manager's own (a win and a reset end them all at once).
  void StopAllBallRoutines();
  /// A buff prop picked up by ball `playerId` (0 the player, else that live bot).
  void TakeBuff(int playerId, BallBuffs::Kind kind, const PropConfigUnit& config);
  void EmitStageScale();
  void EmitProfile();
  float m_NextStageScaleLog = 0.f;
};
