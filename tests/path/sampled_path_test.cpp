// The Bezier curve and its sampled form: anchors, length, clamped queries, frames, and the
// nearest-point query against a brute-force search.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine_error.h"
#include "engine/path/bezier_path.h"
#include "engine/path/sampled_path.h"

using engine::BezierPath;
using engine::EndOfPath;
using engine::SampledPath;

namespace {

// Builds a random walk from the origin. With the default spread a step moves x by up to 10, y by
// up to 5, and z by 1 to 11, so z strictly increases and no two anchors coincide. The order in
// which the three draws are made is left open by the language, so one seed may give different
// anchors on different compilers.
std::vector<glm::vec3> RandomAnchors(std::mt19937& rng, int count, float spread = 10) {
  std::uniform_real_distribution<float> u(-spread, spread);
  std::vector<glm::vec3> out;
  glm::vec3 p(0);
  for (int i = 0; i < count; ++i) {
    out.push_back(p);
    p += glm::vec3(u(rng), u(rng) * 0.5f, std::abs(u(rng)) + 1);
  }
  return out;
}

// Length of the curve itself, by a fine polyline evaluated in double precision from the
// segments' control points.
double NumericLength(const BezierPath& path) {
  // Chords cannot be longer than the arc they span, so apart from rounding this sum approaches the
  // true length from below.
  double length = 0;
  const int steps = 20000;
  for (std::size_t s = 0; s < path.SegmentCount(); ++s) {
    glm::vec3 c[4];
    path.SegmentPoints(s, c);
    // Widening to double before evaluating keeps rounding errors from piling up over 20000 tiny
    // steps per segment.
    const glm::dvec3 p0 = c[0], p1 = c[1], p2 = c[2], p3 = c[3];
    glm::dvec3 prev = p0;
    // k starts at 1 because prev already holds the point at t = 0, and the last k gives t = 1
    // exactly, so the segment's end is included.
    for (int k = 1; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps, u = 1 - t;
      const glm::dvec3 p = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
      length += glm::length(p - prev);
      prev = p;
    }
  }
  return length;
}

// Compares by distance between the points, not per component, so the tolerance is the radius of a
// ball around b.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
  EXPECT_NEAR(glm::length(a - b), 0.0f, tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                                   << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

TEST(BezierPathTest, FewerThanTwoAnchorsIsRefused) {
  EXPECT_THROW(BezierPath({}), engine::EngineError);
  EXPECT_THROW(BezierPath({glm::vec3(1)}), engine::EngineError);
}

TEST(BezierPathTest, CurveAndSamplesPassThroughEveryAnchor) {
  std::mt19937 rng(7);
  // The generator runs on between iterations, so each spacing is tried on a different path.
  for (float spacing : {0.01f, 0.3f, 0.6f}) {
    BezierPath path(RandomAnchors(rng, 6));
    path.SetControlSpacing(spacing);
    // A sampling this coarse shows that anchors are kept as vertices and not cut off by chords.
    const SampledPath sampled(path, 2.0f);
    for (std::size_t i = 0; i < path.Anchors().size(); ++i) {
      const glm::vec3 anchor = path.Anchors()[i];
      // The last anchor starts no segment, so only the sampled check below covers it.
      if (i < path.SegmentCount()) ExpectNear(path.Evaluate(i, 0), anchor, 1e-5f);
      // A round trip from point to distance and back. The result lies on the sampled line, so it
      // meets the anchor only if that line passes through it.
      ExpectNear(sampled.PointAtDistance(sampled.ClosestDistance(anchor)), anchor, 1e-4f);
    }
  }
}

TEST(BezierPathTest, InnerAnchorsAreSmoothAndTwoAnchorsMakeAStraightLine) {
  BezierPath line({{0, 0, 0}, {0, 0, 10}});
  const SampledPath sampled(line);
  // A straight segment needs no vertices between its ends, even at the default sampling.
  EXPECT_EQ(sampled.VertexCount(), 2u);
  EXPECT_NEAR(sampled.Length(), 10.0f, 1e-5f);

  std::mt19937 rng(3);
  BezierPath path(RandomAnchors(rng, 5));
  // Anchor i joins the end of segment i - 1 to the start of segment i, so the first and last
  // anchors are left out. Only directions are compared; the derivatives may differ in length. The
  // limit 0.9999 allows a kink of about 0.8 degrees.
  for (std::size_t i = 1; i < path.SegmentCount(); ++i) {
    const glm::vec3 in = glm::normalize(path.Derivative(i - 1, 1));
    const glm::vec3 out = glm::normalize(path.Derivative(i, 0));
    EXPECT_GT(glm::dot(in, out), 0.9999f) << "anchor " << i;
  }
}

TEST(SampledPathTest, LengthMatchesAFineIntegrationOfTheCurve) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 4; ++trial) {
    BezierPath path(RandomAnchors(rng, 5));
    const double expected = NumericLength(path);
    const SampledPath sampled(path, 0.3f);
    // The tolerance is relative: a curve 40 long may be off by 0.008.
    EXPECT_NEAR(sampled.Length(), expected, expected * 2e-4) << "trial " << trial;
    // A coarse sampling is shorter (chords cut the curve) but never longer.
    const SampledPath coarse(path, 20.0f);
    // The small slack covers float rounding and the reference itself, which is also a sum of
    // chords and so slightly short.
    EXPECT_LE(coarse.Length(), expected * (1 + 1e-5));
    EXPECT_LT(coarse.VertexCount(), sampled.VertexCount());
  }
}

TEST(SampledPathTest, QueriesAreClampedAtBothEnds) {
  BezierPath path({{0, 0, 0}, {3, 0, 10}, {0, 2, 20}});
  path.SetGlobalNormalsAngle(90);
  const SampledPath sampled(path);
  const float length = sampled.Length();
  struct Case {
    // The distance asked for, the point expected there, and the in-range distance whose rotation
    // the clamped query must reproduce.
    float distance;
    glm::vec3 point;
    float rotationAt;
  };
  const Case cases[] = {{-5, {0, 0, 0}, 0}, {0, {0, 0, 0}, 0}, {length, {0, 2, 20}, length}, {length + 7, {0, 2, 20}, length}};
  for (const Case& c : cases) {
    ExpectNear(sampled.PointAtDistance(c.distance, EndOfPath::Stop), c.point, 1e-4f);
    const glm::quat q = sampled.RotationAtDistance(c.distance, EndOfPath::Stop);
    const glm::quat expected = sampled.RotationAtDistance(c.rotationAt);
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_GT(std::abs(glm::dot(q, expected)), 0.99999f) << c.distance;
  }
  // Loop and reverse fold the distance back onto the path.
  ExpectNear(sampled.PointAtDistance(length + 1, EndOfPath::Loop), sampled.PointAtDistance(1), 1e-3f);
  // Loop starts again from the beginning, while Reverse turns back at the end. On a path 23 long,
  // distance 24 means 1 with Loop and 22 with Reverse.
  ExpectNear(sampled.PointAtDistance(length + 1, EndOfPath::Reverse), sampled.PointAtDistance(length - 1), 1e-3f);
}

TEST(SampledPathTest, RotationLooksAlongTravelWithTheNormalAsUp) {
  std::mt19937 rng(5);
  BezierPath path(RandomAnchors(rng, 5));
  path.SetGlobalNormalsAngle(90);
  const SampledPath sampled(path, 0.3f);
  // The half-unit margin keeps the points at d - 0.01 and d + 0.01 used below on the path, so
  // neither is clamped.
  for (float d = 0.5f; d < sampled.Length() - 0.5f; d += sampled.Length() / 37) {
    const glm::quat q = sampled.RotationAtDistance(d);
    // Travel is measured from positions, which makes it independent of the directions the path
    // stores.
    const glm::vec3 travel = glm::normalize(sampled.PointAtDistance(d + 0.01f) - sampled.PointAtDistance(d - 0.01f));
    // The limit 0.999 allows about 2.6 degrees, since the measured travel follows straight chords.
    EXPECT_GT(glm::dot(q * glm::vec3(0, 0, 1), travel), 0.999f) << d;
    ExpectNear(q * glm::vec3(0, 1, 0), sampled.NormalAtDistance(d), 1e-4f);
    EXPECT_NEAR(glm::dot(sampled.NormalAtDistance(d), sampled.DirectionAtDistance(d)), 0.0f, 1e-4f);
  }
}

// A level curve keeps level frames: the rotation-minimising normals do not twist, so at 90
// degrees they point straight up and at 0 degrees to the right of travel.
TEST(SampledPathTest, NormalsOfALevelCurveStayUpAtNinetyDegrees) {
  BezierPath path({{0, 0, 0}, {8, 0, 10}, {-6, 0, 20}, {4, 0, 35}, {0, 0, 50}});
  path.SetGlobalNormalsAngle(90);
  const SampledPath up(path);
  for (const glm::vec3& n : up.Normals()) ExpectNear(n, {0, 1, 0}, 1e-3f);
  path.SetGlobalNormalsAngle(0);
  // A fresh sampling is built after each change of angle, so the test does not depend on whether
  // an existing one would follow the path.
  const SampledPath right(path);
  for (std::size_t i = 0; i < right.VertexCount(); ++i)
    ExpectNear(right.Normals()[i], glm::normalize(glm::cross(glm::vec3(0, 1, 0), right.Tangents()[i])), 1e-3f);
}

TEST(SampledPathTest, AnchorsInOnePlaceMakeAPathOfLengthZero) {
  BezierPath path({glm::vec3(2), glm::vec3(2), glm::vec3(2)});
  const SampledPath sampled(path);
  // Exact equality is meant: coinciding anchors must add no length at all.
  EXPECT_EQ(sampled.Length(), 0.0f);
  ExpectNear(sampled.PointAtDistance(5), glm::vec3(2), 1e-6f);
  const glm::quat q = sampled.RotationAtDistance(1);
  // Normalising a zero-length tangent would give NaN, which would then spread into the rotation.
  EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x));
  EXPECT_EQ(sampled.ClosestDistance({9, 9, 9}), 0.0f);
}

// Property: the nearest point the tree finds is as near as the nearest point of any segment.
TEST(SampledPathTest, ClosestDistanceAgreesWithABruteForceSearch) {
  std::mt19937 rng(1234);
  for (int trial = 0; trial < 20; ++trial) {
    // Gives 3 to 14 anchors. Spacing alternates every trial and sampling is coarse on every third,
    // so all four combinations occur.
    BezierPath path(RandomAnchors(rng, 3 + trial % 12));
    path.SetControlSpacing(trial % 2 ? 0.3f : 0.05f);
    const SampledPath sampled(path, trial % 3 == 0 ? 5.0f : 0.5f);
    const auto& pts = sampled.Points();
    // The padding also places queries beyond both ends. Only x needs min and max below, because z
    // grows along the path while x may end on either side of its start.
    const glm::vec3 lo = pts.front() - glm::vec3(15), hi = pts.back() + glm::vec3(15);
    std::uniform_real_distribution<float> ux(std::min(lo.x, hi.x), std::max(lo.x, hi.x));
    std::uniform_real_distribution<float> uy(-10, 10);
    std::uniform_real_distribution<float> uz(lo.z, hi.z);
    for (int q = 0; q < 200; ++q) {
      const glm::vec3 p(ux(rng), uy(rng), uz(rng));
      float best = INFINITY;
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const glm::vec3 ab = pts[i + 1] - pts[i];
        // Projects p onto the segment's line, then clamps to its ends. With ab = (0, 0, 2) and p
        // at (1, 0, 3) from the first end, t = 6 / 4 = 1.5 becomes 1 and the distance is sqrt(2).
        const float t = glm::clamp(glm::dot(p - pts[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(pts[i] + ab * t - p));
      }
      // Distances are compared, not places, because two spots on the path can be equally near.
      const float found = glm::length(sampled.PointAtDistance(sampled.ClosestDistance(p)) - p);
      ASSERT_NEAR(found, best, 1e-3f + best * 1e-5f) << "trial " << trial << " query " << q;
    }
  }
}
