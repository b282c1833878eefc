/*
 * Spawns a particle template under a host object, pairs it with a component that plays or stops
 * it, and times their removal. The Add overloads lead to Attach, which fills in the references;
 * the overload taking a position first makes a holder object to act as host. The later calls
 * follow those references: without an effect object they clean up at once, otherwise effect and
 * component go after the delay.
 */
#include "match/ParticlePlay.h"

#include "engine/core/Engine.h"
#include "match/MatchUtil.h"

using engine::GameObject;

ParticlePlay* ParticlePlay::Attach(GameObject* host, const std::string& particleName, const engine::Vector3& offset) {
  if (!host) return nullptr;
  // Added before the template is built, so a failed build still returns a component, with
  // m_ParticleGO empty.
  auto* pp = host->AddComponent<ParticlePlay>();
  GameObject* fx = match::Instantiate(std::string(PREFAB_PATH) + particleName, host->transform());
  if (fx) {
    fx->transform()->localPosition(offset);
    pp->m_ParticleGO = fx;
    pp->m_ParticleGOInstanceId = fx->instanceId();
    pp->m_ParticleSystem = fx->GetComponentInChildren<engine::ParticleSystem>(true);
  }
  return pp;
}

ParticlePlay* ParticlePlay::Add(engine::Transform* uiRectTransform, const std::string& particleName,
                                const engine::Vector3& offset) {
  if (!uiRectTransform) return nullptr;
  ParticlePlay* pp = Attach(uiRectTransform->gameObject(), particleName, offset);
  if (pp && pp->m_ParticleGO) pp->m_ParticleGO->transform()->localScale(engine::Vector3{1.f});
  return pp;
}

ParticlePlay* ParticlePlay::Add(GameObject* go, const std::string& particleName, const engine::Vector3& offset, int,
                                int) {
  return Attach(go, particleName, offset);
}

ParticlePlay* ParticlePlay::Add(const engine::Vector3& pos, const std::string& particleName, int sortingLayerID,
                                int sortingOrder) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  GameObject* holder = e->CreateGameObject("ParticlePlay");
  holder->transform()->position(pos);
  ParticlePlay* pp = Add(holder, particleName, engine::Vector3{0.f}, sortingLayerID, sortingOrder);
  // Recorded so that the holder made here can be removed later; the other overloads leave it empty
  // because their host belongs to the caller.
  if (pp) pp->m_RootEmptyGo = holder;
  return pp;
}

void ParticlePlay::PlayAndDestroy(float delayDestroy) {
  if (!m_ParticleGO) {
    DoDestroy();
    return;
  }
  if (m_ParticleSystem) m_ParticleSystem->Play(true);
  // The effect is an object of its own and `this` only a component, so each needs its own Destroy;
  // the host stays.
  engine().Destroy(m_ParticleGO.get(), delayDestroy);
  engine().Destroy(this, delayDestroy);
}

void ParticlePlay::PlayAndDestroy() {
  // Without a particle system the delay is 0; with a duration of 2 s, effect, component and holder
  // are all due after 2 s.
  float d = m_ParticleSystem ? m_ParticleSystem->duration() : 0.f;
  PlayAndDestroy(d);
  if (m_RootEmptyGo) engine().Destroy(m_RootEmptyGo.get(), d);
}

void ParticlePlay::StopAndDestroy(float delayDestroy) {
  if (!m_ParticleGO) {
    DoDestroy();
    return;
  }
  if (m_ParticleSystem) m_ParticleSystem->Stop(true);
  engine().Destroy(m_ParticleGO.get(), delayDestroy);
  engine().Destroy(this, delayDestroy);
}

void ParticlePlay::SetSortingOrder(int) {}

void ParticlePlay::DoDestroy() {
  if (m_ParticleGO) engine().Destroy(m_ParticleGO.get());
  if (m_RootEmptyGo) engine().Destroy(m_RootEmptyGo.get());
  engine().Destroy(this);
}
