// PropItem: a prop on the stage. Ground props (type Normal) are placed at set-up and pushed
// around; a ground prop the player touched last that falls off the stage pays its coins.
// Function props fall from the sky during the match (one every 7 s while fewer than 4 are
// around) and are used up by the first ball that touches them: bomb, speed-up, slow-down,
// spring. Props are dynamic rigid bodies; balls reach them through solid contacts.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/MatchTypes.h"

#include "data/PropConfigMgr.h"

/// "Normal", "Bomb", ... ("Unknown" for other values).
const char* PropTypeName(int type);

class PropItem : public engine::Component {
 public:
  static constexpr int BUFF_PROP_MAX_COUNT = 4;
  static constexpr float BUFF_PROP_FREQ = 7.f;
  static float m_CreateOneBuffPropTime;
  static int m_PropInstanceIdSeed;
  static int m_PropNormalCount;
  static int m_PropBuffCount;

  /// Builds "Props/" + the prefab of `config` at `pos`; null (logged) when it can not be built.
  static PropItem* Create(const PropConfigUnit& config, const engine::Vector3& pos);
  /// The sky timer, called each frame by the match manager while the match runs.
  static void CreatePropUpdate(float deltaTime);
  static void OnResetGame();

  void SetInstanceId(int id) { m_InstanceId = id; }
  void SetConfig(const PropConfigUnit& c);
  bool isFunctionProp() const;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

  int m_InstanceId = 0;
  float m_TimeToCheck = 0.f;
  int m_LastCollisionPlayerId = -1;
  float m_LastCollisionPlayerTime = 0.f;
  bool m_Dead = false;
  const PropConfigUnit* m_Config = nullptr;
  float m_Y = 0.f;
  engine::Ref<engine::GameObject> m_Transform;
  bool m_AssistForce = false;
  engine::Ref<engine::GameObject> m_TrailGO;
  engine::Ref<engine::GameObject> m_InteractPropFlag;
  /// Was placed at set-up or fell from the sky (for the event log).
  bool m_FromSky = false;

 private:
  void OnDead(bool fromDrop);
  engine::Routine CorRest();
  engine::Routine CorAssistForce();
  engine::Routine CorInteractFlag(engine::Ref<engine::MeshRenderer> renderer);
  bool m_Counted = false;
};
