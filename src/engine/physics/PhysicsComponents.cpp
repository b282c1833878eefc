// Registration of the physics components for templates and scenes.
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {
// Registers T with the two fields the colliders share and returns the builder, so the caller can
// chain the shape's own fields. The member pointers come in as arguments because C++ checks access
// where a member is named, and that happens in the caller.
template <class T>
ComponentTypeBuilder<T> RegisterCollider(ComponentRegistry& reg, const std::string& name, Vector3 Collider::*center,
                                         bool Collider::*isTrigger) {
  auto b = reg.Register<T>(name);
  b.template Field<Vector3>("center", center);
  b.template Field<bool>("isTrigger", isTrigger);
  return b;
}

// Writes `out` only on success, so a refused value leaves the field as it was: a radius of -2 sets
// `err` and a new cylinder keeps 0.5.
bool ReadPositive(const Json& j, float& out, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number";
    return false;
  }
  float v = j.get<float>();
  // Negated so that NaN fails too. The test is on the float, so 1e-60 rounds to 0 and is refused.
  if (!(v > 0.f)) {
    err = "must be above 0, got " + j.dump();
    return false;
  }
  out = v;
  return true;
}
}  // namespace

void RegisterPhysicsComponents() {
  auto& reg = ComponentRegistry::Global();
  Vector3 Collider::*center = &Collider::m_Center;
  bool Collider::*isTrigger = &Collider::m_IsTrigger;
  // The readers below store straight into the members, without the setters' clamping or
  // ShapeChanged call. A radius of 0.00001 is accepted here and raised to 0.0001 when MakeShape
  // builds the shape.
  RegisterCollider<SphereCollider>(reg, "SphereCollider", center, isTrigger)
      .Custom("radius", [](SphereCollider& c, const Json& j, FieldContext&, std::string& err) {
        return ReadPositive(j, c.m_Radius, err);
      });
  RegisterCollider<BoxCollider>(reg, "BoxCollider", center, isTrigger)
      .Custom("size", [](BoxCollider& c, const Json& j, FieldContext& ctx, std::string& err) {
        // Parsed into a local, so that one bad edge, as in (1, 0, 2), leaves the whole size
        // untouched.
        Vector3 v{1.f};
        if (!FromJson(j, v, ctx, err)) return false;
        if (!(v.x > 0.f && v.y > 0.f && v.z > 0.f)) {
          err = "every edge must be above 0, got " + j.dump();
          return false;
        }
        c.m_Size = v;
        return true;
      });
  RegisterCollider<CapsuleCollider>(reg, "CapsuleCollider", center, isTrigger)
      .Custom("radius", [](CapsuleCollider& c, const Json& j, FieldContext&, std::string& err) {
        return ReadPositive(j, c.m_Radius, err);
      })
      .Custom("height", [](CapsuleCollider& c, const Json& j, FieldContext&, std::string& err) {
        return ReadPositive(j, c.m_Height, err);
      })
      .Custom("direction", [](CapsuleCollider& c, const Json& j, FieldContext&, std::string& err) {
        // The type test comes first because get throws on a string. The range is checked in 64
        // bits: 4294967297 narrowed to int could pass as 1. MakeShape uses the value as an axis
        // index, so nothing outside 0..2 may get through.
        if (!j.is_number_integer() || j.get<int64_t>() < 0 || j.get<int64_t>() > 2) {
          err = "expected 0 (x), 1 (y) or 2 (z), got " + j.dump();
          return false;
        }
        c.m_Direction = j.get<int>();
        return true;
      });
  RegisterCollider<CylinderCollider>(reg, "CylinderCollider", center, isTrigger)
      .Custom("radius", [](CylinderCollider& c, const Json& j, FieldContext&, std::string& err) {
        return ReadPositive(j, c.m_Radius, err);
      })
      .Custom("height", [](CylinderCollider& c, const Json& j, FieldContext&, std::string& err) {
        return ReadPositive(j, c.m_Height, err);
      });
  // Only the name is stored; MakeShape looks it up when the shape is built, and RegisterMesh marks
  // waiting colliders for a rebuild if the mesh arrives later.
  RegisterCollider<MeshCollider>(reg, "MeshCollider", center, isTrigger).Field("mesh", &MeshCollider::m_MeshName);
  reg.Register<Rigidbody>("Rigidbody")
      .Field("isKinematic", &Rigidbody::m_IsKinematic)
      .Field("useGravity", &Rigidbody::m_UseGravity)
      .Field("freezeRotation", &Rigidbody::m_FreezeRotation)
      .Custom("mass", [](Rigidbody& r, const Json& j, FieldContext&, std::string& err) {
        return ReadPositive(j, r.m_Mass, err);
      })
      .Custom("drag", [](Rigidbody& r, const Json& j, FieldContext&, std::string& err) {
        // Zero is allowed, unlike for mass, and means no damping. With drag 2 and a 0.02 s step,
        // velocity is divided by 1.04 each step.
        if (!j.is_number() || !(j.get<float>() >= 0.f)) {
          err = "expected a number of at least 0, got " + j.dump();
          return false;
        }
        r.m_Drag = j.get<float>();
        return true;
      })
      .Custom("angularDrag", [](Rigidbody& r, const Json& j, FieldContext&, std::string& err) {
        if (!j.is_number() || !(j.get<float>() >= 0.f)) {
          err = "expected a number of at least 0, got " + j.dump();
          return false;
        }
        r.m_AngularDrag = j.get<float>();
        return true;
      });
}

}  // namespace engine
