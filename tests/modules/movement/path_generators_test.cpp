// The path generators: their point lists, the zig-zag's corner arcs, the end queries, the
// road settings and the start and finish objects.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/path/road_mesh_builder.h"
#include "modules/movement/auto_path_generator.h"
#include "modules/movement/auto_zig_zag_path_generator.h"
#include "modules/movement/movement_fixture.h"

namespace {

// Runs the straight-ahead and the zig-zag generator on plain objects and checks the points they
// compute, the path and road beside them and the start and finish objects they place. Each test
// changes settings on the component first and then calls GeneratePath, since the results come from
// the settings of that moment. Points, path and placed objects can be read at once. The zig-zag's
// road mesh and the destruction of replaced objects are checked only after a world step.
class PathGeneratorsTest : public MovementFixture {
 protected:
  // The object has no parent and is not moved, so the generated local points equal world points
  // until a test places it elsewhere.
  template <class T>
  T& Generator(const char* name = "Generator") {
    return world.CreateObject(name).AddComponent<T>();
  }
};

TEST_F(PathGeneratorsTest, AutoPathRunsForwardThroughRandomOffsetsAndBuildsItsRoad) {
  auto& g = Generator<AutoPathGenerator>();
  g.xRandomness = 3;
  g.roadWidth = 5;
  g.GeneratePath();
  const auto& points = g.LastPoints();
  // Five points over a length of 100 leave four gaps of 25, so z is 25, 50, 75 and 100. The first
  // point gets no offset.
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], glm::vec3(0));
  // The bound of 3 would also hold if no offset were applied, so at least one point has to leave
  // the centre line.
  bool anySideways = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].z, 25.0f * i);
    EXPECT_LE(std::abs(points[i].x), 3.0f);
    EXPECT_EQ(points[i].y, 0.0f) << "yRandomness 0";
    anySideways |= points[i].x != 0;
  }
  EXPECT_TRUE(anySideways);
  ASSERT_TRUE(g.pathComponent);
  const engine::BezierPath& bezier = g.pathComponent->GetBezierPath();
  EXPECT_EQ(bezier.Anchors(), points);
  EXPECT_FLOAT_EQ(bezier.GlobalNormalsAngle(), 90.0f);
  EXPECT_FLOAT_EQ(bezier.ControlSpacing(), 0.3f);

  auto* road = g.Owner().GetComponent<engine::RoadMeshBuilder>();
  ASSERT_NE(road, nullptr);
  EXPECT_TRUE(road->flattenSurface);
  EXPECT_FLOAT_EQ(road->textureTiling, 100.0f);
  EXPECT_FLOAT_EQ(road->roadWidth, 5.0f);
  ASSERT_TRUE(road->RoadMesh()) << "rebuilt at once";
  // The last v coordinate equals textureTiling, which shows that the mesh was built with the
  // tiling already set.
  EXPECT_FLOAT_EQ(road->RoadMesh()->uvs.back().y, 100.0f);

  // Ends: the start at the origin; the end at distance pathLength, before the curved path's
  // measured end.
  ExpectNear(g.GetStartPoint(), glm::vec3(0));
  // Anchors spread sideways make the curve longer than its 100 units of z, so distance 100 lies a
  // little before the last anchor.
  EXPECT_GT(g.pathComponent->Length(), 100.0f);
  ExpectNear(g.GetEndPoint(), g.pathComponent->GetPointAtDistance(100));
  // Turning the up axis by the end rotation has to give nearly up again, so whatever is placed
  // with it stands upright.
  EXPECT_GT(glm::dot(g.GetEndRotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.99f) << "normals up";
}

TEST_F(PathGeneratorsTest, AutoPathEndBeyondTheMeasuredLengthIsTheLastPoint) {
  auto& g = Generator<AutoPathGenerator>();
  g.GeneratePath();  // straight: the measured length is exactly 100
  // Changed without generating again: the path keeps its length of 100, and asking for distance
  // 150 stops at its end.
  g.pathLength = 150;
  ExpectNear(g.GetEndPoint(), {0, 0, 100});
  g.GetTransform().SetPosition({7, 0, 0});
  ExpectNear(g.GetEndPoint(), {7, 0, 100});  // follows the object
}

TEST_F(PathGeneratorsTest, AutoPathWithHeightsAndTwoPoints) {
  auto& g = Generator<AutoPathGenerator>();
  // Two points leave a single gap, so the second lies the full 100 ahead.
  g.amountOfPoints = 2;
  g.yRandomness = 2;
  g.GeneratePath();
  ASSERT_EQ(g.LastPoints().size(), 2u);
  EXPECT_FLOAT_EQ(g.LastPoints()[1].z, 100.0f);
  EXPECT_LE(std::abs(g.LastPoints()[1].y), 2.0f);
}

TEST_F(PathGeneratorsTest, ZigZagLegsAlternateForwardAndSideways) {
  auto& g = Generator<AutoZigZagPathGenerator>();
  g.GeneratePath();
  const auto& corners = g.LastCorners();
  ASSERT_EQ(corners.size(), 5u);
  // Odd legs run forward and even ones sideways, to either side. The values are compared exactly,
  // as 100 / 4 has no rounding error.
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 leg = corners[i] - corners[i - 1];
    if (i % 2 == 1) {
      EXPECT_EQ(leg, glm::vec3(0, 0, 25)) << "leg " << i;
    } else {
      EXPECT_EQ(std::abs(leg.x), 25.0f) << "leg " << i;
      EXPECT_EQ(leg.z, 0.0f);
      EXPECT_EQ(leg.y, 0.0f);
    }
  }
  // Five corners: the first and last are kept as they are, and each of the three between is
  // replaced by ten arc points. GenerateBewelPoints itself returns eleven, so one of them per
  // corner is not in this list.
  EXPECT_EQ(g.BeweledPathPoints().size(), 2u + 3u * 10u);
  EXPECT_EQ(g.BeweledPathPoints().front(), corners.front());
  EXPECT_EQ(g.BeweledPathPoints().back(), corners.back());
  auto& path = *g.Owner().GetComponent<engine::PathComponent>();
  EXPECT_FLOAT_EQ(path.MaxAngleError(), 45.0f);
  EXPECT_FLOAT_EQ(path.GetBezierPath().ControlSpacing(), 0.01f);
  auto* road = g.Owner().GetComponent<engine::RoadMeshBuilder>();
  EXPECT_FLOAT_EQ(road->roadWidth, 3.0f);
  EXPECT_FLOAT_EQ(road->textureTiling, 100.0f);
  // A frame runs before the mesh is read, because here the road is expected only by the end of the
  // frame, while the auto path's road is expected at once.
  world.Step(kFrame);
  ASSERT_TRUE(road->RoadMesh()) << "the road follows the new path by the end of the frame";
}

TEST_F(PathGeneratorsTest, ZigZagCornerArcs) {
  auto& g = Generator<AutoZigZagPathGenerator>();
  // The arc starts 5 before the corner on the incoming leg and ends 5 after it on the outgoing
  // one. With the corner at z 25, forward then +x goes from (0, 0, 20) to (5, 0, 25).
  struct Case {
    const char* turn;
    glm::vec3 prev, corner, next;
    glm::vec3 first, last;  // k = 0 and k = N
  };
  const glm::vec3 c(0, 0, 25);
  const Case cases[] = {
      {"forward then +x", {0, 0, 0}, c, {25, 0, 25}, {0, 0, 20}, {5, 0, 25}},
      {"forward then -x", {0, 0, 0}, c, {-25, 0, 25}, {0, 0, 20}, {-5, 0, 25}},
      {"+x then forward", {-25, 0, 25}, c, {0, 0, 50}, {-5, 0, 25}, {0, 0, 30}},
      {"-x then forward", {25, 0, 25}, c, {0, 0, 50}, {5, 0, 25}, {0, 0, 30}},
      {"towards -z then +x", {0, 0, 50}, c, {25, 0, 25}, {0, 0, 30}, {5, 0, 25}},
      {"straight on: no turn", {0, 0, 0}, c, {0, 0, 50}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.turn);
    const auto arc = g.GenerateBewelPoints(k.prev, k.corner, k.next);
    // Both ends are included, k = 0 to 10, which makes eleven points. The straight case returns as
    // many, but its first and last are zero vectors and not the corner.
    ASSERT_EQ(arc.size(), 11u);
    ExpectNear(arc.front(), k.first, 1e-4f);
    ExpectNear(arc.back(), k.last, 1e-4f);
    // Equal ends mark the straight case, which has no circle to check.
    if (k.first != k.last) {
      // The centre completes the square of first, corner and last. For forward then +x it is (0,
      // 0, 20) + (5, 0, 0) = (5, 0, 20), 5 away from both ends.
      const glm::vec3 centre = k.first + (k.last - k.corner);
      for (const glm::vec3& p : arc) EXPECT_NEAR(glm::length(p - centre), 5.0f, 1e-4f);
    }
  }
  // A wider sweep starts at the same point and turns further about the same centre.
  g.cornerAngle = 180;
  const auto half = g.GenerateBewelPoints({0, 0, 0}, c, {25, 0, 25});
  // Half a turn about (5, 0, 20) carries the start (0, 0, 20) to the opposite side of the circle.
  ExpectNear(half.back(), {10, 0, 20}, 1e-4f);
}

TEST_F(PathGeneratorsTest, ZigZagEdgeSettings) {
  {
    auto& g = Generator<AutoZigZagPathGenerator>("NoBevel");
    // With resolution 0 the inner corners add nothing, so 2 + 3 * 0 points remain and the zig-zag
    // becomes one straight line.
    g.cornerBewelResolution = 0;
    g.GeneratePath();
    const auto& pts = g.BeweledPathPoints();
    ASSERT_EQ(pts.size(), 2u) << "no arc points: first to last directly";
    EXPECT_EQ(pts.front(), g.LastCorners().front());
    EXPECT_EQ(pts.back(), g.LastCorners().back());
  }
  {
    auto& g = Generator<AutoZigZagPathGenerator>("TwoPoints");
    // Two points have no inner corner to round; the only leg is the first, which runs forward over
    // the whole 100.
    g.amountOfPoints = 2;
    g.GeneratePath();
    EXPECT_EQ(g.BeweledPathPoints(), (std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 100}}));
  }
  {
    auto& g = Generator<AutoZigZagPathGenerator>("Heights");
    g.useY = true;
    g.yRandomness = 3;
    g.amountOfPoints = 7;
    g.GeneratePath();
    const auto& corners = g.LastCorners();
    bool climbed = false;
    for (std::size_t i = 1; i < corners.size(); ++i) {
      // The limit is on the change between neighbours, not on the height itself, which can add up:
      // six legs of at most 3 allow a height of 18.
      EXPECT_LE(std::abs(corners[i].y - corners[i - 1].y), 3.0f);
      climbed |= corners[i].y != 0;
    }
    EXPECT_TRUE(climbed);
  }
}

TEST_F(PathGeneratorsTest, ZigZagPlacesLevelStartAndFinishAtTheEndsAndReplacesThem) {
  engine::GameObject& start = world.CreateTemplate("Start");
  engine::GameObject& finish = world.CreateTemplate("Finish");
  auto& g = Generator<AutoZigZagPathGenerator>();
  g.startPrefab = &start;
  g.finishPrefab = &finish;
  g.useStartAndFinish = true;
  g.useY = true;
  g.yRandomness = 4;
  g.GetTransform().SetEulerAngles({0, 0, 20});  // a rolled generator: the objects still stand level
  g.GeneratePath();
  engine::GameObject* placedStart = g.PlacedStart();
  engine::GameObject* placedFinish = g.PlacedFinish();
  ASSERT_TRUE(placedStart && placedFinish);
  EXPECT_EQ(placedStart->GetTransform().Parent(), &g.GetTransform());
  const auto& path = *g.Owner().GetComponent<engine::PathComponent>();
  ExpectNear(placedStart->GetTransform().Position(), path.GetPointAtDistance(0));
  ExpectNear(placedFinish->GetTransform().Position(), path.GetPointAtDistance(path.Length()));
  for (engine::GameObject* o : {placedStart, placedFinish}) {
    const float roll = o->GetTransform().EulerAngles().z;
    // An angle just below zero can read as nearly 360, so the shorter way round is measured:
    // 359.995 counts as 0.005.
    EXPECT_NEAR(std::min(roll, 360 - roll), 0.0f, 1e-2f);
  }

  // The old pair is inactive now but still exists until the step below, so these raw pointers may
  // be read here and not after it.
  g.GeneratePath();
  EXPECT_FALSE(placedStart->ActiveInHierarchy()) << "the previous pair leaves at once";
  EXPECT_FALSE(placedFinish->ActiveInHierarchy());
  EXPECT_NE(g.PlacedStart(), placedStart);
  world.Step(kFrame);
  int starts = 0;
  // The template is named Start as well, so templates are left out, as are handles that have
  // become empty.
  for (const auto& o : world.Objects())
    if (o && !o->IsTemplate() && o->Name() == "Start") ++starts;
  EXPECT_EQ(starts, 1);
}

TEST_F(PathGeneratorsTest, ZigZagUpdateStartAndFinishNeedsBoth) {
  engine::GameObject& start = world.CreateTemplate("Start");
  engine::GameObject& finish = world.CreateTemplate("Finish");
  auto& g = Generator<AutoZigZagPathGenerator>();
  g.startPrefab = &start;
  g.finishPrefab = &finish;
  g.useStartAndFinish = true;
  g.GeneratePath();
  engine::GameObject* placedStart = g.PlacedStart();
  // Moved away by hand so that only an update can bring it back to the start of the path.
  placedStart->GetTransform().SetPosition({50, 50, 50});
  g.UpdateStartAndFinish();
  ExpectNear(placedStart->GetTransform().Position(), {0, 0, 0});

  // Only one of the two left: neither update nor removal touches it.
  world.Destroy(*g.PlacedFinish());
  // The step completes the destruction, so that the generator is left with a start and no finish.
  world.Step(kFrame);
  placedStart->GetTransform().SetPosition({50, 50, 50});
  g.UpdateStartAndFinish();
  ExpectNear(placedStart->GetTransform().Position(), {50, 50, 50});
  // Removal also needs both objects, so the remaining start stays active where it was put.
  g.RemovePreviousStartAndFinish();
  EXPECT_TRUE(placedStart->ActiveInHierarchy());
}

}  // namespace
