// RenderComponents: registers every drawing component and its template fields with the
// component registry (MeshFilter, MeshRenderer, Light, Camera, SpriteRenderer, Animator,
// ParticleSystem, TrailRenderer). Call once at start-up, before templates are loaded; calling
// again is harmless.
#pragma once

namespace engine {

void RegisterRenderComponents();

}  // namespace engine
