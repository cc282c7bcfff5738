/*
 * Checks the distance between convex shapes and the overlap and contact answers for rounded ones,
 * using pairs whose results can be worked out by hand. The distance cases give spheres and
 * capsules a radius of zero, so they measure the bare point, segment, box or triangle. The contact
 * tests then use real radii, with values just inside and just outside the limit. Touch also takes
 * an allowed gap and fills in a contact, which is read only after the call has returned true.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/contact_query.h"
#include "engine/physics/gjk.h"

using namespace engine;

namespace {
// The second argument is half the size, so glm::vec3(1) makes a box 2 wide.
ConvexShape AxisBox(const glm::vec3& c, const glm::vec3& half) {
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  return ConvexShape::Box(c, axes, half);
}
ConvexShape TurnedBox(const glm::vec3& c, const glm::vec3& half, const glm::vec3& euler) {
  // Angles are in degrees. The columns of a rotation matrix are the turned unit axes, which gives
  // the box perpendicular axes of length 1.
  const glm::mat3 r = glm::mat3_cast(glm::quat(glm::radians(euler)));
  const glm::vec3 axes[3] = {r[0], r[1], r[2]};
  return ConvexShape::Box(c, axes, half);
}

struct DistanceCase {
  const char* name;
  ConvexShape a, b;
  float distance;  // between the cores
};
}  // namespace

class GjkDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(GjkDistanceTest, MatchesTheKnownDistance) {
  const DistanceCase& c = GetParam();
  const Gjk::Result r = Gjk::Distance(c.a, c.b);
  // Zero stands for shapes that must intersect, so the exact comparison is fine: the value comes
  // straight from the table. Distance and points are checked only for separated pairs.
  if (c.distance == 0) {
    EXPECT_TRUE(r.intersect) << c.name;
  } else {
    EXPECT_FALSE(r.intersect) << c.name;
    EXPECT_NEAR(r.distance, c.distance, 1e-4f) << c.name;
    // The two nearest points must be as far apart as the distance reported. Where they lie is left
    // open, because parallel faces have many equally near pairs.
    EXPECT_NEAR(glm::length(r.pointA - r.pointB), c.distance, 1e-4f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, GjkDistanceTest,
    ::testing::Values(
        DistanceCase{"boxes apart on x", AxisBox({0, 0, 0}, glm::vec3(1)), AxisBox({5, 0, 0}, glm::vec3(1)), 3},
        DistanceCase{"boxes corner to corner", AxisBox({0, 0, 0}, glm::vec3(1)), AxisBox({3, 3, 3}, glm::vec3(1)),
                     std::sqrt(3.0f)},
        DistanceCase{"boxes overlapping", AxisBox({0, 0, 0}, glm::vec3(1)), AxisBox({1.5f, 0.5f, 0}, glm::vec3(1)), 0},
        DistanceCase{"turned box edge", TurnedBox({0, 0, 0}, glm::vec3(1), {0, 0, 45}),
                     AxisBox({4, 0, 0}, glm::vec3(1)), 3 - std::sqrt(2.0f)},
        DistanceCase{"segment over box", ConvexShape::Capsule({-3, 4, 0}, {3, 4, 0}, 0), AxisBox({0, 0, 0}, glm::vec3(1)),
                     3},
        DistanceCase{"segment through box", ConvexShape::Capsule({-3, 0, 0}, {3, 0, 0}, 0),
                     AxisBox({0, 0, 0}, glm::vec3(1)), 0},
        DistanceCase{"point over triangle", ConvexShape::Sphere({0.2f, 2, 0.2f}, 0),
                     ConvexShape::Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 2},
        DistanceCase{"point beside triangle edge", ConvexShape::Sphere({-1, 0, 0.5f}, 0),
                     ConvexShape::Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 1},
        DistanceCase{"skew segments", ConvexShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0),
                     ConvexShape::Capsule({0, 2, -1}, {0, 2, 1}, 0), 2},
        DistanceCase{"triangle and box", ConvexShape::Triangle({-1, 3, -1}, {-1, 3, 1}, {1, 3, 0}),
                     TurnedBox({0, 0, 0}, glm::vec3(1), {0, 45, 0}), 2}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "boxes apart on x" becomes
      // boxes_apart_on_x. Names must still differ after this.
      std::string s = info.param.name;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST(ContactQueryTest, OverlapCountsTouchingAndRespectsRadii) {
  const ConvexShape box = AxisBox({0, 0, 0}, glm::vec3(1));
  // The box face is at x = 1, so a centre at x = 2 is exactly one radius away, and touching counts
  // as overlap.
  EXPECT_TRUE(ContactQuery::Overlap(ConvexShape::Sphere({2, 0, 0}, 1), box));
  EXPECT_FALSE(ContactQuery::Overlap(ConvexShape::Sphere({2.01f, 0, 0}, 1), box));
  // The segment runs 2.5 - 1 = 1.5 above the top face, exactly the radius; at 2.6 the gap is 1.6
  // and contact is lost.
  EXPECT_TRUE(ContactQuery::Overlap(ConvexShape::Capsule({0, 2.5f, -5}, {0, 2.5f, 5}, 1.5f), box));
  EXPECT_FALSE(ContactQuery::Overlap(ConvexShape::Capsule({0, 2.6f, -5}, {0, 2.6f, 5}, 1.5f), box));
  // Rotated boxes: 45 degrees about Z reaches sqrt(2) along x.
  EXPECT_TRUE(ContactQuery::Overlap(TurnedBox({0, 0, 0}, glm::vec3(1), {0, 0, 45}), AxisBox({2.4f, 0, 0}, glm::vec3(1))));
  // The corner reaches 1.414 and the other box adds 1, so the limit lies at 2.414, between 2.4 and
  // 2.45.
  EXPECT_FALSE(ContactQuery::Overlap(TurnedBox({0, 0, 0}, glm::vec3(1), {0, 0, 45}), AxisBox({2.45f, 0, 0}, glm::vec3(1))));
  // The fast paths and the general one agree on a rounded triangle.
  EXPECT_TRUE(ContactQuery::Overlap(ConvexShape::Sphere({0.2f, 0.9f, 0.2f}, 1), ConvexShape::Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0})));
  // The centre is above the inside of the triangle, so its height alone decides: 0.9 is within the
  // radius of 1, and 1.1 is not.
  EXPECT_FALSE(ContactQuery::Overlap(ConvexShape::Sphere({0.2f, 1.1f, 0.2f}, 1), ConvexShape::Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0})));
}

TEST(ContactQueryTest, TouchGivesThePushOutNormalAndDepth) {
  ContactQuery::Contact c;
  // Shallow: a sphere sunk 0.2 into the top of a box.
  ASSERT_TRUE(ContactQuery::Touch(ConvexShape::Sphere({0.3f, 1.3f, 0}, 0.5f), AxisBox({0, 0, 0}, glm::vec3(1)), 0, c));
  // The normal points from the second shape towards the first, the way the first must move to get
  // free.
  EXPECT_NEAR(c.normal.y, 1, 1e-5f);
  EXPECT_NEAR(c.depth, 0.2f, 1e-5f);
  // Deep: boxes whose cores overlap, least overlap along +x.
  ASSERT_TRUE(ContactQuery::Touch(AxisBox({1.8f, 0.2f, 0}, glm::vec3(1)), AxisBox({0, 0, 0}, glm::vec3(1)), 0, c));
  // The overlap is 2 - 1.8 = 0.2 along x, against 1.8 along y and 2 along z, so x is the shortest
  // way out.
  EXPECT_NEAR(c.normal.x, 1, 1e-5f);
  EXPECT_NEAR(c.depth, 0.2f, 1e-5f);
  // A gap within the allowance is reported with a negative depth.
  ASSERT_TRUE(ContactQuery::Touch(ConvexShape::Sphere({0, 1.55f, 0}, 0.5f), AxisBox({0, 0, 0}, glm::vec3(1)), 0.1f, c));
  // The sphere's lowest point is at 1.55 - 0.5 = 1.05, a gap of 0.05 and within the 0.1 allowed.
  // At 1.7 the gap is 0.2 and nothing is reported.
  EXPECT_NEAR(c.depth, -0.05f, 1e-5f);
  EXPECT_FALSE(ContactQuery::Touch(ConvexShape::Sphere({0, 1.7f, 0}, 0.5f), AxisBox({0, 0, 0}, glm::vec3(1)), 0.1f, c));
}
