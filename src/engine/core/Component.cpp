/*
 * Connects a component to its object and engine by forwarding to them. Transform lookup, the
 * active check and the routine calls allow for a missing object; engine, objectName, tag and
 * CompareTag need an attached one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return m_GameObject ? m_GameObject->transform() : nullptr; }
Engine& Component::engine() const { return m_GameObject->engine(); }

void Component::enabled(bool value) {
  if (m_Enabled == value) return;
  m_Enabled = value;
  if (m_GameObject) m_GameObject->engine().StructureChanged(m_GameObject->transform());
  // SIZE_MAX means the component is not in the engine's update list, so only the flag changes.
  if (m_GameObject && m_Slot != SIZE_MAX) m_GameObject->engine().ApplyLiveState(this);
}

bool Component::isActiveAndEnabled() const {
  return m_Enabled && m_GameObject && m_GameObject->activeInHierarchy() && !m_Destroyed;
}

const std::string& Component::objectName() const { return m_GameObject->name(); }
const std::string& Component::tag() const { return m_GameObject->tag(); }
bool Component::CompareTag(const std::string& t) const { return m_GameObject->CompareTag(t); }

RoutineId Component::StartRoutine(Routine routine) {
  // Enabled is not tested, so a disabled component on an active object can start routines. The 0
  // returned on refusal is ignored by StopRoutine.
  if (!m_GameObject || !m_GameObject->activeInHierarchy() || m_Destroyed) return 0;
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (id && m_GameObject) engine().routines().Stop(id);
}

void Component::StopAllRoutines() {
  if (m_GameObject) engine().routines().StopAllOwnedBy(this);
}

}  // namespace engine
