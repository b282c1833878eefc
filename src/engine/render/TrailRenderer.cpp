/*
 * Keeps a short history of world positions: LateUpdate hands scaled time to Step, which drops
 * expired points before it records a new one. Enabling and disabling add and remove the component
 * in a live set.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/LiveSet.h"

namespace engine {

TrailRenderer::~TrailRenderer() { LiveSet<TrailRenderer>::Remove(this); }

std::shared_ptr<Material> TrailRenderer::material() const {
  if (!m_Material) {
    // A null result falls through to the default below; whichever material is found is cached, so
    // later path changes have no effect.
    if (!m_MaterialPath.empty()) m_Material = Material::Load(m_MaterialPath);
    if (!m_Material) {
      m_Material = Material::Default();
      m_Material->name = "Default-Trail";
      m_Material->lit = false;
      m_Material->blend = BlendMode::Transparent;
    }
  }
  return m_Material;
}

void TrailRenderer::Step(double now) {
  double keep = std::max(0.f, m_Time);
  // With m_Time 0.5, a point from 2.0 survives at 2.5 and goes at any later step.
  m_Points.erase(std::remove_if(m_Points.begin(), m_Points.end(),
                                [&](const TrailPoint& p) { return now - p.time > keep; }),
                 m_Points.end());
  if (!m_Emitting) return;
  Vector3 pos = transform()->position();
  float minD = std::max(0.f, m_MinVertexDistance);
  // The empty test must come first, since back() needs an element. A minimum of 0 records even at
  // rest.
  if (m_Points.empty() || math::Distance(m_Points.back().position, pos) >= minD) {
    m_Points.push_back({pos, now});
    // The 513th point pushes out the oldest, at the front.
    if (m_Points.size() > kMaxPoints) m_Points.erase(m_Points.begin());
  }
}

void TrailRenderer::OnEnable() { LiveSet<TrailRenderer>::Add(this); }
void TrailRenderer::OnDisable() { LiveSet<TrailRenderer>::Remove(this); }
// Points are only ever drawn: a run that draws nothing keeps none.
void TrailRenderer::LateUpdate() {
  if (engine().framesDrawn()) Step(engine().time().time());
}

}  // namespace engine
