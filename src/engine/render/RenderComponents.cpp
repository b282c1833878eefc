/*
 * Ties the field names used in templates to the members of the drawing components.
 * RegisterRenderComponents hands each component type to the global registry with a chain of
 * fields: plain ones by member pointer, and custom ones through a function that checks the JSON,
 * writes the component and reports failure by returning false with an error text. The quoted names
 * are the template format, so renaming one breaks templates that use it, while a C++ member can be
 * renamed freely. The helpers at the top build such functions for ranges and for primitive mesh
 * parameters.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkyLook.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

/// A [min, max] range written as one number (min = max) or as a two-number array.
bool ReadRange(const Json& j, Vector2& out, std::string& error) {
  // A single number fills both ends: 2 becomes (2, 2), so RandRange then gives 2 whatever it
  // draws.
  if (j.is_number()) {
    out = Vector2(j.get<float>());
    return true;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = Vector2(j[0].get<float>(), j[1].get<float>());
    // A reversed pair is accepted and put in order: [3, 1] is stored as (1, 3).
    if (out.y < out.x) std::swap(out.x, out.y);
    return true;
  }
  // Reached for any other shape, such as a three-number array; "out" still holds its earlier
  // value.
  error = "expected a number or [min, max]";
  return false;
}

// Builds a field function for one Vector2 member. The member pointer is captured by value, so the
// function stays usable after this call returns.
template <class T>
auto RangeField(Vector2 T::*member) {
  return [member](T& c, const Json& j, FieldContext&, std::string& err) { return ReadRange(j, c.*member, err); };
}

// T has to be named by the caller because nothing in the argument reveals it; V follows from the
// member and selects the FromJson overload. T must have an m_Params.
template <class T, class V>
auto ParamField(V PrimitiveParams::*member) {
  return [member](T& c, const Json& j, FieldContext& ctx, std::string& err) {
    return FromJson(j, c.m_Params.*member, ctx, err);
  };
}

}  // namespace

void RegisterRenderComponents() {
  auto& reg = ComponentRegistry::Global();

  reg.Register<MeshFilter>("MeshFilter")
      .Custom("mesh",
              [](MeshFilter& f, const Json& j, FieldContext&, std::string& err) {
                // The type is tested first, since get<std::string>() throws on JSON that is not a
                // string. The names in the message are written out by hand, so they need updating
                // along with IsPrimitiveName.
                if (!j.is_string() || !Meshes::IsPrimitiveName(j.get<std::string>())) {
                  err = "expected one of sphere, box, cylinder, cone, capsule, torus, plane, disc, ring, quad";
                  return false;
                }
                f.m_Mesh = j.get<std::string>();
                return true;
              })
      .Custom("radius", ParamField<MeshFilter>(&PrimitiveParams::radius))
      .Custom("height", ParamField<MeshFilter>(&PrimitiveParams::height))
      .Custom("innerRadius", ParamField<MeshFilter>(&PrimitiveParams::innerRadius))
      .Custom("tube", ParamField<MeshFilter>(&PrimitiveParams::tube))
      .Custom("size", ParamField<MeshFilter>(&PrimitiveParams::size))
      .Custom("segments", ParamField<MeshFilter>(&PrimitiveParams::segments));

  reg.Register<MeshRenderer>("MeshRenderer")
      .Field("material", &MeshRenderer::m_MaterialPath)
      .Custom("color",
              [](MeshRenderer& r, const Json& j, FieldContext& ctx, std::string& err) {
                // Read into a temporary, so a malformed colour leaves the renderer's present one
                // alone.
                Color c;
                if (!FromJson(j, c, ctx, err)) return false;
                r.SetColor(Material::kColor, c);
                return true;
              })
      .Field("castShadows", &MeshRenderer::m_CastShadows)
      .Field("isStatic", &MeshRenderer::m_IsStatic)
      .Field("sortingOrder", &MeshRenderer::m_SortingOrder);

  // "cullingMask" holds one bit per layer: a mask of 5 lights layers 0 and 2, and other layers get
  // ambient light only. Of several lights the renderer uses the one with the highest intensity.
  reg.Register<Light>("Light")
      .EnumField("lightType", &Light::m_Type, {"directional"})
      .Field("color", &Light::m_Color)
      .Field("intensity", &Light::m_Intensity)
      .Field("cullingMask", &Light::m_CullingMask)
      .Field("shadows", &Light::m_Shadows);

  reg.Register<SkyLook>("SkyLook")
      .Field("skyTop", &SkyLook::m_SkyTop)
      .Field("skyHorizon", &SkyLook::m_SkyHorizon)
      .Field("ambient", &SkyLook::m_Ambient);

  // "rect" is x, y, width and height as fractions of the target, clamped to 0..1 when drawing:
  // (0.5, 0, 0.5, 1) is the right half. "skybox" and "depth" both clear depth alone, but "skybox"
  // also paints the sky behind the opaque geometry.
  reg.Register<Camera>("Camera")
      .Field("orthographic", &Camera::m_Orthographic)
      .Field("fieldOfView", &Camera::m_FieldOfView)
      .Field("orthographicSize", &Camera::m_OrthographicSize)
      .Field("nearClipPlane", &Camera::m_NearClipPlane)
      .Field("farClipPlane", &Camera::m_FarClipPlane)
      .EnumField("clearFlags", &Camera::m_ClearFlags, {"skybox", "solidColor", "depth", "nothing"})
      .Field("backgroundColor", &Camera::m_BackgroundColor)
      .Field("depth", &Camera::m_Depth)
      .Field("cullingMask", &Camera::m_CullingMask)
      .Field("rect", &Camera::m_Rect);

  // "size" is multiplied by the object's world scale. Lower "sortingOrder" values draw first, and
  // equal ones go back to front.
  reg.Register<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::m_Sprite)
      .Field("color", &SpriteRenderer::m_Color)
      .Field("size", &SpriteRenderer::m_Size)
      .Field("flipX", &SpriteRenderer::m_FlipX)
      .Field("flipY", &SpriteRenderer::m_FlipY)
      .Field("billboard", &SpriteRenderer::m_Billboard)
      .Field("sortingOrder", &SpriteRenderer::m_SortingOrder);

  reg.Register<Animator>("Animator")
      .Field("kickTrigger", &Animator::m_KickTrigger)
      .Field("kickAmount", &Animator::m_KickAmount)
      .Field("kickDuration", &Animator::m_KickDuration)
      .Field("openBool", &Animator::m_OpenBool)
      .Field("lid", &Animator::m_Lid)
      .Field("lidOpenEuler", &Animator::m_LidOpenEuler)
      .Field("openDuration", &Animator::m_OpenDuration);

  // The "shape" names carry no values of their own, so their position is what links them to
  // ParticleShape: "hemisphere" is third, as Hemisphere is. A new shape needs its name at the
  // matching place.
  reg.Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::m_Duration)
      .Field("looping", &ParticleSystem::m_Looping)
      .Field("playOnAwake", &ParticleSystem::m_PlayOnAwake)
      .Field("startDelay", &ParticleSystem::m_StartDelay)
      .Custom("startLifetime", RangeField(&ParticleSystem::m_StartLifetime))
      .Custom("startSpeed", RangeField(&ParticleSystem::m_StartSpeed))
      .Custom("startSize", RangeField(&ParticleSystem::m_StartSize))
      .Custom("startColor",
              [](ParticleSystem& p, const Json& j, FieldContext& ctx, std::string& err) {
                if (!FromJson(j, p.m_StartColor, ctx, err)) return false;
                // Until a second colour is given it mirrors the first. The flag makes the order of
                // the two keys irrelevant: a startColor2 read earlier is not overwritten here.
                if (!p.m_HasStartColor2) p.m_StartColor2 = p.m_StartColor;
                return true;
              })
      .Custom("startColor2",
              [](ParticleSystem& p, const Json& j, FieldContext& ctx, std::string& err) {
                // This flag, not a difference between the colours, is what makes EmitOne draw a
                // random blend.
                p.m_HasStartColor2 = true;
                return FromJson(j, p.m_StartColor2, ctx, err);
              })
      .Field("gravityModifier", &ParticleSystem::m_GravityModifier)
      .Field("drag", &ParticleSystem::m_Drag)
      .Field("emissionRate", &ParticleSystem::m_EmissionRate)
      .Field("bursts", &ParticleSystem::m_Bursts)
      .Field("maxParticles", &ParticleSystem::m_MaxParticles)
      .EnumField("shape", &ParticleSystem::m_Shape, {"point", "sphere", "hemisphere", "cone"})
      .Field("shapeRadius", &ParticleSystem::m_ShapeRadius)
      .Field("shapeAngle", &ParticleSystem::m_ShapeAngle)
      .Field("sizeOverLifetime", &ParticleSystem::m_SizeOverLifetime)
      .Field("endColor", &ParticleSystem::m_EndColor)
      .Field("simulateInWorldSpace", &ParticleSystem::m_SimulateInWorldSpace)
      .Field("material", &ParticleSystem::m_MaterialPath)
      .Field("randomSeed", &ParticleSystem::m_RandomSeed);

  // The "start" values belong to the newest end of the trail and the "end" values to the oldest,
  // "time" seconds back. With widths 0.4 and 0, a point halfway through that time is 0.2 wide.
  reg.Register<TrailRenderer>("TrailRenderer")
      .Field("time", &TrailRenderer::m_Time)
      .Field("startWidth", &TrailRenderer::m_StartWidth)
      .Field("endWidth", &TrailRenderer::m_EndWidth)
      .Field("startColor", &TrailRenderer::m_StartColor)
      .Field("endColor", &TrailRenderer::m_EndColor)
      .Field("minVertexDistance", &TrailRenderer::m_MinVertexDistance)
      .Field("emitting", &TrailRenderer::m_Emitting)
      .Field("material", &TrailRenderer::m_MaterialPath);
}

}  // namespace engine
