/*
 * Builds each primitive by feeding vertices and triangles to a MeshBuilder, which owns the mesh
 * until finish() hands it over. The round solids describe a profile that lathe() turns about Y,
 * with discs as caps for the cylinder and cone; the other shapes place their vertices directly.
 * Winding is settled in triangle() from the vertex normals, so vertices must be added before the
 * triangles that use them, and callers may list corners in either order. Segment, ring and
 * subdivision counts that are too small are raised to a minimum.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <glm/exponential.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <string>

#include "engine/core/content.h"

namespace engine {
namespace {

// Good for one mesh: finish() moves it out, so no other method may be called afterwards.
class MeshBuilder {
 public:
  MeshBuilder() : mesh_(std::make_unique<Mesh>()) {}

  // Returns the new vertex's index for use in triangle(). The normal may have any length except
  // zero, since it is normalized here.
  std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    mesh_->positions.push_back(p);
    mesh_->normals.push_back(glm::normalize(n));
    mesh_->uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh_->positions.size() - 1);
  }

  // Adds a triangle wound so that its front faces the way its vertex normals point.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& p = mesh_->positions;
    const auto& n = mesh_->normals;
    // The cross product shows which way the corner order faces; if that is against the summed
    // normals, swapping b and c reverses it. For corners (0,0,0), (1,0,0), (0,0,1) with normals
    // +Y, the product is (0,-1,0), so they are swapped.
    const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
  }

  // A flat disc at height y facing straight up (+1) or down (-1).
  void disc(float radius, float y, float facing, int segments) {
    const glm::vec3 normal(0.0f, facing, 0.0f);
    const std::uint32_t centre = vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const std::uint32_t first = centre + 1;
    // The rim gets segments + 1 vertices, the last at the position of the first, so the fan below
    // can use first + j + 1 without wrapping round.
    for (int j = 0; j <= segments; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
      const glm::vec2 dir(std::cos(phi), std::sin(phi));
      vertex({radius * dir.x, y, radius * dir.y}, normal, 0.5f + 0.5f * dir);
    }
    for (int j = 0; j < segments; ++j) triangle(centre, first + j, first + j + 1);
  }

  // One row of a surface of revolution about Y: a radius, a height, the outward normal in
  // the (radial, up) plane and the v texture coordinate. A pole row has radius 0.
  struct ProfileRow {
    float radius;
    float y;
    glm::vec2 normal;
    float v;
    bool pole = false;
  };

  // Sweeps the rows around Y, `segments` times, and joins neighbouring rows. Next to a pole
  // each cell is one triangle, so no triangle is degenerate.
  void lathe(const std::vector<ProfileRow>& rows, int segments) {
    const std::uint32_t base = static_cast<std::uint32_t>(mesh_->positions.size());
    // Each row has one vertex more than it has segments. The last lies where the first does but
    // has u = 1 instead of 0; sharing one vertex would squeeze the whole texture backwards into
    // the final cell.
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (const ProfileRow& row : rows)
      for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        const float phi = glm::two_pi<float>() * u;
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        // A pole row keeps one vertex per column although all lie at one point, so each column has
        // its own u and, on a cone, its own normal. Forcing 0 also removes the rounding error of
        // sin(pi).
        const float radius = row.pole ? 0.0f : row.radius;
        vertex({radius * c, row.y, radius * s}, {row.normal.x * c, row.normal.y, row.normal.x * s}, {u, row.v});
      }
    for (std::uint32_t k = 0; k + 1 < rows.size(); ++k)
      for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        // a and b are neighbours in row k, c and d the matching pair in row k + 1. With 24
        // segments the stride is 25, so from base 0 the cell k = 1, j = 2 has a = 27, b = 28, c =
        // 52 and d = 53.
        const std::uint32_t a = base + k * stride + j;
        const std::uint32_t b = a + 1;
        const std::uint32_t c = a + stride;
        const std::uint32_t d = c + 1;
        // At a pole in row k, a and b coincide; at one in row k + 1, c and d do. The triangle kept
        // in each case uses just one of the coinciding pair.
        if (rows[k].pole) {
          triangle(a, c, d);
        } else if (rows[k + 1].pole) {
          triangle(a, b, c);
        } else {
          triangle(a, b, c);
          triangle(b, d, c);
        }
      }
  }

  std::unique_ptr<Mesh> finish(const char* name) {
    mesh_->setName(name);
    mesh_->markChanged();
    return std::move(mesh_);
  }

 private:
  std::unique_ptr<Mesh> mesh_;
};

int atLeast(int value, int minimum) { return std::max(value, minimum); }

}  // namespace

std::unique_ptr<Mesh> makeCube(float size) {
  MeshBuilder b;
  const float h = 0.5f * size;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      const glm::vec3 n = sign * axes[axis];
      // The other two axes, taken in cyclic order, span the face: for axis 1 (Y), u is Z and v is
      // X. On the negative side the same corner order faces inward, and triangle() turns it round.
      const glm::vec3 u = axes[(axis + 1) % 3];
      const glm::vec3 v = axes[(axis + 2) % 3];
      const std::uint32_t first = b.vertex(h * (n - u - v), n, {0, 0});
      b.vertex(h * (n + u - v), n, {1, 0});
      b.vertex(h * (n - u + v), n, {0, 1});
      b.vertex(h * (n + u + v), n, {1, 1});
      b.triangle(first, first + 1, first + 2);
      b.triangle(first + 1, first + 3, first + 2);
    }
  return b.finish("cube");
}

std::unique_ptr<Mesh> makeSphere(float radius, int segments, int rings) {
  segments = atLeast(segments, 3);
  rings = atLeast(rings, 2);
  std::vector<MeshBuilder::ProfileRow> rows;
  for (int i = 0; i <= rings; ++i) {
    // theta runs from 0 at the top pole to pi at the bottom while v falls from 1 to 0. With 16
    // rings, row 8 is the equator, with normal (1, 0) and v = 0.5.
    const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    const glm::vec2 n(std::sin(theta), std::cos(theta));
    rows.push_back({radius * n.x, radius * n.y, n, 1.0f - static_cast<float>(i) / static_cast<float>(rings),
                    i == 0 || i == rings});
  }
  MeshBuilder b;
  b.lathe(rows, segments);
  return b.finish("sphere");
}

std::unique_ptr<Mesh> makeCylinder(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  const float h = 0.5f * height;
  MeshBuilder b;
  // The side and the caps have separate vertices along the rim, because their normals differ
  // there; sharing them would shade the edge as if it were rounded.
  b.lathe({{radius, h, {1, 0}, 1.0f}, {radius, -h, {1, 0}, 0.0f}}, segments);
  b.disc(radius, h, 1.0f, segments);
  b.disc(radius, -h, -1.0f, segments);
  return b.finish("cylinder");
}

std::unique_ptr<Mesh> makeCapsule(float radius, float height, int segments, int hemisphereRings) {
  segments = atLeast(segments, 3);
  hemisphereRings = atLeast(hemisphereRings, 1);
  // Keeps the hemispheres from overlapping: radius 0.5 with height 0.6 is raised to height 1,
  // which puts both centres at 0.
  height = std::max(height, 2.0f * radius);
  const float centre = 0.5f * height - radius;  // height of each hemisphere's centre
  std::vector<MeshBuilder::ProfileRow> rows;
  auto addHemisphere = [&](float centreY, float fromTheta, bool skipFirst) {
    for (int i = skipFirst ? 1 : 0; i <= hemisphereRings; ++i) {
      const float theta =
          fromTheta + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(hemisphereRings);
      const glm::vec2 n(std::sin(theta), std::cos(theta));
      const float y = centreY + radius * n.y;
      // The upper half starts at its pole and the lower half ends at its own.
      const bool pole = (fromTheta == 0.0f && i == 0) || (fromTheta > 0.0f && i == hemisphereRings);
      // v follows height rather than angle, from 0 at the bottom to 1 at the top, so the texture
      // is not stretched differently along the straight part.
      rows.push_back({radius * n.x, y, n, (y + 0.5f * height) / height, pole});
    }
  };
  // The upper half ends and the lower half begins with an equator row. Being neighbours in the
  // list, these two are joined by lathe() into the straight side.
  addHemisphere(centre, 0.0f, false);
  // With no straight part the two equator rows would coincide: share one.
  addHemisphere(-centre, glm::half_pi<float>(), centre <= 0.0f);
  MeshBuilder b;
  b.lathe(rows, segments);
  return b.finish("capsule");
}

std::unique_ptr<Mesh> makeCone(float radius, float height, int segments) {
  segments = atLeast(segments, 3);
  const float h = 0.5f * height;
  // The side goes out by radius while it drops by height, so (height, radius) is perpendicular to
  // it. Radius 0.5 and height 1 give about (0.894, 0.447).
  const glm::vec2 slope = glm::normalize(glm::vec2(height, radius));
  MeshBuilder b;
  b.lathe({{0.0f, h, slope, 1.0f, true}, {radius, -h, slope, 0.0f}}, segments);
  b.disc(radius, -h, -1.0f, segments);
  return b.finish("cone");
}

std::unique_ptr<Mesh> makeQuad(float size) {
  MeshBuilder b;
  const float h = 0.5f * size;
  const glm::vec3 n(0, 0, -1);
  const std::uint32_t first = b.vertex({-h, -h, 0}, n, {0, 0});
  b.vertex({h, -h, 0}, n, {1, 0});
  b.vertex({-h, h, 0}, n, {0, 1});
  b.vertex({h, h, 0}, n, {1, 1});
  // As listed, the corners face +Z; the -Z normals make triangle() swap them.
  b.triangle(first, first + 1, first + 2);
  b.triangle(first + 1, first + 3, first + 2);
  return b.finish("quad");
}

std::unique_ptr<Mesh> makePlane(float size, int subdivisions) {
  subdivisions = atLeast(subdivisions, 1);
  MeshBuilder b;
  const glm::vec3 n(0, 1, 0);
  // A row has one vertex more than it has cells: 10 subdivisions give 11 per row and 121 in all.
  const std::uint32_t stride = static_cast<std::uint32_t>(subdivisions + 1);
  for (int i = 0; i <= subdivisions; ++i)
    for (int j = 0; j <= subdivisions; ++j) {
      const glm::vec2 uv(static_cast<float>(j) / static_cast<float>(subdivisions),
                         static_cast<float>(i) / static_cast<float>(subdivisions));
      b.vertex({(uv.x - 0.5f) * size, 0.0f, (uv.y - 0.5f) * size}, n, uv);
    }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(subdivisions); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(subdivisions); ++j) {
      const std::uint32_t a = i * stride + j;
      b.triangle(a, a + 1, a + stride);
      b.triangle(a + 1, a + stride + 1, a + stride);
    }
  return b.finish("plane");
}

std::unique_ptr<Mesh> makeRing(float innerRadius, float outerRadius, int segments) {
  segments = atLeast(segments, 3);
  MeshBuilder b;
  const glm::vec3 n(0, 1, 0);
  for (int j = 0; j <= segments; ++j) {
    const float u = static_cast<float>(j) / static_cast<float>(segments);
    const float phi = glm::two_pi<float>() * u;
    const glm::vec3 dir(std::cos(phi), 0.0f, std::sin(phi));
    b.vertex(innerRadius * dir, n, {u, 0.0f});
    b.vertex(outerRadius * dir, n, {u, 1.0f});
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    // Vertices were added in inner, outer pairs, so pair j starts at 2 * j: the cell j = 3 joins 6
    // and 7 to 8 and 9.
    const std::uint32_t a = 2 * j;
    b.triangle(a, a + 1, a + 2);
    b.triangle(a + 1, a + 3, a + 2);
  }
  return b.finish("ring");
}

void registerBuiltinMeshes(ContentLibrary& library) {
  library.addBuiltin("mesh/cube", makeCube());
  library.addBuiltin("mesh/sphere", makeSphere());
  library.addBuiltin("mesh/cylinder", makeCylinder());
  library.addBuiltin("mesh/capsule", makeCapsule());
  library.addBuiltin("mesh/cone", makeCone());
  library.addBuiltin("mesh/quad", makeQuad());
  library.addBuiltin("mesh/plane", makePlane());
  library.addBuiltin("mesh/ring", makeRing());
}

}  // namespace engine
