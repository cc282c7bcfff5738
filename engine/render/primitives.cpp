/*
 * Builds the basic shapes as vertex grids and triangle fans. Each shape checks its sizes, raises
 * its segment counts to a workable minimum, adds vertices with their normals and then joins them
 * by index. All triangles pass through AddTriangle(), which reads the vertex normals to choose the
 * winding, so the vertices and normals must be in place before a grid or fan is joined. Curved
 * shapes repeat their first column at the end of the turn, so that the texture coordinate can
 * reach 1 there instead of running back to 0.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine_error.h"

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

// The negated comparison also catches NaN, and the second test rejects infinity.
void CheckPositive(float value, const char* what) {
  if (!(value > 0) || !std::isfinite(value))
    throw EngineError(std::string("primitive ") + what + " must be positive, got " + std::to_string(value));
}

// Writes all four vertex arrays together, which keeps them the same length, and returns the new
// vertex's index for the caller to join.
std::uint32_t AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(glm::vec4(1));
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds a triangle wound outward (against the vertex normals); drops triangles whose corners
// coincide (poles, fully rounded boxes) so no zero-area slivers reach the GPU.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  const float scale = glm::length(m.positions[b] - m.positions[a]) + glm::length(m.positions[c] - m.positions[a]);
  // The cross product grows with the square of the size, so the limit does too and tiny shapes
  // keep their triangles: two unit edges at a right angle give 1 against a limit of 4e-7.
  if (glm::length(n) <= 1e-7f * scale * scale) return;
  const glm::vec3 outward = m.normals[a] + m.normals[b] + m.normals[c];
  // The sum of the corner normals stands for the outward side; when the face points the other way,
  // swapping two corners reverses it.
  if (glm::dot(n, outward) >= 0) {
    m.indices.insert(m.indices.end(), {a, b, c});
  } else {
    m.indices.insert(m.indices.end(), {a, c, b});
  }
}

// A quad from the grid corners (row r, column c) of a (rows+1) x (cols+1) vertex block.
void AddGrid(Mesh& m, std::uint32_t first, int rows, int cols) {
  // One more vertex than cells per row. With 2 columns the stride is 3, so the cell at row 1,
  // column 0 has corners 3, 4, 6 and 7.
  const auto stride = static_cast<std::uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const std::uint32_t i00 = first + r * stride + c, i01 = i00 + 1, i10 = i00 + stride, i11 = i10 + 1;
      AddTriangle(m, i00, i10, i11);
      AddTriangle(m, i00, i11, i01);
    }
  }
}

// Face frames of a box: normal, then the two in-plane axes.
struct Face {
  glm::vec3 n, u, v;
};
// In every row v x u equals n, so the quads AddGrid() makes from these axes already wind outward.
// On the four side faces v points up.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

float Dot(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a, b); }

}  // namespace

Mesh Primitives::Box(const glm::vec3& size) {
  CheckPositive(size.x, "box width");
  CheckPositive(size.y, "box height");
  CheckPositive(size.z, "box depth");
  Mesh m;
  const glm::vec3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    // The absolute value gives the half size along the axis, and f.n alone supplies the sign: with
    // h = (1, 2, 3) the -X face is centred at (-1, 0, 0).
    const glm::vec3 center = f.n * glm::abs(Dot(f.n, h));
    const glm::vec3 du = f.u * glm::abs(Dot(f.u, h)), dv = f.v * glm::abs(Dot(f.v, h));
    // The corners go in with u changing fastest, the order AddGrid() expects for a block of 2 by 2
    // vertices. Faces share no vertices, which keeps the box's edges hard.
    const std::uint32_t first = AddVertex(m, center - du - dv, f.n, {0, 0});
    AddVertex(m, center + du - dv, f.n, {1, 0});
    AddVertex(m, center - du + dv, f.n, {0, 1});
    AddVertex(m, center + du + dv, f.n, {1, 1});
    AddGrid(m, first, 1, 1);
  }
  return m;
}

Mesh Primitives::RoundedBox(const glm::vec3& size, float radius, int segments) {
  CheckPositive(size.x, "rounded box width");
  CheckPositive(size.y, "rounded box height");
  CheckPositive(size.z, "rounded box depth");
  const glm::vec3 h = size * 0.5f;
  // At the largest radius the inner box has no thickness along the smallest side; the flat strips
  // there collapse, and AddTriangle() drops them.
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  if (radius <= 0) return Box(size);
  segments = std::max(segments, 1);
  const glm::vec3 inner = h - glm::vec3(radius);

  // Coordinates along one face axis of half-extent `e`: the rounded band at each end, spaced
  // so that the normals turn by equal angles (each face covers 45 degrees of an edge arc).
  auto axis = [&](float e, float innerE) {
    std::vector<float> out;
    // With innerE 0.4, radius 0.1 and one segment, the two loops give -0.5, -0.4, 0.4 and 0.5: two
    // rounded bands with the flat part between them.
    for (int k = 0; k <= segments; ++k)
      out.push_back(-innerE - radius * std::tan(kPi / 4 * (1 - float(k) / segments)));
    for (int k = 0; k <= segments; ++k) out.push_back(innerE + radius * std::tan(kPi / 4 * float(k) / segments));
    return out;
  };

  Mesh m;
  for (const Face& f : kFaces) {
    const float eu = glm::abs(Dot(f.u, h)), ev = glm::abs(Dot(f.v, h));
    const float iu = glm::abs(Dot(f.u, inner)), iv = glm::abs(Dot(f.v, inner)), in = glm::abs(Dot(f.n, inner));
    const std::vector<float> us = axis(eu, iu), vs = axis(ev, iv);
    // Each face has its own vertices. Those along a shared edge repeat the neighbour's positions
    // and normals, so the seam shades smoothly while each face keeps its own UVs.
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (float v : vs) {
      for (float u : us) {
        // The point on a box of half-extents inner + radius along the face normal, pushed
        // out from the inner box by `radius`.
        const glm::vec3 p = f.n * (in + radius) + f.u * u + f.v * v;
        // The nearest point of the inner box. p lies at least the radius away from it along the
        // face normal, so the normalize below never gets a zero vector.
        const glm::vec3 core = glm::clamp(p, -inner, inner);
        const glm::vec3 n = glm::normalize(p - core);
        // Taken from the flat grid position before rounding, so the texture spans the whole face;
        // the clamp below only absorbs float error at the ends.
        const glm::vec2 uv((u + eu) / (2 * eu), (v + ev) / (2 * ev));
        AddVertex(m, core + n * radius, n, glm::clamp(uv, 0.0f, 1.0f));
      }
    }
    AddGrid(m, first, static_cast<int>(vs.size()) - 1, static_cast<int>(us.size()) - 1);
  }
  return m;
}

// Rows run from the top pole (theta 0) to the bottom one (theta pi). With 3 segments and 2 rings
// there are 3 rows of 4 vertices, the fourth closing the turn.
Mesh Primitives::Sphere(float radius, int segments, int rings) {
  CheckPositive(radius, "sphere radius");
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Mesh m;
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * s / segments;
      const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      AddVertex(m, n * radius, n, {float(s) / segments, 1 - float(r) / rings});
    }
  }
  AddGrid(m, 0, rings, segments);
  return m;
}

// The side and the caps have separate vertices at the rim, because the side needs normals pointing
// sideways and the caps need them along Y; sharing them would blur the edge.
Mesh Primitives::Cylinder(float radius, float height, int segments) {
  CheckPositive(radius, "cylinder radius");
  CheckPositive(height, "cylinder height");
  segments = std::max(segments, 3);
  Mesh m;
  const float hy = height * 0.5f;
  for (int row = 0; row < 2; ++row) {
    const float y = row == 0 ? -hy : hy;
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * s / segments;
      const glm::vec3 n(std::cos(phi), 0, std::sin(phi));
      AddVertex(m, n * radius + glm::vec3(0, y, 0), n, {float(s) / segments, float(row)});
    }
  }
  AddGrid(m, 0, 1, segments);
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? -hy : hy;
    const glm::vec3 n(0, cap == 0 ? -1 : 1, 0);
    const std::uint32_t center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int s = 0; s < segments; ++s) {
      const float phi = 2 * kPi * s / segments;
      const glm::vec2 d(std::cos(phi), std::sin(phi));
      AddVertex(m, {d.x * radius, y, d.y * radius}, n, glm::vec2(0.5f) + d * 0.5f);
    }
    // The remainder closes the fan: with 3 segments the last triangle joins the centre to rim
    // vertices 2 and 0. Cap UVs do not wrap around, so no repeated rim vertex is needed.
    for (int s = 0; s < segments; ++s) AddTriangle(m, center, first + s, first + (s + 1) % segments);
  }
  return m;
}

Mesh Primitives::Capsule(float radius, float height, int segments, int rings) {
  CheckPositive(radius, "capsule radius");
  CheckPositive(height, "capsule height");
  segments = std::max(segments, 3);
  // Each hemisphere takes half the rings, rounded down, but at least one.
  const int half = std::max(rings / 2, 1);
  // A height below the diameter is raised to it, which leaves a body of zero length and so a
  // sphere.
  height = std::max(height, 2 * radius);
  const float body = height * 0.5f - radius;
  Mesh m;
  int rows = 0;
  // Rows from the top pole to the equator (shifted up), then the equator again (shifted
  // down) to the bottom pole; the two equator rows bound the straight body.
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int r = 0; r <= half; ++r) {
      // The first hemisphere covers theta 0 to pi/2 and the second pi/2 to pi. With radius 0.5 and
      // height 2 the equator rows sit at y = 0.5 and -0.5, and the poles at 1 and -1.
      const float theta = kPi * 0.5f * (hemi == 0 ? float(r) / half : 1 + float(r) / half);
      const float y0 = hemi == 0 ? body : -body;
      for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * s / segments;
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        const glm::vec3 p = n * radius + glm::vec3(0, y0, 0);
        // v follows the real height, so the texture runs evenly along Y over caps and body: y =
        // 0.5 on a capsule of height 2 gives 0.75.
        AddVertex(m, p, n, {float(s) / segments, p.y / height + 0.5f});
      }
      ++rows;
    }
  }
  // The band between the two equator rows is the straight body, so one grid covers the whole
  // capsule.
  AddGrid(m, 0, rows - 1, segments);
  return m;
}

Mesh Primitives::Cone(float radius, float height, int segments) {
  CheckPositive(radius, "cone radius");
  CheckPositive(height, "cone height");
  segments = std::max(segments, 3);
  Mesh m;
  const float hy = height * 0.5f;
  // Side: one apex vertex per segment so each wedge gets its own normal at the tip.
  for (int s = 0; s < segments; ++s) {
    const float phi0 = 2 * kPi * s / segments, phi1 = 2 * kPi * (s + 1) / segments, mid = (phi0 + phi1) / 2;
    // Perpendicular to the slope: the line from rim to apex runs (-radius, height) in the outward
    // and up directions, and its dot product with (height, radius) is zero.
    auto sideNormal = [&](float phi) {
      return glm::normalize(glm::vec3(height * std::cos(phi), radius, height * std::sin(phi)));
    };
    const std::uint32_t a = AddVertex(m, {radius * std::cos(phi0), -hy, radius * std::sin(phi0)}, sideNormal(phi0),
                                      {float(s) / segments, 0});
    const std::uint32_t b = AddVertex(m, {radius * std::cos(phi1), -hy, radius * std::sin(phi1)}, sideNormal(phi1),
                                      {float(s + 1) / segments, 0});
    const std::uint32_t apex = AddVertex(m, {0, hy, 0}, sideNormal(mid), {(s + 0.5f) / segments, 1});
    AddTriangle(m, a, b, apex);
  }
  const glm::vec3 down(0, -1, 0);
  const std::uint32_t center = AddVertex(m, {0, -hy, 0}, down, {0.5f, 0.5f});
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  for (int s = 0; s < segments; ++s) {
    const float phi = 2 * kPi * s / segments;
    const glm::vec2 d(std::cos(phi), std::sin(phi));
    AddVertex(m, {d.x * radius, -hy, d.y * radius}, down, glm::vec2(0.5f) + d * 0.5f);
  }
  for (int s = 0; s < segments; ++s) AddTriangle(m, center, first + s, first + (s + 1) % segments);
  return m;
}

// Centred by subtracting 0.5 from each UV: a width of 4 runs from x = -2 at u = 0 to x = 2 at u =
// 1.
Mesh Primitives::Plane(float width, float depth, int segmentsX, int segmentsZ) {
  CheckPositive(width, "plane width");
  CheckPositive(depth, "plane depth");
  segmentsX = std::max(segmentsX, 1);
  segmentsZ = std::max(segmentsZ, 1);
  Mesh m;
  for (int z = 0; z <= segmentsZ; ++z) {
    for (int x = 0; x <= segmentsX; ++x) {
      const glm::vec2 uv(float(x) / segmentsX, float(z) / segmentsZ);
      AddVertex(m, {(uv.x - 0.5f) * width, 0, (uv.y - 0.5f) * depth}, {0, 1, 0}, uv);
    }
  }
  AddGrid(m, 0, segmentsZ, segmentsX);
  return m;
}

Mesh Primitives::Disc(float radius, int segments) {
  CheckPositive(radius, "disc radius");
  segments = std::max(segments, 3);
  Mesh m;
  const glm::vec3 up(0, 1, 0);
  const std::uint32_t center = AddVertex(m, {0, 0, 0}, up, {0.5f, 0.5f});
  for (int s = 0; s < segments; ++s) {
    const float phi = 2 * kPi * s / segments;
    const glm::vec2 d(std::cos(phi), std::sin(phi));
    AddVertex(m, {d.x * radius, 0, d.y * radius}, up, glm::vec2(0.5f) + d * 0.5f);
  }
  // The centre is vertex 0, so the rim starts at 1; with 32 segments the last triangle is 0, 32,
  // 1.
  for (int s = 0; s < segments; ++s) AddTriangle(m, center, 1 + s, 1 + (s + 1) % segments);
  return m;
}

Mesh Primitives::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
  CheckPositive(majorRadius, "torus major radius");
  CheckPositive(minorRadius, "torus minor radius");
  majorSegments = std::max(majorSegments, 3);
  minorSegments = std::max(minorSegments, 3);
  Mesh m;
  // Both loops go one step past the last segment to repeat the start, since the texture wraps
  // around the ring and around the tube. The default counts give 33 * 13 = 429 vertices.
  for (int i = 0; i <= majorSegments; ++i) {
    const float phi = 2 * kPi * i / majorSegments;
    const glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
    for (int j = 0; j <= minorSegments; ++j) {
      const float psi = 2 * kPi * j / minorSegments;
      // Points from the tube's centre line to its surface. It is already unit length, because dir
      // is a unit vector at right angles to Y.
      const glm::vec3 n = dir * std::cos(psi) + glm::vec3(0, std::sin(psi), 0);
      AddVertex(m, dir * majorRadius + n * minorRadius, n, {float(i) / majorSegments, float(j) / minorSegments});
    }
  }
  AddGrid(m, 0, majorSegments, minorSegments);
  return m;
}

}  // namespace engine
