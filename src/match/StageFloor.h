// StageFloor: builds a piece of stage floor from a few shape settings — a disc, a ring, a disc
// with round holes, or a box — as one triangle mesh for drawing (the mesh filter) and, for
// collision on the stage layer, the same mesh (a mesh collider) or, for a plain disc with some
// thickness, an upright cylinder of its radius (far cheaper for what rests on it; its rim is
// round where the mesh has the corners of `segments`).
// Fields: "shape" ("disc" | "ring" | "holes" | "box"), "radius", "innerRadius",
// "holes" ([[x, z, r], ...]), "size" ([x, y, z] for a box), "thickness", "segments",
// "patternSize" (world units one tile of the material's texture covers; the texture's UVs are
// the floor's x and z divided by it).
//
// Straight-down probes against the stage layer (CastDown) are answered from the floors' own
// shapes — the same polygons the meshes have, at the pose the physics world last gave them —
// instead of ray casts into the triangle meshes (a floor with holes by its own top triangles,
// found through a grid). Where that can not give the ray's answer (a tipped or mirrored floor, a
// mesh swapped out, any other solid collider on the stage layer) CastDown says so and the
// caller casts the ray.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Mesh;
class MeshCollider;
class PhysicsWorld;
struct MeshData;
}  // namespace engine

class StageFloor : public engine::Component {
  struct Views;

 public:
  enum class Probe { Hit, Miss, Unknown };
  /// The nearest stage-layer surface straight down from `origin` within `maxDistance`, as a ray
  /// cast on the stage layer (triggers left out) would find it; its height in `hitY` on a hit.
  /// Unknown when some solid collider on that layer is not a floor this can answer for.
  static Probe CastDown(const engine::Vector3& origin, float maxDistance, float* hitY);
  /// CastDown for many probes in a row while nothing moves between them (a planner looking
  /// around): the physics world and the floors' views are looked up once, at construction.
  class Batch {
   public:
    Batch();
    Probe CastDown(const engine::Vector3& origin, float maxDistance, float* hitY) const;

   private:
    const Views* m_Views = nullptr;  // null: no physics world
  };

  ~StageFloor() override;

  std::string shape = "disc";
  float radius = 8.f;
  float innerRadius = 3.f;
  std::vector<engine::Vector3> holes;  // x, z, radius
  engine::Vector3 size{1.f, 0.5f, 1.f};
  float thickness = 0.5f;
  int segments = 64;
  float patternSize = 1.f;

  void Awake() override;
  /// Drops the floors kept built for a stage loaded again (tests start from nothing).
  static void ForgetBuilt();

 private:
  enum class Outline { None, Polygon, Ring, Rect, Triangles, Circle };
  /// A regular polygon's corners and the squared radii of its corners' and inscribed circles
  /// (a point inside the one and outside the other is decided by the edges near its angle).
  struct RegularPolygon {
    std::vector<engine::Vector2> corners;
    float outer2 = 0.f;    // corners' circle, squared, widened a hair
    float apothem2 = 0.f;  // inscribed circle, squared, narrowed a hair
  };
  static RegularPolygon MakePolygon(float radius, int segments);
  /// Whether the top face covers (x, z) in the floor's own unscaled frame.
  bool Covers(float x, float z) const;
  static bool InPolygon(const RegularPolygon& polygon, float x, float z);
  /// How far from the centre the outline reaches (unscaled), for a quick test before Covers.
  float OutlineExtent() const;

  /// What a probe needs of one floor: its collider's query pose, read once for as long as the
  /// physics world's query stamp stays the same (a frame's probes mostly share one).
  struct View {
    const StageFloor* floor = nullptr;
    engine::Vector3 origin{0.f};
    float xx = 1.f, xz = 0.f, zx = 0.f, zz = 1.f;  // the floor's x and z axes in the world's x, z
    float sx = 1.f, sz = 1.f;                      // its scale across
    float bottom = 0.f;                            // the underside's height (top: origin.y)
    float reach2 = 0.f;  // squared world distance across beyond which the floor covers nothing
    bool solid = false;  // a convex shape: a ray starting inside it meets neither face
  };
  struct Views {
    engine::PhysicsWorld* world = nullptr;
    uint64_t stamp = 0;
    uint64_t floorsVersion = 0;
    bool unknown = false;  // some stage-layer collider is not a floor answered from its shape
    std::vector<View> floors;
  };
  static const Views& CurrentViews(engine::PhysicsWorld& world);
  static Probe Answer(const Views& views, const engine::Vector3& origin, float maxDistance, float* hitY);

  Outline m_Outline = Outline::None;
  RegularPolygon m_Outer;           // the rim's corners (x, z), as the mesh has them
  RegularPolygon m_Inner;           // a ring's inner corners
  engine::Vector2 m_HalfSize{0.f};  // a box's half extent
  float m_Extent = 0.f;             // farthest covered point from the centre, unscaled
  /// The top triangles of a floor with holes, by cells of a grid over its square.
  struct TopGrid {
    engine::Vector2 min{0.f};
    float cell = 1.f;
    int n = 0;                             // cells a side
    std::vector<uint32_t> first;           // n * n + 1 offsets into triangles
    std::vector<uint32_t> triangles;       // indices into corners / 3
    std::vector<engine::Vector2> corners;  // three (x, z) per top triangle
  };
  static void BuildTopGrid(const engine::MeshData& mesh, TopGrid& g);
  bool InTopTriangles(float x, float z) const;
  TopGrid m_Grid;
  float m_Depth = 0.f;  // top (y = 0) to bottom; 0 for a single surface
  std::shared_ptr<const engine::MeshData> m_Mesh;
  /// What a floor is built into from its settings; floors with the same settings (the same
  /// stage loaded again) share one, and a few no floor uses any more are kept for a while.
  struct Built {
    std::string key;  // the settings, byte for byte
    Outline outline = Outline::None;
    RegularPolygon outer, inner;
    engine::Vector2 halfSize{0.f};
    TopGrid grid;
    float depth = 0.f;
    std::shared_ptr<const engine::MeshData> mesh;
    std::shared_ptr<const engine::Mesh> picture;
  };
  std::string BuildKey() const;
  std::shared_ptr<const Built> Build(std::string key) const;
  static std::shared_ptr<const Built> FindOrBuild(const StageFloor& floor);
  static std::vector<std::shared_ptr<const Built>>& Kept();
  std::shared_ptr<const Built> m_Built;
  engine::Ref<engine::Collider> m_Collider;  // a MeshCollider, or a CylinderCollider for a disc
  bool m_Cylinder = false;                   // which of the two m_Collider is
  bool m_Listed = false;
};
