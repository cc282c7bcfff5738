/*
 * Generates meshes vertex by vertex, with positions, normals, uvs and colours kept in step by
 * AddVertex. The generators compute outward normals and leave the winding to AddTriangle, which
 * reads those normals back. Star, Bolt and Triangle only work out outlines and pass them to Prism,
 * while Rod places an engine capsule through a MeshCombiner. Vertices are duplicated wherever the
 * normal, uv or colour has to jump. Bad sizes throw before any geometry is made, while counts that
 * are too small are raised to a minimum.
 */
#include "content/models/model_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/engine_error.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265358979f;

// Returns the new vertex's index. The four arrays must stay the same length, because one index
// addresses them all.
std::uint32_t AddVertex(engine::Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
                        const glm::vec4& color = glm::vec4(1)) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(color);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds the triangle wound so that it faces along its vertices' normals, whichever order the
// caller gave: the generators below only have to get the normals right.
void AddTriangle(engine::Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The cross product gives the side the given order faces. If it points against the summed vertex
  // normals, swapping b and c turns the triangle round. All three vertices must therefore be in
  // the mesh, with their normals, before this runs.
  const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  const glm::vec3 normal = m.normals[a] + m.normals[b] + m.normals[c];
  if (glm::dot(face, normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners go round the perimeter; the split runs along the diagonal from a to c.
void AddQuad(engine::Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

}  // namespace

engine::Mesh ModelShapes::Prism(std::span<const glm::vec2> outline, float depth) {
  // The caps are fans around the average of the points, so that average must see the whole
  // outline. The negated test on depth also rejects NaN.
  if (outline.size() < 3) throw engine::EngineError("prism outline needs at least 3 points");
  if (!(depth > 0)) throw engine::EngineError("prism depth must be positive");
  glm::vec2 centre(0);
  glm::vec2 lo = outline[0], hi = outline[0];
  for (const glm::vec2& p : outline) {
    centre += p;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  centre /= static_cast<float>(outline.size());
  // The floor keeps the uv division finite when the outline has no width or no height.
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-6f));
  auto uvOf = [&](const glm::vec2& p) { return (p - lo) / extent; };

  engine::Mesh m;
  const float h = depth * 0.5f;
  const std::size_t n = outline.size();
  // Both caps walk the outline in the same order; AddTriangle flips the ones that would face
  // inwards.
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? -h : h;
    const glm::vec3 normal(0, 0, side == 0 ? -1 : 1);
    const std::uint32_t c = AddVertex(m, {centre, z}, normal, uvOf(centre));
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (const glm::vec2& p : outline) AddVertex(m, {p, z}, normal, uvOf(p));
    for (std::size_t i = 0; i < n; ++i)
      AddTriangle(m, c, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>((i + 1) % n));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % n];
    const glm::vec2 d = q - p;
    // A repeated point gives an edge with no direction, and normalizing it would produce NaN
    // normals. Edges shorter than about 1e-6 are skipped.
    if (glm::dot(d, d) < 1e-12f) continue;
    // Outward for a counter-clockwise outline: the edge direction turned clockwise.
    const glm::vec3 normal = glm::normalize(glm::vec3(d.y, -d.x, 0));
    // Four vertices of its own per side keep the edges hard. With X right and Y up, a bottom edge
    // running along +X has d = (1, 0) and gets the normal (0, -1), which points out of the shape.
    const std::uint32_t a = AddVertex(m, {p, -h}, normal, {0, 0});
    const std::uint32_t b = AddVertex(m, {q, -h}, normal, {1, 0});
    const std::uint32_t c = AddVertex(m, {q, h}, normal, {1, 1});
    const std::uint32_t e = AddVertex(m, {p, h}, normal, {0, 1});
    AddQuad(m, a, b, c, e);
  }
  return m;
}

engine::Mesh ModelShapes::Star(float outerRadius, float innerRadius, int points, float depth) {
  // Tips and notches alternate, so 5 points give 10 outline vertices 36 degrees apart: a tip at
  // 90, a notch at 126, a tip at 162 and so on.
  points = std::max(points, 3);
  std::vector<glm::vec2> outline;
  for (int i = 0; i < points * 2; ++i) {
    // First tip straight up; counter-clockwise.
    const float angle = kPi / 2 + kPi * i / points;
    const float r = (i % 2 == 0) ? outerRadius : innerRadius;
    outline.emplace_back(r * std::cos(angle), r * std::sin(angle));
  }
  return Prism(outline, depth);
}

engine::Mesh ModelShapes::Bolt(float height, float depth) {
  // Two convex pieces that overlap in the middle: an upper slanted bar and a lower wedge
  // ending in the tip. Unit shape 1 high, scaled.
  const float s = height;
  const glm::vec2 upper[] = {{0.24f * s, 0.5f * s}, {-0.04f * s, 0.5f * s}, {-0.24f * s, -0.06f * s}, {0.06f * s, -0.06f * s}};
  const glm::vec2 lower[] = {{0.27f * s, 0.12f * s}, {-0.03f * s, 0.12f * s}, {-0.17f * s, -0.5f * s}};
  engine::Mesh m = Prism(upper, depth);
  // The pieces overlap between -0.06 and 0.12 of the height. The slightly thinner lower one keeps
  // their front faces out of one plane, where they would flicker: at depth 0.04 they lie 0.02 and
  // 0.0196 from the middle.
  m.Append(Prism(lower, depth * 0.98f));
  return m;
}

engine::Mesh ModelShapes::Triangle(float side, float depth) {
  // The origin is the centroid, a third of the way up. For side 1, h is 0.866, the tip is at 0.577
  // and the base at -0.289.
  const float h = side * std::sqrt(3.0f) * 0.5f;
  const glm::vec2 outline[] = {{0, h * 2 / 3}, {-side / 2, -h / 3}, {side / 2, -h / 3}};
  return Prism(outline, depth);
}

engine::Mesh ModelShapes::Frustum(float bottomRadius, float topRadius, float height, int segments) {
  if (!(bottomRadius > 0) || !(topRadius > 0) || !(height > 0))
    throw engine::EngineError("frustum radii and height must be positive");
  segments = std::max(segments, 3);
  engine::Mesh m;
  const float hy = height * 0.5f;
  // The side normal as (outward, up), at right angles to the slanted wall. A wider bottom tips it
  // up and a wider top tips it down; equal radii give (1, 0).
  const glm::vec2 slope = glm::normalize(glm::vec2(height, bottomRadius - topRadius));
  // Side.
  const auto side = static_cast<std::uint32_t>(m.positions.size());
  // One column more than there are segments: the last repeats the first position with u = 1, so
  // the texture does not run backwards across the seam.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * kPi * i / segments;
    const float c = std::cos(a), s = std::sin(a);
    const glm::vec3 n(c * slope.x, slope.y, s * slope.x);
    const float u = static_cast<float>(i) / segments;
    AddVertex(m, {bottomRadius * c, -hy, bottomRadius * s}, n, {u, 0});
    AddVertex(m, {topRadius * c, hy, topRadius * s}, n, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    // Columns are stored as bottom, top pairs, so the next column starts two indices on.
    const std::uint32_t b0 = side + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    AddQuad(m, b0, b1, t1, t0);
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? -hy : hy;
    const float r = cap == 0 ? bottomRadius : topRadius;
    const glm::vec3 n(0, cap == 0 ? -1 : 1, 0);
    // The caps get their own vertices, since sharing the side's would round off the rim's shading.
    // Their ring needs no seam column and closes with the modulo below.
    const std::uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
      const float a = 2 * kPi * i / segments;
      AddVertex(m, {r * std::cos(a), y, r * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i)
      AddTriangle(m, centre, first + i, first + (i + 1) % segments);
  }
  return m;
}

engine::Mesh ModelShapes::StripedBand(float radius, float height, int stripes, float slantDegrees,
                                      const glm::vec4& a, const glm::vec4& b) {
  if (!(radius > 0) || !(height > 0)) throw engine::EngineError("band radius and height must be positive");
  // Raising to 2 comes first, then the low bit is cleared: 1 becomes 2 and 7 becomes 6.
  stripes = std::max(stripes, 2) & ~1;  // an even count, so the colours alternate all round
  constexpr int kColumns = 2;           // per stripe, to follow the curve
  constexpr int kRows = 3;              // so a slanted stripe follows the surface
  engine::Mesh m;
  const float step = 2 * kPi / stripes;
  const float slant = slantDegrees * kPi / 180;
  const float hy = height * 0.5f;
  for (int k = 0; k < stripes; ++k) {
    const glm::vec4& color = (k % 2 == 0) ? a : b;
    // Stripes do not share vertices, as colours would otherwise blend across the border between
    // two of them.
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int row = 0; row <= kRows; ++row) {
      const float t = static_cast<float>(row) / kRows;
      for (int col = 0; col <= kColumns; ++col) {
        // The slant grows with height, so both edges of a stripe lean alike. With 8 stripes of 45
        // degrees, a slant of 45 moves the top edge round by exactly one stripe.
        const float angle = step * (k + static_cast<float>(col) / kColumns) + slant * t;
        const glm::vec3 n(std::cos(angle), 0, std::sin(angle));
        AddVertex(m, {radius * n.x, -hy + height * t, radius * n.z}, n,
                  {static_cast<float>(k * kColumns + col) / (stripes * kColumns), t}, color);
      }
    }
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        // Rows hold kColumns + 1 vertices, so i1 is the vertex directly above i0.
        const std::uint32_t i0 = first + row * (kColumns + 1) + col;
        const std::uint32_t i1 = i0 + kColumns + 1;
        AddQuad(m, i0, i0 + 1, i1 + 1, i1);
      }
  }
  return m;
}

engine::Mesh ModelShapes::TorusArc(float majorRadius, float minorRadius, float startDegrees, float endDegrees,
                                   int majorSegments, int minorSegments) {
  if (!(majorRadius > 0) || !(minorRadius > 0)) throw engine::EngineError("torus arc radii must be positive");
  majorSegments = std::max(majorSegments, 1);
  minorSegments = std::max(minorSegments, 3);
  engine::Mesh m;
  const float a0 = startDegrees * kPi / 180, a1 = endDegrees * kPi / 180;
  for (int i = 0; i <= majorSegments; ++i) {
    const float phi = a0 + (a1 - a0) * i / majorSegments;
    const glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
    // The tube's ring repeats its first vertex at the end, for the same uv seam reason as in
    // Frustum. The arc's two end rings are not joined, even for a full turn.
    for (int j = 0; j <= minorSegments; ++j) {
      const float psi = 2 * kPi * j / minorSegments;
      const glm::vec3 n = radial * std::cos(psi) + glm::vec3(0, std::sin(psi), 0);
      AddVertex(m, radial * majorRadius + n * minorRadius, n,
                {static_cast<float>(i) / majorSegments, static_cast<float>(j) / minorSegments});
    }
  }
  const int ring = minorSegments + 1;
  for (int i = 0; i < majorSegments; ++i)
    for (int j = 0; j < minorSegments; ++j) {
      const std::uint32_t p = i * ring + j, q = (i + 1) * ring + j;
      AddQuad(m, p, q, q + 1, p + 1);
    }
  return m;
}

engine::Mesh ModelShapes::Rod(const glm::vec3& a, const glm::vec3& b, float radius, int segments) {
  const glm::vec3 d = b - a;
  const float length = glm::length(d);
  if (!(length > 0) || !(radius > 0)) throw engine::EngineError("rod needs two distinct ends and a positive radius");
  const glm::vec3 dir = d / length;
  // Euler angles (Z, then X, then Y) that turn +Y onto dir.
  const float pitch = std::acos(std::clamp(dir.y, -1.0f, 1.0f));
  const float yaw = std::atan2(dir.x, dir.z);
  engine::MeshCombiner c;
  // The extra 2 * radius leaves room for the rounded ends, which reach past a and b.
  c.Add(engine::Primitives::Capsule(radius, length + 2 * radius, segments, 6), (a + b) * 0.5f,
        glm::vec3(pitch, yaw, 0) * (180 / kPi));
  return c.Build();
}

void ModelShapes::FitToSize(engine::Mesh& mesh, float size) {
  // An empty mesh, or one whose points all coincide, has no size to scale from and is left as it
  // is.
  if (mesh.Empty()) return;
  const engine::MeshBounds b = mesh.Bounds();
  const glm::vec3 extent = b.Size();
  const float largest = std::max({extent.x, extent.y, extent.z});
  if (!(largest > 0)) return;
  const float k = size / largest;
  // The middle of the bottom face becomes the origin. A mesh 2 x 4 x 1 fitted to size 1 gets k =
  // 0.25 and ends up 0.5 x 1 x 0.25. Normals need no update, because a uniform positive scale
  // keeps their directions.
  const glm::vec3 anchor(b.Center().x, b.min.y, b.Center().z);
  for (glm::vec3& p : mesh.positions) p = (p - anchor) * k;
  mesh.MarkChanged();
}

}  // namespace content
