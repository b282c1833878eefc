/*
 * Step does the work here: it moves, ages and removes the live particles, then advances the cycle
 * clock and emits what has come due. Update calls it with the frame time, while Play and Stop only
 * switch the flags and clock that it reads. New particles come from EmitOne, whose numbers are
 * drawn from the system's own generator in a fixed order, so an added draw shifts all later ones.
 * LiveSet membership lasts from OnEnable to OnDisable and is how the renderer finds systems to
 * draw.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/LiveSet.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
uint32_t g_SeedCounter = 0;
// Effects numbered from the start again, so a fresh game in the same process repeats exactly.
const bool g_SeedReset = [] {
  ResetRegistry::Register("engine.ParticleSystem.seeds", [] { g_SeedCounter = 0; });
  return true;
}();
}  // namespace

ParticleSystem::~ParticleSystem() { LiveSet<ParticleSystem>::Remove(this); }

std::shared_ptr<Material> ParticleSystem::material() const {
  // Resolved on first use and then kept: a later change of m_MaterialPath has no effect until
  // material(nullptr) empties the cache. If the load gives nothing, an unlit transparent default
  // takes its place.
  if (!m_Material) {
    if (!m_MaterialPath.empty()) m_Material = Material::Load(m_MaterialPath);
    if (!m_Material) {
      m_Material = Material::Default();
      m_Material->name = "Default-Particle";
      m_Material->lit = false;
      m_Material->blend = BlendMode::Transparent;
    }
  }
  return m_Material;
}

float ParticleSystem::Rand01() {
  // Zero means not yet seeded. xorshift never leaves zero, hence the "| 1u" below, and never
  // reaches it from another value, so seeding happens once and m_RandomSeed must be set before the
  // first draw.
  if (m_Rng == 0) {
    uint64_t seed = m_RandomSeed != 0 ? static_cast<uint64_t>(m_RandomSeed)
                                      : engine().random().seed() * 2654435761u + (++g_SeedCounter) * 40503u;
    m_Rng = static_cast<uint32_t>(seed ^ (seed >> 32)) | 1u;
  }
  // xorshift32: the effect's own numbers, so effects never shift the game's random sequence.
  m_Rng ^= m_Rng << 13;
  m_Rng ^= m_Rng >> 17;
  m_Rng ^= m_Rng << 5;
  // The top 24 bits fit a float exactly, so the result stays in [0, 1) and can not round up to 1.
  return static_cast<float>(m_Rng >> 8) / static_cast<float>(1u << 24);
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
  if (!withChildren) return {this};
  return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    // A system already playing keeps its clock and its place in the bursts; only a stopped or
    // finished one starts the cycle over.
    if (!ps->m_Playing) {
      ps->m_Time = 0.f;
      ps->m_EmitCarry = 0.f;
      ps->m_NextBurst = 0;
      ps->m_DelayDone = false;
    }
    ps->m_Playing = true;
    ps->m_Emitting = true;
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    ps->m_Playing = false;
    ps->m_Emitting = false;
    if (clear) ps->m_Particles.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) ps->m_Particles.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(m_Particles.size()) >= std::max(0, m_MaxParticles)) return;
  // A direction on the unit sphere, then shaped.
  float z = Rand01() * 2.f - 1.f, a = Rand01() * 2.f * math::kPi;
  float rxy = std::sqrt(std::max(0.f, 1.f - z * z));
  Vector3 dir(rxy * std::cos(a), rxy * std::sin(a), z);
  Vector3 offset(0.f);
  switch (m_Shape) {
    case ParticleShape::Point:
      break;
    case ParticleShape::Sphere:
      // The distance is drawn evenly along the radius, so particles lie denser towards the centre.
      offset = dir * (m_ShapeRadius * Rand01());
      break;
    case ParticleShape::Hemisphere:
      dir.y = std::fabs(dir.y);
      offset = dir * (m_ShapeRadius * Rand01());
      break;
    case ParticleShape::Cone: {
      float spread = std::clamp(m_ShapeAngle, 0.f, 89.f) * math::kDeg2Rad;
      // Evenly spread cosines cover the cap evenly. The angle runs from the axis to the edge: 25
      // opens 50 degrees across. At 60, a draw of 0.5 gives cosT 0.75, about 41 degrees off the
      // axis.
      float cosT = 1.f - Rand01() * (1.f - std::cos(spread));
      float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
      dir = Vector3(sinT * std::cos(a), sinT * std::sin(a), cosT);
      // The square root spreads the points evenly over the disc: a draw of 0.25 gives half the
      // radius, which encloses a quarter of the area. Sharing angle "a" with the direction makes
      // particles fly outwards from the rim.
      float r = m_ShapeRadius * std::sqrt(Rand01());
      offset = Vector3(r * std::cos(a), r * std::sin(a), 0.f);
      break;
    }
  }
  Particle p;
  float speed = RandRange(m_StartSpeed);
  if (m_SimulateInWorldSpace) {
    p.position = transform()->TransformPoint(offset);
    p.velocity = transform()->TransformDirection(dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  // The floor keeps the division by lifetime in Step away from zero.
  p.lifetime = std::max(0.01f, RandRange(m_StartLifetime));
  p.startSize = std::max(0.f, RandRange(m_StartSize));
  p.size = p.startSize * m_SizeOverLifetime.x;
  p.startColor = m_HasStartColor2 ? Color::Lerp(m_StartColor, m_StartColor2, Rand01()) : m_StartColor;
  p.color = p.startColor;
  m_Particles.push_back(p);
}

void ParticleSystem::Step(float dt) {
  if (dt < 0.f) dt = 0.f;
  // Move and age the live particles.
  Vector3 gravity(0.f, -kGravity * m_GravityModifier, 0.f);
  // Local particles are turned with the object when drawn, so world down is first turned into its
  // space.
  if (!m_SimulateInWorldSpace) gravity = transform()->InverseTransformDirection(gravity);
  // Exponential decay does not depend on the step size: two half steps multiply to the same factor
  // as one whole step.
  float dragFactor = m_Drag > 0.f ? std::exp(-m_Drag * dt) : 1.f;
  // Where a particle is and how it looks only shows on screen; its age decides when it goes
  // (and so when a one-shot effect ends), which is kept in a run that draws nothing.
  const bool drawn = engine().framesDrawn();
  for (auto& p : m_Particles) {
    p.age += dt;
    if (!drawn) continue;
    p.velocity = (p.velocity + gravity * dt) * dragFactor;
    p.position += p.velocity * dt;
    float t = math::Clamp01(p.age / p.lifetime);
    p.size = p.startSize * math::Lerp(m_SizeOverLifetime.x, m_SizeOverLifetime.y, t);
    Color tint = Color::Lerp(Color::White(), m_EndColor, t);
    p.color = {p.startColor.r * tint.r, p.startColor.g * tint.g, p.startColor.b * tint.b, p.startColor.a * tint.a};
  }
  m_Particles.erase(std::remove_if(m_Particles.begin(), m_Particles.end(),
                                   [](const Particle& p) { return p.age >= p.lifetime; }),
                    m_Particles.end());
  // Placed after the ageing, so the particles of a stopped system still play out.
  if (!m_Playing) return;

  // Emit for this step; a long step may cross cycle ends (looping) several times.
  float remaining = dt;
  float duration = std::max(0.01f, m_Duration);
  while (m_Emitting) {
    float delay = m_DelayDone ? 0.f : std::max(0.f, m_StartDelay);
    float cycleEnd = delay + duration;
    float stepEnd = std::min(m_Time + remaining, cycleEnd);
    float emitFrom = std::max(m_Time, delay);
    if (stepEnd > emitFrom) {
      // The fraction is carried over: at 10 per second and 0.016 s steps it grows by 0.16, and the
      // seventh step reaches 1.12, emits one and keeps 0.12.
      m_EmitCarry += std::max(0.f, m_EmissionRate) * (stepEnd - emitFrom);
      int n = static_cast<int>(m_EmitCarry);
      m_EmitCarry -= static_cast<float>(n);
      Emit(n);
    }
    // Bursts fire in list order, so one entry holds back those after it until it is due.
    while (m_NextBurst < m_Bursts.size() && delay + m_Bursts[m_NextBurst].x <= stepEnd) {
      Emit(static_cast<int>(std::lround(m_Bursts[m_NextBurst].y)));
      ++m_NextBurst;
    }
    // Time past the cycle's end goes to the next one. With delay 0.5 and duration 1, a 0.3 s step
    // from 1.4 stops at 1.5 and leaves 0.2 for the next cycle, which has no delay.
    remaining -= stepEnd - m_Time;
    m_Time = stepEnd;
    if (m_Time < cycleEnd) break;
    if (m_Looping) {
      m_Time = 0.f;
      m_DelayDone = true;  // the delay only comes before the first cycle
      m_NextBurst = 0;
      if (remaining <= 0.f) break;
    } else {
      m_Emitting = false;
    }
  }
  if (!m_Emitting && !m_Looping && m_Particles.empty()) m_Playing = false;
}

void ParticleSystem::OnEnable() {
  LiveSet<ParticleSystem>::Add(this);
  // Only this system starts; those below follow their own m_PlayOnAwake. If it was disabled while
  // playing, its clock carries on.
  if (m_PlayOnAwake) Play(false);
}
void ParticleSystem::OnDisable() { LiveSet<ParticleSystem>::Remove(this); }
void ParticleSystem::Update() { Step(engine().time().deltaTime()); }

}  // namespace engine
