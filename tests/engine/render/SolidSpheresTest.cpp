/*
 * Pins down when a triangle counts as hidden: one added solid of the asked kind, other than the
 * excepted one, must hold all three corners. The first test measures the ball that fits inside a
 * mesh's faces. The second places meshes by matrix with Add and puts triangles to Hides, which
 * takes the index Add returned as the solid to leave out.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Meshes.h"
#include "engine/render/SolidSpheres.h"

using namespace engine;

namespace {

TEST(SolidSpheres, InnerRadiusIsTheNearestFacePlane) {
  EXPECT_NEAR(SolidSpheres::InnerRadius(Meshes::Box({1, 1, 1})), 0.5f, 1e-5f);
  // The smallest side decides: half of 1 is 0.5, however long the other two are.
  EXPECT_NEAR(SolidSpheres::InnerRadius(Meshes::Box({2, 1, 4})), 0.5f, 1e-5f);
  // A sphere of few segments is a polyhedron well inside the round one.
  float fine = SolidSpheres::InnerRadius(Meshes::Sphere(0.5f, 24, 16));
  float coarse = SolidSpheres::InnerRadius(Meshes::Sphere(0.5f, 6, 4));
  EXPECT_GT(fine, 0.48f);
  EXPECT_LT(fine, 0.5f);
  EXPECT_LT(coarse, 0.45f);
  EXPECT_GT(coarse, 0.3f);
  // An empty mesh has no faces to measure, and Add below turns it away with -1.
  EXPECT_EQ(SolidSpheres::InnerRadius(Mesh()), 0.f);
}

TEST(SolidSpheres, HidesOnlyTrianglesWhollyInsideAnotherSolidOfTheSameKind) {
  const Mesh round = Meshes::Sphere(0.5f, 24, 16), coarse = Meshes::Sphere(0.5f, 6, 4);
  const Matrix4 id(1.f);
  const Matrix4 stretched = glm::translate(id, {10, 0, 0}) * glm::scale(id, {2, 1, 1});
  struct Case {
    const char* what;
    const Mesh* mesh;
    Matrix4 place;
    Vector3 a, b, c;
    // `except` is the index of a solid to ignore, -1 for none. The solids here are added without a
    // kind, which matches 0 and not 3.
    int except, kind;
    bool hidden;
  };
  // Distances are judged in the mesh's own space. Under `stretched`, x = 10.9 lies 0.9 from the
  // centre, and halving that gives 0.45, inside the fine sphere's ball of more than 0.48; y is not
  // scaled, so 0.6 stays outside.
  const Case cases[] = {
      {"small, at the centre", &round, id, {0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, -1, 0, true},
      {"near the surface, all inside", &round, id, {0.45f, 0, 0}, {0, 0.45f, 0}, {0, 0, 0.45f}, -1, 0, true},
      {"one corner outside", &round, id, {0, 0, 0}, {0.6f, 0, 0}, {0, 0.1f, 0}, -1, 0, false},
      {"a corner on the surface", &round, id, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.1f, 0}, -1, 0, false},
      {"inside the round sphere, outside the coarse one's faces", &coarse, id, {0.47f, 0, 0}, {0, 0, 0}, {0, 0.1f, 0}, -1, 0, false},
      {"inside the coarse one's ball", &coarse, id, {0.28f, 0, 0}, {0, 0, 0}, {0, 0.1f, 0}, -1, 0, true},
      {"stretched: inside along its long axis", &round, stretched, {10.9f, 0, 0}, {10, 0, 0}, {10, 0.1f, 0}, -1, 0, true},
      {"stretched: outside across it", &round, stretched, {10, 0.6f, 0}, {10, 0, 0}, {10.1f, 0, 0}, -1, 0, false},
      {"not by its own solid", &round, id, {0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, 0, 0, false},
      {"not by a solid of another kind", &round, id, {0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, -1, 3, false},
  };
  for (const Case& c : cases) {
    SolidSpheres solids;
    ASSERT_EQ(solids.Add(*c.mesh, c.place), 0) << c.what;
    EXPECT_EQ(solids.Hides(c.a, c.b, c.c, c.except, c.kind), c.hidden) << c.what;
  }

  // Of two solids, either hides; a flattened or empty one is refused.
  SolidSpheres two;
  EXPECT_EQ(two.Add(round, glm::translate(id, {5, 0, 0})), 0);
  EXPECT_EQ(two.Add(round, id), 1);
  // A zero scale on y flattens the solid, leaving no volume to hide anything in.
  EXPECT_EQ(two.Add(round, glm::scale(id, {1, 0, 1})), -1);
  EXPECT_EQ(two.Add(Mesh(), id), -1);
  // Excepting solid 1 leaves only the one at x = 5 to answer; the next line does the reverse.
  EXPECT_TRUE(two.Hides({5, 0, 0}, {5.1f, 0, 0}, {5, 0.1f, 0}, 1));
  EXPECT_TRUE(two.Hides({0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, 0));
  EXPECT_FALSE(two.Hides({0, 0, 0}, {5, 0, 0}, {0, 0.1f, 0}) ) << "each corner in a solid, not all in one";
}

}  // namespace
