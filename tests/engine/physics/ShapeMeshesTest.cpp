// Floor meshes: valid indices, faces pointing out, the right area, closed slabs, holes where
// they were asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/ShapeMeshes.h"

namespace physics_test {
namespace {

// The cross product is left unnormalised: its length is twice the triangle's area and its
// direction follows the winding. With a = (0,0,0), b = (0,0,1), c = (1,0,0) it gives (0,1,0), so
// that order faces up with area 0.5. A degenerate triangle gives a zero vector.
Vector3 FaceNormal(const MeshData& m, size_t t) {
  const Vector3& a = m.vertices[m.indices[3 * t]];
  const Vector3& b = m.vertices[m.indices[3 * t + 1]];
  const Vector3& c = m.vertices[m.indices[3 * t + 2]];
  return glm::cross(b - a, c - a);
}

float TopArea(const MeshData& m) {
  float area = 0.f;
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    Vector3 n = FaceNormal(m, t);
    // Downward faces and vertical walls have n.y <= 0 and drop out, so a slab counts its top
    // alone.
    if (n.y > 0.f) area += 0.5f * glm::length(n);
  }
  return area;
}

/// Closed: every directed edge is matched by its reverse exactly once.
bool IsClosed(const MeshData& m) {
  // Edges are keyed by vertex index, not by position, so two vertices at the same place still
  // leave an open seam. Triangle 0, 1, 2 adds 0 to 1, 1 to 2 and 2 to 0; a neighbour with matching
  // winding walks the shared edge as 1 to 0.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) ++edges[{m.indices[3 * t + k], m.indices[3 * t + (k + 1) % 3]}];
  }
  for (const auto& [e, n] : edges) {
    auto rev = edges.find({e.second, e.first});
    // A count of 2 means two triangles run along an edge in the same direction, from a flipped or
    // doubled face. A mesh without triangles has no edges to fail and passes.
    if (n != 1 || rev == edges.end() || rev->second != 1) return false;
  }
  return true;
}

/// Faces point away from the given centre (true for convex closed shapes).
bool FacesPointOut(const MeshData& m, const Vector3& centre) {
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    const Vector3& a = m.vertices[m.indices[3 * t]];
    const Vector3& b = m.vertices[m.indices[3 * t + 1]];
    const Vector3& c = m.vertices[m.indices[3 * t + 2]];
    if (glm::dot(FaceNormal(m, t), (a + b + c) / 3.f - centre) <= 0.f) return false;
  }
  return true;
}

TEST(ShapeMeshes, FlatShapesFaceUpWithTheirArea) {
  const float pi = math::kPi;
  struct Case {
    const char* name;
    MeshData mesh;
    float area;
  };
  // A regular n-gon of radius r has area n r^2 sin(2 pi / n) / 2.
  auto polygon = [&](float r, int n) { return 0.5f * static_cast<float>(n) * r * r * std::sin(2.f * pi / static_cast<float>(n)); };
  const Case cases[] = {
      {"disc", ShapeMeshes::Disc(2.f, 64), polygon(2.f, 64)},
      {"triangle disc", ShapeMeshes::Disc(1.f, 3), polygon(1.f, 3)},
      {"ring", ShapeMeshes::Ring(1.f, 3.f, 48), polygon(3.f, 48) - polygon(1.f, 48)},
      {"disc, no holes", ShapeMeshes::DiscWithHoles(2.f, {}, 64, 8), polygon(2.f, 64)},
      {"polar disc", ShapeMeshes::PolarDisc(13.05f, 64, 13), polygon(13.05f, 64)},
      {"polar disc, odd segments", ShapeMeshes::PolarDisc(3.f, 45, 3), polygon(3.f, 45)},
      {"polar disc, one ring", ShapeMeshes::PolarDisc(1.f, 6, 1), polygon(1.f, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.mesh.IsValid());
    for (size_t t = 0; t < c.mesh.triangleCount(); ++t) ASSERT_GT(FaceNormal(c.mesh, t).y, 0.f) << "triangle " << t;
    // The tolerance is tight enough to tell the polygon from the circle: for radius 2 and 64
    // segments the polygon has 12.546, the circle 12.566, and the allowed error is about 0.0013.
    EXPECT_NEAR(TopArea(c.mesh), c.area, c.area * 1e-4f);
    for (const Vector3& v : c.mesh.vertices) EXPECT_EQ(v.y, 0.f);
  }
}

TEST(ShapeMeshes, ThicknessAndBoxesMakeClosedOutwardSolids) {
  MeshData box = ShapeMeshes::Box({2.f, 1.f, 4.f});
  EXPECT_TRUE(box.IsValid());
  EXPECT_EQ(box.triangleCount(), 12u);
  EXPECT_TRUE(FacesPointOut(box, Vector3(0.f)));
  for (const Vector3& v : box.vertices) {
    EXPECT_FLOAT_EQ(std::fabs(v.x), 1.f);
    EXPECT_FLOAT_EQ(std::fabs(v.y), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(v.z), 2.f);
  }
  MeshData slab = ShapeMeshes::Disc(2.f, 32, 0.5f);
  EXPECT_TRUE(IsClosed(slab));
  // The slab hangs below y = 0, so half of its 0.5 thickness down is a point inside it. The ring
  // gets no such check, because its inner wall faces the middle.
  EXPECT_TRUE(FacesPointOut(slab, {0.f, -0.25f, 0.f}));
  MeshData ringSlab = ShapeMeshes::Ring(1.f, 2.f, 32, 0.3f);
  EXPECT_TRUE(IsClosed(ringSlab));
  MeshData polar = ShapeMeshes::PolarDisc(13.05f, 64, 13, 0.5f);
  EXPECT_TRUE(IsClosed(polar));
  EXPECT_TRUE(IsClosed(ShapeMeshes::PolarDisc(7.f, 96, 7, 0.5f)));
  MeshData holed = ShapeMeshes::DiscWithHoles(5.f, {{{2.f, 0.f}, 1.f}}, 64, 16, 0.2f);
  EXPECT_TRUE(IsClosed(holed));
  EXPECT_FALSE(IsClosed(ShapeMeshes::Disc(2.f, 32))) << "a flat disc has an open rim";
}

TEST(ShapeMeshes, PolarDiscKeepsTheRimAndFewTrianglesPerCorner) {
  // The rim is Disc's polygon; inside, no corner (the centre included) gathers a fan.
  for (int segments : {64, 96, 48}) {
    SCOPED_TRACE(segments);
    MeshData top = ShapeMeshes::PolarDisc(13.05f, segments, 13);
    MeshData fan = ShapeMeshes::Disc(13.05f, segments);
    std::set<std::pair<float, float>> rim, fanRim;
    // Vertex 0 is taken as the fan's centre and left out; the rest are its rim. The sets are
    // compared by exact float values, so both builders have to compute the rim alike.
    for (size_t i = 1; i < fan.vertices.size(); ++i) fanRim.insert({fan.vertices[i].x, fan.vertices[i].z});
    for (const Vector3& v : top.vertices) {
      if (std::fabs(std::hypot(v.x, v.z) - 13.05f) < 1e-3f) rim.insert({v.x, v.z});
    }
    EXPECT_EQ(rim, fanRim);
    std::map<uint32_t, int> uses;
    // Counts how many triangle corners use each vertex; a plain fan of 64 segments would score 64
    // at its centre, far over the limit of 8.
    for (uint32_t i : top.indices) ++uses[i];
    int most = 0;
    for (const auto& [v, n] : uses) most = std::max(most, n);
    EXPECT_LE(most, 8);
    for (const Vector3& v : top.vertices) EXPECT_GT(std::hypot(v.x, v.z), 0.5f) << "no corner at the centre";
  }
}

TEST(ShapeMeshes, NonsenseSizesGiveTheSmallestShapeAndALogLine) {
  LogCapture capture;
  MeshData d = ShapeMeshes::Disc(-1.f, 1);
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(d.triangleCount(), static_cast<size_t>(ShapeMeshes::kMinSegments));
  MeshData r = ShapeMeshes::Ring(2.f, 1.f, 8);
  EXPECT_TRUE(r.IsValid());
  EXPECT_GT(TopArea(r), 0.f);
  EXPECT_TRUE(ShapeMeshes::Box({0.f, std::nanf(""), 1.f}).IsValid());
  EXPECT_GE(capture.Count(LogLevel::Error), 4);
  MeshData bad;
  bad.vertices = {Vector3(0.f)};
  bad.indices = {0, 0, 1};
  EXPECT_FALSE(bad.IsValid());
}

class DiscWithHolesTest : public PhysicsFixture {};

TEST_F(DiscWithHolesTest, RaysFallThroughTheHolesAndHitEverywhereElse) {
  const std::vector<DiscHole> holes = {{{2.f, 0.f}, 1.f}, {{-2.f, -2.f}, 0.8f}};
  // 5 / 32 = 0.156, with the same 32 passed to DiscWithHoles. The probes keep two cells away from
  // a hole's edge: for radius 1 they land at 0.69 and 1.31.
  const float radius = 5.f, cell = radius / 32.f;
  GameObject* floor = Make("floor", Vector3(0.f), 9);
  floor->AddComponent<MeshCollider>()->mesh(ShapeMeshes::DiscWithHoles(radius, holes, 128, 32));
  auto hits = [&](float x, float z) {
    RaycastHit hit;
    // The ray starts at height 10 and is 20 long, so it passes the floor at y = 0 and a miss means
    // there is no surface. Its mask holds only bit 9, matching the 9 given to Make.
    return world.Raycast({x, 10.f, z}, {0.f, -1.f, 0.f}, 20.f, 1u << 9, hit, true);
  };
  for (const DiscHole& h : holes) {
    EXPECT_FALSE(hits(h.center.x, h.center.y));
    for (float a = 0.f; a < 6.28f; a += 0.5f) {
      float c = std::cos(a), s = std::sin(a);
      EXPECT_FALSE(hits(h.center.x + c * (h.radius - 2.f * cell), h.center.y + s * (h.radius - 2.f * cell)));
      EXPECT_TRUE(hits(h.center.x + c * (h.radius + 2.f * cell), h.center.y + s * (h.radius + 2.f * cell)));
    }
  }
  EXPECT_TRUE(hits(0.f, 0.f));
  EXPECT_TRUE(hits(0.f, 4.8f));
  EXPECT_FALSE(hits(0.f, 5.2f));
  // A hole's rim vertices sit on its circle.
  const MeshData& m = *floor->GetComponent<MeshCollider>()->mesh();
  int onRim = 0;
  for (const Vector3& v : m.vertices) {
    // Measured from the first hole, centre (2, 0) and radius 1. Vertices of the second hole are
    // farther off and pass the lower bound.
    float d = std::hypot(v.x - 2.f, v.z);
    EXPECT_GE(d, 1.f - 1e-4f);
    onRim += std::fabs(d - 1.f) < 1e-4f;
  }
  EXPECT_GT(onRim, 16);
}

}  // namespace
}  // namespace physics_test
