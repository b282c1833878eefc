// StageFloor: builds a piece of stage floor from a few shape settings — a disc, a ring, a disc
// with round holes, or a box — as one triangle mesh used both for collision (a mesh collider on
// the stage layer) and for drawing (the mesh filter on the same object).
// Fields: "shape" ("disc" | "ring" | "holes" | "box"), "radius", "innerRadius",
// "holes" ([[x, z, r], ...]), "size" ([x, y, z] for a box), "thickness", "segments",
// "patternSize" (world units one tile of the material's texture covers; the texture's UVs are
// the floor's x and z divided by it).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class StageFloor : public engine::Component {
 public:
  std::string shape = "disc";
  float radius = 8.f;
  float innerRadius = 3.f;
  std::vector<engine::Vector3> holes;  // x, z, radius
  engine::Vector3 size{1.f, 0.5f, 1.f};
  float thickness = 0.5f;
  int segments = 64;
  float patternSize = 1.f;

  void Awake() override;
};
