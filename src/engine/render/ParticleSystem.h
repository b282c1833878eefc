// ParticleSystem: a CPU particle effect (star bursts, smoke, fire, explosions, confetti).
//
// Simulated in Update with the scaled frame time, with or without a GL context, so effects
// behave the same in headless runs (emission, counts and ends alike; where no frame is ever
// drawn, Engine::framesDrawn, the particles' motion, size and colour are not worked out); the
// renderer draws the live particles as camera-facing quads with the system's material
// (transparent or additive).
//
// One cycle lasts "duration" seconds after "startDelay": particles are emitted at
// "emissionRate" per second plus the "bursts" ([time, count] pairs); a "looping" system starts
// the next cycle, otherwise it stops emitting and stays alive until its last particle dies.
// Each particle starts with a lifetime, speed and size picked in their [min, max] ranges
// ("startLifetime", "startSpeed", "startSize": a number or [min, max]) and a colour between
// "startColor" and "startColor2"; it moves from a point of its "shape" ("point", "sphere",
// "hemisphere" (upwards), "cone" (along the object's forward, "shapeAngle" degrees wide))
// within "shapeRadius", falls with "gravityModifier" x 9.81, slows with "drag", and over its
// life scales from sizeOverLifetime.x to .y times its start size and tints from white to
// "endColor". Other fields: "playOnAwake" (plays whenever enabled), "maxParticles",
// "simulateInWorldSpace", "material" (resource path), "randomSeed" (0: from the engine seed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

enum class ParticleShape { Point, Sphere, Hemisphere, Cone };

struct Particle {
  Vector3 position{0.f};  // world space, or local when not simulating in world space
  Vector3 velocity{0.f};
  Color startColor;
  Color color;            // current
  float startSize = 1.f;
  float size = 1.f;       // current
  float age = 0.f;
  float lifetime = 1.f;
};

class ParticleSystem : public Component {
 public:
  ~ParticleSystem() override;

  /// Starts (or restarts after Stop) the cycle; with `withChildren` the systems below too.
  void Play(bool withChildren = true);
  /// Stops emitting; live particles play out unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes every live particle.
  void Clear(bool withChildren = true);
  /// Emits `count` particles now (even when stopped).
  void Emit(int count);

  /// Playing and not stopped (a finished one-shot system stops by itself).
  bool isPlaying() const { return m_Playing; }
  bool isEmitting() const { return m_Emitting; }
  /// Playing or still has particles.
  bool IsAlive() const { return m_Playing || !m_Particles.empty(); }
  int particleCount() const { return static_cast<int>(m_Particles.size()); }
  const std::vector<Particle>& particles() const { return m_Particles; }
  /// Seconds into the current cycle (start delay included).
  float time() const { return m_Time; }
  float duration() const { return m_Duration; }

  /// The drawing material (default: soft transparent dots). Never null.
  std::shared_ptr<Material> material() const;
  void material(std::shared_ptr<Material> m) { m_Material = std::move(m); }

  /// Advances by `dt` seconds (Update does this with the scaled frame time).
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Template fields.
  float m_Duration = 1.f;
  bool m_Looping = true;
  bool m_PlayOnAwake = true;
  float m_StartDelay = 0.f;
  Vector2 m_StartLifetime{1.f, 1.f};
  Vector2 m_StartSpeed{2.f, 2.f};
  Vector2 m_StartSize{0.3f, 0.3f};
  Color m_StartColor = Color::White();
  Color m_StartColor2 = Color::White();
  bool m_HasStartColor2 = false;
  float m_GravityModifier = 0.f;
  float m_Drag = 0.f;
  float m_EmissionRate = 10.f;
  std::vector<Vector2> m_Bursts;  // (time in the cycle, count)
  int m_MaxParticles = 1000;
  ParticleShape m_Shape = ParticleShape::Sphere;
  float m_ShapeRadius = 0.f;
  float m_ShapeAngle = 25.f;
  Vector2 m_SizeOverLifetime{1.f, 1.f};
  Color m_EndColor = Color::White();
  bool m_SimulateInWorldSpace = true;
  std::string m_MaterialPath;
  int64_t m_RandomSeed = 0;

 private:
  float Rand01();
  float RandRange(const Vector2& r) { return r.x + (r.y - r.x) * Rand01(); }
  void EmitOne();
  std::vector<ParticleSystem*> Targets(bool withChildren);

  std::vector<Particle> m_Particles;
  bool m_Playing = false;
  bool m_Emitting = false;
  float m_Time = 0.f;
  float m_EmitCarry = 0.f;
  size_t m_NextBurst = 0;
  bool m_DelayDone = false;
  uint32_t m_Rng = 0;
  mutable std::shared_ptr<Material> m_Material;
};

}  // namespace engine
