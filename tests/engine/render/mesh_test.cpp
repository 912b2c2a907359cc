// Procedural meshes: counts, consistent winding, unit normals, closed solids with the
// right volume, flat shapes with the right area and facing, and the built-in names.
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <map>
#include <tuple>

#include "engine/core/content.h"
#include "engine/render/primitives.h"
#include "tests/harness/harness.h"

namespace {

// Runs the procedural primitives through one table of expected counts, sizes and bounds, and
// checks their geometry triangle by triangle. A case's make function builds the mesh; its arrays
// are validated first, because the later loops index through them. The triangles are then summed
// to a volume or an area, and closed shapes also have their edges paired up after nearby positions
// are welded. Two further tests fetch the meshes by name from a content library and load one from
// JSON.
struct MeshCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  std::unique_ptr<engine::Mesh> (*make)();
  int vertices;
  int triangles;
  bool closed;
  float measure;     // volume of a closed solid, area of a flat shape
  float tolerance;   // relative: curved solids are inscribed polyhedra
  glm::vec3 facing;  // normal of a flat shape
  // The minimum corner is expected to be the negative of this, so a shape must be centred on the
  // origin.
  glm::vec3 boundsMax;
};

constexpr float kPi = glm::pi<float>();

// Round shapes repeat the seam column, so 24 slices take 25 vertices per row. The sphere has 16
// bands of 24 quads, but the two pole bands have one triangle per slice: 2 * 24 * 16 - 2 * 24 = 2
// * 24 * 15. A capsule's height includes its caps: height 2 with radius 0.5 leaves a straight part
// of length 1, and height 1 leaves none, which gives the sphere's counts.
const MeshCase kCases[] = {
    {"cube", [] { return engine::makeCube(); }, 24, 12, true, 1.0f, 1e-5f, {}, {0.5f, 0.5f, 0.5f}},
    {"sphere",
     [] { return engine::makeSphere(0.5f, 24, 16); },
     17 * 25,
     2 * 24 * 15,
     true,
     4.0f / 3.0f * kPi * 0.125f,
     0.03f,
     {},
     {0.5f, 0.5f, 0.5f}},
    {"cylinder",
     [] { return engine::makeCylinder(0.5f, 2.0f, 24); },
     2 * 25 + 2 * 26,
     4 * 24,
     true,
     kPi * 0.25f * 2.0f,
     0.02f,
     {},
     {0.5f, 1.0f, 0.5f}},
    {"capsule",
     [] { return engine::makeCapsule(0.5f, 2.0f, 24, 8); },
     18 * 25,
     2 * 24 * 16,
     true,
     kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f,
     0.03f,
     {},
     {0.5f, 1.0f, 0.5f}},
    {"round capsule",
     [] { return engine::makeCapsule(0.5f, 1.0f, 24, 8); },
     17 * 25,
     2 * 24 * 15,
     true,
     4.0f / 3.0f * kPi * 0.125f,
     0.03f,
     {},
     {0.5f, 0.5f, 0.5f}},
    {"cone",
     [] { return engine::makeCone(0.5f, 1.0f, 24); },
     2 * 25 + 26,
     2 * 24,
     true,
     kPi * 0.25f / 3.0f,
     0.02f,
     {},
     {0.5f, 0.5f, 0.5f}},
    {"quad", [] { return engine::makeQuad(); }, 4, 2, false, 1.0f, 1e-5f, {0, 0, -1}, {0.5f, 0.5f, 0}},
    {"plane", [] { return engine::makePlane(10.0f, 10); }, 121, 200, false, 100.0f, 1e-4f, {0, 1, 0}, {5, 0, 5}},
    {"ring",
     [] { return engine::makeRing(0.4f, 0.5f, 48); },
     98,
     96,
     false,
     kPi*(0.25f - 0.16f),
     0.01f,
     {0, 1, 0},
     {0.5f, 0, 0.5f}},
};

glm::vec3 corner(const engine::Mesh& m, int triangle, int k) { return m.positions[m.indices[3 * triangle + k]]; }

// Positions welded to a grid, so seams and poles that repeat a position count as one point.
std::tuple<long, long, long> weld(glm::vec3 p) {
  // Grid steps are 0.0001. Rounding to the nearest step lets 0.49999 and 0.5 both become 5000,
  // where truncation would split them.
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(MeshTest, PrimitivesAreWellFormed) {
  for (const MeshCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto mesh = c.make();
    const engine::Mesh& m = *mesh;
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    // These checks are fatal because the code below indexes positions and normals through the
    // index list without bounds checks.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (glm::vec3 n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    for (glm::vec2 uv : m.uvs) EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    EXPECT_LT(glm::length(m.boundsMax() - c.boundsMax), 1e-5f);
    EXPECT_LT(glm::length(m.boundsMin() + c.boundsMax), 1e-5f);

    float measure = 0.0f;
    for (int t = 0; t < m.triangleCount(); ++t) {
      const glm::vec3 a = corner(m, t, 0), b = corner(m, t, 1), cc = corner(m, t, 2);
      // The cross product points to the side the triangle faces, and its length is twice the area,
      // hence the factor 0.5 for flat shapes.
      const glm::vec3 face = glm::cross(b - a, cc - a);
      ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t;
      // Only the sign of the dot product matters, so the sum needs no normalising. Smooth normals
      // may lean away from the face as long as they stay on its side.
      const glm::vec3 normals =
          m.normals[m.indices[3 * t]] + m.normals[m.indices[3 * t + 1]] + m.normals[m.indices[3 * t + 2]];
      EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t << " winds against its normals";
      if (c.closed)
        measure += glm::dot(a, glm::cross(b, cc)) / 6.0f;  // signed volume of the tetrahedron with the origin
      else
        measure += 0.5f * glm::length(face);
    }
    // The tolerance scales with the expected size: the sphere's volume is about 0.524, so 0.03
    // allows an error of about 0.016.
    EXPECT_NEAR(measure, c.measure, c.measure * c.tolerance);

    // Flat shapes have open borders, so the edge pairing below would fail for them; their normals
    // are compared with the facing instead.
    if (!c.closed) {
      for (glm::vec3 n : m.normals) EXPECT_NEAR(glm::dot(n, c.facing), 1.0f, 1e-5f);
      continue;
    }
    // Closed: every directed edge is matched by exactly one edge running the other way.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    // The third corner wraps back to the first, giving the edges 0-1, 1-2 and 2-0 in winding
    // order.
    for (int t = 0; t < m.triangleCount(); ++t)
      for (int k = 0; k < 3; ++k) ++edges[{weld(corner(m, t, k)), weld(corner(m, t, (k + 1) % 3))}];
    for (const auto& [edge, count] : edges) {
      // A count of 2 would mean two triangles run along the edge in the same direction, as with a
      // duplicated or flipped neighbour.
      ASSERT_EQ(count, 1);
      auto reverse = edges.find({edge.second, edge.first});
      ASSERT_NE(reverse, edges.end());
      ASSERT_EQ(reverse->second, 1);
    }
  }
}

TEST(MeshTest, BuiltinMeshesAreReferencedByName) {
  testing_support::TempDir dir;
  engine::ContentLibrary library(dir.path());
  engine::registerBuiltinMeshes(library);
  for (const char* name : {"mesh/cube", "mesh/sphere", "mesh/cylinder", "mesh/capsule", "mesh/cone", "mesh/quad",
                           "mesh/plane", "mesh/ring"}) {
    // The cast gives null both for a null result and for an object that is not a Mesh, so one
    // check covers both.
    auto* mesh = dynamic_cast<engine::Mesh*>(library.builtin(name));
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_GT(mesh->triangleCount(), 0) << name;
  }
}

TEST(MeshTest, ContentDefinedMeshGetsBounds) {
  testing_support::TempDir dir;
  dir.write("meshes/tri.json", R"({"type": "Mesh", "positions": [[0, 0, 0], [0, 2, 0], [3, 0, -1]],
      "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1]], "uvs": [[0, 0], [0, 1], [1, 0]], "indices": [0, 1, 2]})");
  engine::ContentLibrary library(dir.path());
  auto* mesh = library.loadAs<engine::Mesh>("meshes/tri.json");
  EXPECT_EQ(mesh->triangleCount(), 1);
  // The JSON gives no bounds, so they must come from the positions: x spans 0 to 3, y 0 to 2 and z
  // -1 to 0.
  EXPECT_EQ(mesh->boundsMin(), glm::vec3(0, 0, -1));
  EXPECT_EQ(mesh->boundsMax(), glm::vec3(3, 2, 0));
}

}  // namespace
