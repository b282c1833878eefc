#include "match/StageFloor.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/ShapeMeshes.h"
#include "engine/render/MeshFilter.h"

namespace {
// How bright the floor's rim and underside are next to its top (the top is the material colour).
constexpr float kRimShade = 0.72f;
constexpr float kUndersideShade = 0.5f;
}  // namespace

void StageFloor::Awake() {
  engine::MeshData data;
  if (shape == "ring") {
    data = engine::ShapeMeshes::Ring(innerRadius, radius, segments, thickness);
  } else if (shape == "holes") {
    std::vector<engine::DiscHole> hs;
    for (const auto& h : holes) hs.push_back({{h.x, h.y}, h.z});
    data = engine::ShapeMeshes::DiscWithHoles(radius, hs, segments, std::max(8, static_cast<int>(radius * 2.f)), thickness);
  } else if (shape == "box") {
    data = engine::ShapeMeshes::Box(size);
    // A box floor's top face sits at y = 0 like the flat shapes.
    for (auto& v : data.vertices) v.y -= size.y * 0.5f;
  } else {
    if (shape != "disc") engine::Debug::LogError("StageFloor", "Unknown floor shape " + shape + ", using a disc");
    // A polar grid rather than a fan: small triangles keep the many short ground rays cheap
    // (a fan's long thin triangles all reach the centre, so every ray there meets them all).
    data = engine::ShapeMeshes::DiscWithHoles(radius, {}, 48, std::max(4, static_cast<int>(radius)), thickness);
  }
  auto* collider = GetComponent<engine::MeshCollider>();
  if (!collider) collider = gameObject()->AddComponent<engine::MeshCollider>();
  collider->mesh(data);
  // The picture uses the same triangles, with hard normals where the top meets the rim so the
  // slab keeps a flat top and crisp edges. The rim and the underside are shaded darker than the
  // top (vertex colours times the material), so the stage reads as a solid block in the sky.
  auto mesh = engine::Mesh::FromTriangles(data.vertices, data.indices);
  if (patternSize > 1e-3f) {
    for (auto& uv : mesh->uvs) uv /= patternSize;
  } else {
    engine::Debug::LogError("StageFloor", "patternSize must be above 0; keeping 1");
  }
  mesh->colors.resize(mesh->positions.size());
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    float up = i < mesh->normals.size() ? mesh->normals[i].y : 1.f;
    float k = up > 0.7f ? 1.f : (up < -0.7f ? kUndersideShade : kRimShade);
    mesh->colors[i] = engine::Color{k, k, k, 1.f};
  }
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->SetMesh(mesh);
}
