// In-match overlays that float over the arena and follow points in the world: the rear-hit
// tip, the kill tip, the dead-soul marker, and the knock-out coins.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// "Kicked from behind!" over a ball, for 1 s after its last rear hit.
class UIKickAssTip : public engine::Component {
 public:
  static UIKickAssTip* ShowKickAssTip(engine::GameObject* root, const engine::Vector3& offset);
  void ResetDuration() { m_Deration = 1.f; }
  void Start() override;

  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  float m_Deration = 1.f;
  engine::Vector2 m_AnchoredPosition{0.f};

 private:
  engine::Routine CorFollow();
};

/// "+ n" over the player's ball; quick kills add up in one tip.
class UIKillOneTip : public engine::Component {
 public:
  static UIKillOneTip* instance;
  static void Create(engine::GameObject* root, const engine::Vector3& offset, int number);
  void Start() override;
  void OnDestroy() override;

  engine::Ref<engine::GameObject> m_Root;
  engine::Vector3 m_Offset{0.f};
  int m_Number = 0;
  std::string m_Text;
  float m_Duration = 2.5f;
  float m_Lift = 0.f;
  engine::Vector2 m_AnchoredPosition{0.f};

 private:
  engine::Routine CorFollow();
};

/// Rises 3 units from where a ball fell while it fades out over 3 s.
class UIDeadSoul : public engine::Component {
 public:
  static UIDeadSoul* ShowDeadSoulTip(const engine::Vector3& worldPos);
  void Start() override;

  engine::Vector3 m_WorldPos{0.f};
  engine::Vector3 m_StartPos{0.f};
  float m_Alpha = 1.f;
  float m_Age = 0.f;
  engine::Vector2 m_AnchoredPosition{0.f};

 private:
  engine::Routine CorRise();
};

/// The coins of a knock-out flying from the victim to the player's ball.
class UIGetCoinEffect : public engine::Component {
 public:
  static UIGetCoinEffect* Create(int coin, const engine::Vector3& worldPos, engine::GameObject* follow);
  void Start() override;

  int m_CoinNum = 0;
  engine::Vector3 m_WorldPos{0.f};
  engine::Ref<engine::GameObject> m_Follow;
  float m_Progress = 0.f;
  engine::Vector2 m_AnchoredPosition{0.f};

 private:
  engine::Routine CorFly();
};

/// Coins flying into the main page's counter over FLY_TIME seconds.
class UIFlyCoinEffect : public engine::Component {
 public:
  static constexpr float FLY_TIME = 1.5f;
  static UIFlyCoinEffect* Create(int coin, std::function<void()> onFlyFinish);
  void Start() override;

  int m_CoinNum = 0;
  std::function<void()> m_OnFlyFinish;

 private:
  engine::Routine CorFly();
};
