/*
 * Keeps enabled lights in a shared LiveSet, which allLights returns by reference, and takes a
 * light's direction from its transform on each call.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/LiveSet.h"

namespace engine {

Light::~Light() { LiveSet<Light>::Remove(this); }
void Light::OnEnable() { LiveSet<Light>::Add(this); }
void Light::OnDisable() { LiveSet<Light>::Remove(this); }
Vector3 Light::direction() const { return transform()->forward(); }
const std::vector<Light*>& Light::allLights() { return LiveSet<Light>::items(); }

}  // namespace engine
