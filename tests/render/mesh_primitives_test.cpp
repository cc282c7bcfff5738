/*
 * Checks generated meshes and the combiner that merges them by measuring geometry rather than
 * comparing vertex lists. A table pairs each shape with a factory, its bounds and its analytic
 * volume, and the parameterized tests build a fresh mesh from each row. Two helpers complement
 * each other: the edge count cannot see a mesh turned inside out as a whole, and the signed volume
 * means something only on a closed surface. The remaining tests cover refused input, merging under
 * transforms, releasing attributes and recalculating normals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine_error.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"

namespace {

using engine::Mesh;
using engine::Primitives;
constexpr float kPi = glm::pi<float>();

// Signed volume by the divergence theorem: positive when the faces wind outward.
double SignedVolume(const Mesh& m) {
  double v = 0;
  // Written as t + 2 < size so that an empty index list gives 0; size() - 2 would wrap around,
  // being unsigned.
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::dvec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // Each triangle spans a tetrahedron with the origin. Those facing away from it add volume and
    // those facing it subtract, so the sum is right wherever a closed mesh sits.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// Directed edges between welded positions; a closed, consistently wound surface uses each
// directed edge exactly once and its reverse exactly once. Returns the number of faults.
int ClosedSurfaceFaults(const Mesh& m) {
  // Rounds to a grid of 1e-4 units, so 0.50004 and 0.5 both become 5000. Vertices duplicated for
  // separate normals or UV seams then count as one point.
  auto key = [](const glm::vec3& p) {
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  std::map<std::tuple<long, long, long>, int> welded;
  std::vector<int> id(m.positions.size());
  // emplace leaves an existing entry alone, so a repeated position gets the id of its first
  // occurrence and ids stay dense from 0.
  for (std::size_t i = 0; i < m.positions.size(); ++i)
    id[i] = welded.emplace(key(m.positions[i]), int(welded.size())).first->second;
  std::map<std::pair<int, int>, int> directed;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) ++directed[{id[m.indices[t + k]], id[m.indices[t + (k + 1) % 3]]}];
  int faults = 0;
  // A rim edge has no reverse and counts once. One flipped triangle gives three faults: each of
  // its edges now runs the same way as the neighbour's, so that direction is used twice and its
  // reverse is gone.
  for (const auto& [edge, count] : directed) {
    auto reverse = directed.find({edge.second, edge.first});
    if (count != 1 || reverse == directed.end() || reverse->second != 1) ++faults;
  }
  return faults;
}

struct PrimitiveCase {
  std::string name;
  // A factory rather than a finished mesh, so a primitive that throws fails its own test and not
  // the building of the table.
  std::function<Mesh()> make;
  bool closed;
  double volume;          // analytic volume of the ideal solid (closed ones)
  // A fraction of the volume: 0.03 on the sphere's 0.5236 allows about 0.0157 either way.
  double volumeTolerance; // share: tessellation makes the mesh a little smaller
  glm::vec3 boundsMin, boundsMax;
};

std::vector<PrimitiveCase> Cases() {
  const float r = 0.5f;
  // The rounded box has straight edges of 1.6, 0.6 and 2.6 (each side less twice 0.2), four of
  // each; its volume comes to about 5.805. The capsule's height of 2 includes both caps, leaving a
  // cylinder of length 1 between them. Open shapes carry a volume of 0 that no test reads.
  return {
      {"Box", [] { return Primitives::Box({2, 1, 3}); }, true, 6, 1e-5, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}},
      {"RoundedBox", [] { return Primitives::RoundedBox({2, 1, 3}, 0.2f, 4); }, true,
       // box minus the edge and corner material a radius-0.2 rounding removes
       6 - (4 - kPi) * 0.04 * (1.6 + 0.6 + 2.6) - (8 - 4.0 / 3 * kPi) * 0.008, 0.01,
       {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}},
      {"Sphere", [] { return Primitives::Sphere(0.5f, 32, 24); }, true, 4.0 / 3 * kPi * r * r * r, 0.03,
       {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"Cylinder", [] { return Primitives::Cylinder(0.5f, 2, 32); }, true, kPi * r * r * 2, 0.02, {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f}},
      {"Capsule", [] { return Primitives::Capsule(0.5f, 2, 32, 16); }, true,
       kPi * r * r * 1 + 4.0 / 3 * kPi * r * r * r, 0.03, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"Cone", [] { return Primitives::Cone(0.5f, 1.5f, 32); }, true, kPi * r * r * 1.5 / 3, 0.02,
       {-0.5f, -0.75f, -0.5f}, {0.5f, 0.75f, 0.5f}},
      {"Torus", [] { return Primitives::Torus(1, 0.25f, 48, 24); }, true, 2 * kPi * kPi * 1 * 0.0625, 0.02,
       {-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}},
      {"Plane", [] { return Primitives::Plane(2, 4, 3, 5); }, false, 0, 0, {-1, 0, -2}, {1, 0, 2}},
      {"Disc", [] { return Primitives::Disc(0.5f, 32); }, false, 0, 0, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrimitiveCase; without it a failure prints the struct's raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsWellFormedWithUnitNormalsAndExpectedBounds) {
  const PrimitiveCase& c = GetParam();
  const Mesh m = c.make();
  // Stops here on an empty mesh, since the loops below would pass without checking anything.
  ASSERT_FALSE(m.Empty());
  EXPECT_NO_THROW(m.Validate());
  EXPECT_EQ(m.normals.size(), m.VertexCount());
  EXPECT_EQ(m.uvs.size(), m.VertexCount());
  EXPECT_EQ(m.colors.size(), m.VertexCount());
  for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (const glm::vec2& uv : m.uvs) {
    ASSERT_GE(uv.x, -1e-5f);
    ASSERT_LE(uv.x, 1 + 1e-5f);
    ASSERT_GE(uv.y, -1e-5f);
    ASSERT_LE(uv.y, 1 + 1e-5f);
  }
  const engine::MeshBounds b = m.Bounds();
  // Much tighter than the volume tolerance, so round shapes need vertices right at their extremes
  // on each axis; a flat facet there would fall short.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b.min[k], c.boundsMin[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(b.max[k], c.boundsMax[k], 1e-4f) << "axis " << k;
  }
}

TEST_P(PrimitiveTest, ClosedSolidsAreWatertightAndWindOutward) {
  const PrimitiveCase& c = GetParam();
  const Mesh m = c.make();
  if (!c.closed) {
    // Open surfaces face +Y: every triangle's winding normal points up.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
      // Only the sign matters, so the cross product is not normalized. A triangle of zero area
      // gives 0 and fails.
      ASSERT_GT(glm::cross(b - a, cc - a).y, 0);
    }
    EXPECT_GT(ClosedSurfaceFaults(m), 0) << "an open surface has a rim";
    return;
  }
  // Must hold before the volume below is worth reading, because the signed volume of a surface
  // with holes depends on where the origin lies.
  EXPECT_EQ(ClosedSurfaceFaults(m), 0);
  const double v = SignedVolume(m);
  EXPECT_GT(v, 0) << "faces wind inward";
  EXPECT_NEAR(v, c.volume, c.volume * c.volumeTolerance);
}

TEST_P(PrimitiveTest, NormalsAgreeWithTheFacesTheyBelongTo) {
  const Mesh m = GetParam().make();
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const std::uint32_t i = m.indices[t], j = m.indices[t + 1], k = m.indices[t + 2];
    // A triangle of zero area normalizes to NaN, which fails the comparison below, so degenerate
    // triangles are refused too. The limit 0.2 is an angle of about 78 degrees.
    const glm::vec3 face = glm::normalize(glm::cross(m.positions[j] - m.positions[i], m.positions[k] - m.positions[i]));
    // Smooth normals lean away from a coarse face, but never by more than a right angle.
    for (std::uint32_t v : {i, j, k}) ASSERT_GT(glm::dot(face, m.normals[v]), 0.2f) << "triangle " << t / 3;
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, PrimitiveTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Primitives, RefuseNonPositiveSizes) {
  EXPECT_THROW(Primitives::Box({1, 0, 1}), engine::EngineError);
  EXPECT_THROW(Primitives::Sphere(-1), engine::EngineError);
  // NaN compares false with everything, so a plain "size <= 0" check would let it through.
  EXPECT_THROW(Primitives::Capsule(0.5f, std::nanf("")), engine::EngineError);
  EXPECT_THROW(Primitives::Torus(1, 0), engine::EngineError);
}

TEST(Primitives, RoundedBoxRadiusIsClampedToHalfTheSmallestSide) {
  // Radius past half the height: the box becomes a fully rounded slab, still closed.
  const Mesh m = Primitives::RoundedBox({2, 0.4f, 2}, 5, 3);
  EXPECT_EQ(ClosedSurfaceFaults(m), 0);
  // The height stays 0.4, which leaves room for a radius of at most 0.2 instead of the 5 asked
  // for.
  EXPECT_NEAR(m.Bounds().Size().y, 0.4f, 1e-4f);
  EXPECT_GT(SignedVolume(m), 0);
}

TEST(Mesh, ValidateNamesTheFault) {
  Mesh m = Primitives::Box();
  m.normals.pop_back();
  EXPECT_THROW(m.Validate(), engine::EngineError);
  m = Primitives::Box();
  // The first invalid index: the box has 24 vertices, so 23 is the last good one.
  m.indices.back() = static_cast<std::uint32_t>(m.VertexCount());
  try {
    m.Validate();
    FAIL() << "index past the vertices was accepted";
  } catch (const engine::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("past 24 vertices"), std::string::npos) << e.what();
  }
  m = Primitives::Box();
  // Leaves the last triangle with two corners, so the count is no longer a multiple of three.
  m.indices.pop_back();
  EXPECT_THROW(m.Validate(), engine::EngineError);
}

TEST(MeshCombiner, MergesPartsWithTheirTransformsAndColours) {
  const Mesh box = Primitives::Box();
  const Mesh sphere = Primitives::Sphere(0.5f, 12, 8);
  const glm::vec4 red(0.9f, 0.2f, 0.2f, 1), blue(0.2f, 0.3f, 0.9f, 1);
  engine::MeshCombiner combiner;
  combiner.Add(box, glm::vec3(-2, 0, 0), glm::vec3(0, 45, 0), glm::vec3(1, 2, 1), red)
      .Add(sphere, glm::vec3(3, 1, 0), glm::vec3(0), glm::vec3(1), blue);
  EXPECT_EQ(combiner.PartCount(), 2u);
  const Mesh merged = combiner.Build();
  ASSERT_NO_THROW(merged.Validate());
  ASSERT_EQ(merged.VertexCount(), box.VertexCount() + sphere.VertexCount());
  ASSERT_EQ(merged.indices.size(), box.indices.size() + sphere.indices.size());
  // The second part's indices are shifted past the first part's vertices.
  for (std::size_t i = box.indices.size(); i < merged.indices.size(); ++i)
    ASSERT_GE(merged.indices[i], box.VertexCount());
  EXPECT_EQ(merged.colors.front(), red);
  EXPECT_EQ(merged.colors.back(), blue);
  // Box part: height 2 after scaling, centred at x = -2; sphere part centred at (3, 1, 0).
  float boxTop = -1e9f, sphereMinX = 1e9f;
  // The unit box reaches 0.5, doubled by the y scale to 1.0; turning it about Y does not change
  // its height. The sphere's left side is at 3 - 0.5 = 2.5.
  for (std::size_t i = 0; i < box.VertexCount(); ++i) boxTop = std::max(boxTop, merged.positions[i].y);
  for (std::size_t i = box.VertexCount(); i < merged.VertexCount(); ++i)
    sphereMinX = std::min(sphereMinX, merged.positions[i].x);
  EXPECT_NEAR(boxTop, 1.0f, 1e-5f);
  EXPECT_NEAR(sphereMinX, 2.5f, 1e-4f);
  for (const glm::vec3& n : merged.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  // Volume: a 1x2x1 box plus the sphere, both still wound outward.
  EXPECT_NEAR(SignedVolume(merged), 2 + SignedVolume(sphere), 1e-4);
}

TEST(MeshCombiner, NonUniformScaleKeepsNormalsPerpendicularToTheSurface) {
  engine::MeshCombiner combiner;
  // Normals need the inverse transpose here. With x scaled by 3, a normal along (1, 1) should turn
  // to (1/3, 1); multiplying it by the scale gives (3, 1), whose dot product with the right one is
  // only 0.6, below the limit of 0.8.
  combiner.Add(Primitives::Sphere(0.5f, 24, 16), glm::vec3(0), glm::vec3(0, 0, 30), glm::vec3(3, 1, 1));
  const Mesh m = combiner.Build();
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
    ASSERT_GT(glm::dot(face, m.normals[m.indices[t]]), 0.8f);
  }
}

TEST(MeshCombiner, MirroredPartStaysOutward) {
  engine::MeshCombiner combiner;
  combiner.Add(Primitives::Cone(0.5f, 1, 16), glm::vec3(0), glm::vec3(0), glm::vec3(-1, 1, 1));
  const Mesh m = combiner.Build();
  // A negative scale reverses the winding, so the combiner has to turn the triangles back. Only
  // the volume's sign shows this, as a mesh reversed throughout still has matching edges.
  EXPECT_GT(SignedVolume(m), 0);
  EXPECT_EQ(ClosedSurfaceFaults(m), 0);
}

TEST(MeshCombiner, RefusesAPartThatIsNotWellFormed) {
  Mesh broken = Primitives::Box();
  // Three indices are added so that the count stays a multiple of three and 999 is the only fault.
  broken.indices.push_back(999);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  engine::MeshCombiner combiner;
  EXPECT_THROW(combiner.Add(broken, glm::mat4(1)), engine::EngineError);
  EXPECT_EQ(combiner.PartCount(), 0u);
}

// A mesh whose attributes a GPU cache holds keeps its positions and indices (bounds, picking)
// and refuses to be combined either way until they are back.
TEST(Mesh, ReleasedAttributesFreeTheirMemoryAndBlockAppendingUntilRestored) {
  Mesh box = Primitives::Box();
  const Mesh original = box;
  box.ReleaseAttributes();
  EXPECT_TRUE(box.AttributesReleased());
  // Capacity rather than size, because a cleared vector keeps its allocation.
  EXPECT_EQ(box.normals.capacity() + box.uvs.capacity() + box.colors.capacity(), 0u);
  EXPECT_EQ(box.positions, original.positions);
  EXPECT_EQ(box.indices, original.indices);
  EXPECT_FALSE(box.Empty());
  // Released attributes are a valid state, unlike the single missing normal that Validate refuses
  // above.
  EXPECT_NO_THROW(box.Validate());

  Mesh other = Primitives::Box();
  EXPECT_THROW(other.Append(box), engine::EngineError);
  EXPECT_THROW(box.Append(other), engine::EngineError);
  // A refused Append must leave the target as it was.
  EXPECT_EQ(other.VertexCount(), original.VertexCount());

  box.RestoreAttributes(original.normals, original.uvs, original.colors);
  EXPECT_FALSE(box.AttributesReleased());
  other.Append(box);
  EXPECT_EQ(other.VertexCount(), 2 * original.VertexCount());
}

TEST(Mesh, RecalculateNormalsPointOutOfAClosedSolid) {
  Mesh m = Primitives::Sphere(1, 16, 12);
  m.normals.clear();
  // Read after the direct clear, so the rise below comes from RecalculateNormals alone.
  const std::uint64_t before = m.Version();
  m.RecalculateNormals();
  EXPECT_GT(m.Version(), before);
  ASSERT_EQ(m.normals.size(), m.VertexCount());
  // Every vertex a triangle uses (the poles' spare seam copies are used by none).
  for (std::uint32_t i : m.indices) ASSERT_GT(glm::dot(m.normals[i], glm::normalize(m.positions[i])), 0.9f);
}

}  // namespace
