// ParticlePlay: owns one particle effect instance ("Particle/" + name), plays it and
// destroys it afterwards.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "match/MatchTypes.h"

class ParticlePlay : public engine::Component {
 public:
  static constexpr const char* PREFAB_PATH = "Particle/";

  /// The effect as a child of a UI rectangle at `offset`, scale 1 (the victory effect).
  static ParticlePlay* Add(engine::Transform* uiRectTransform, const std::string& particleName,
                           const engine::Vector3& offset);
  static ParticlePlay* Add(engine::GameObject* go, const std::string& particleName, const engine::Vector3& offset,
                           int sortingLayerID, int sortingOrder);
  static ParticlePlay* Add(const engine::Vector3& pos, const std::string& particleName, int sortingLayerID,
                           int sortingOrder);

  /// Plays the effect and destroys it and this component after `delayDestroy` seconds.
  void PlayAndDestroy(float delayDestroy);
  /// The same with the system's duration as the delay (the holder goes too).
  void PlayAndDestroy();
  void StopAndDestroy(float delayDestroy);
  void SetSortingOrder(int sortingOrder);
  void DoDestroy();
  engine::GameObject* pParticleGO() const { return m_ParticleGO.get(); }

  uint64_t m_ParticleGOInstanceId = 0;
  engine::Ref<engine::GameObject> m_ParticleGO;
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
  engine::Ref<engine::GameObject> m_RootEmptyGo;

 private:
  static ParticlePlay* Attach(engine::GameObject* host, const std::string& particleName, const engine::Vector3& offset);
};
