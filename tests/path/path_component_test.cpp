// The path component in the scene: world-space answers that follow the object's pose, the
// sampled path rebuilt when the curve changes, and the road mesh along it.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine_error.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/path/path_component.h"
#include "engine/path/road_mesh_builder.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

using engine::BezierPath;
using engine::PathComponent;

namespace {

// Compares the distance between the two points, so the tolerance bounds the error of all three
// axes together.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(glm::length(a - b), 0.0f, tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                                   << ", " << b.y << ", " << b.z << ")";
}

class PathComponentTest : public ::testing::Test {
 protected:
  // Gives the curve its normals at 90 degrees before handing it over, which makes the path's up
  // direction world +y on level ground. The road tests rely on this for a surface that faces up.
  PathComponent& MakePath(const std::vector<glm::vec3>& anchors) {
    engine::GameObject& o = world.CreateObject("Path");
    auto& path = o.AddComponent<PathComponent>();
    BezierPath bezier(anchors);
    bezier.SetGlobalNormalsAngle(90);
    path.SetBezierPath(std::move(bezier));
    return path;
  }
  engine::World world;
};

TEST_F(PathComponentTest, AnswersFollowTheObjectsCurrentPose) {
  PathComponent& path = MakePath({{0, 0, 0}, {2, 0, 10}, {0, 0, 20}});
  // Taken in local space before the object moves, so the world answers below can be checked
  // against the transform alone.
  const glm::vec3 localMid = path.LocalPath().PointAtDistance(8);
  const float length = path.Length();

  engine::Transform& t = path.GetTransform();
  t.SetPosition({5, 1, -3});
  t.SetEulerAngles({0, 90, 0});  // local +z now points along world +x
  // The first anchor is the local origin, so distance 0 falls on the object's own position.
  ExpectNear(path.GetPointAtDistance(0), {5, 1, -3});
  ExpectNear(path.GetPointAtDistance(8), t.TransformPoint(localMid));
  // A distance past the end is held at the last anchor instead of running on or wrapping round.
  ExpectNear(path.GetPointAtDistance(length + 4), t.TransformPoint({0, 0, 20}));
  ExpectNear(path.GetRotationAtDistance(0) * glm::vec3(0, 0, 1), path.GetDirectionAtDistance(0));
  // Not exactly 1, because the curve may leave its first anchor leaning towards the second, which
  // lies off the axis.
  EXPECT_GT(path.GetDirectionAtDistance(0).x, 0.9f);
  ExpectNear(path.GetRotationAtDistance(3) * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-3f);
  // The probe is lifted 0.5 straight off the path, so the nearest point on the path is still the
  // one at distance 8.
  EXPECT_NEAR(path.GetClosestDistanceAlongPath(path.GetPointAtDistance(8) + glm::vec3(0, 0.5f, 0)), 8.0f, 1e-3f);

  // Moved again after the queries: the next answers follow.
  t.SetPosition({0, 0, 100});
  t.SetEulerAngles({0, 0, 0});
  // The last anchor is 20 along local z and the object stands at z 100, which gives 120.
  ExpectNear(path.GetPointAtDistance(length), {0, 0, 120});
  // One unit in front of the start, so the answer is held at 0 and does not go negative.
  EXPECT_NEAR(path.GetClosestDistanceAlongPath({0, 0, 99}), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(path.Length(), length);  // distances do not depend on the pose
}

TEST_F(PathComponentTest, SampledPathIsRebuiltWhenTheCurveChanges) {
  PathComponent& path = MakePath({{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {10, 0, 30}});
  const float smooth = path.Length();
  const std::size_t fine = path.LocalPath().VertexCount();

  // Edits the curve through the returned reference, without calling a setter on the component; the
  // next query must still notice. Each leg spans 10 by 10, so it approaches sqrt(200), about
  // 14.14, and the three together about 42.43.
  path.GetBezierPath().SetControlSpacing(0.01f);  // nearly straight legs between the anchors
  EXPECT_NEAR(path.Length(), 3 * std::sqrt(200.0f), 0.05f);
  EXPECT_NE(path.Length(), smooth);

  path.GetBezierPath().SetControlSpacing(0.3f);
  // A larger permitted angle between samples needs fewer of them. The spacing was raised again
  // first, because nearly straight legs would have few bends to sample.
  path.SetMaxAngleError(45);
  EXPECT_LT(path.LocalPath().VertexCount(), fine);

  // Replacing the whole curve must also drop the old samples: two anchors 4 apart give a length of
  // 4.
  path.SetBezierPath(BezierPath({{0, 0, 0}, {0, 0, 4}}));
  EXPECT_NEAR(path.Length(), 4.0f, 1e-5f);
}

TEST_F(PathComponentTest, WithoutACurveItIsAPathOfLengthZeroAtItsObject) {
  engine::GameObject& o = world.CreateObject("Empty");
  o.GetTransform().SetPosition({1, 2, 3});
  auto& path = o.AddComponent<PathComponent>();
  EXPECT_FALSE(path.HasPath());
  // Length and position queries work without a curve, answering 0 and the object's position for
  // whatever distance is asked. Direct access to the curve is what throws.
  EXPECT_EQ(path.Length(), 0.0f);
  ExpectNear(path.GetPointAtDistance(5), {1, 2, 3});
  EXPECT_EQ(path.GetClosestDistanceAlongPath({9, 9, 9}), 0.0f);
  EXPECT_THROW(path.GetBezierPath(), engine::EngineError);
}

TEST_F(PathComponentTest, FindOnLooksAtTheObjectAndItsAncestors) {
  PathComponent& path = MakePath({{0, 0, 0}, {0, 0, 10}});
  // Stands for a collider placed on a child: the search must climb from it to the object that has
  // the path.
  engine::GameObject& child = world.CreateObject("Collider", &path.GetTransform());
  engine::GameObject& other = world.CreateObject("Other");
  EXPECT_EQ(PathComponent::FindOn(child), &path);
  EXPECT_EQ(PathComponent::FindOn(path.Owner()), &path);
  EXPECT_EQ(PathComponent::FindOn(other), nullptr);
}

TEST_F(PathComponentTest, RoadMeshIsAFlatStripOfTheGivenWidthWithTiledTexture) {
  // The path climbs and also turns, so staying level across is a real demand on the flattened
  // strip.
  PathComponent& path = MakePath({{0, 0, 0}, {0, 3, 10}, {4, 3, 20}});
  auto& road = path.Owner().AddComponent<engine::RoadMeshBuilder>();
  road.flattenSurface = true;
  road.roadWidth = 6;
  road.textureTiling = 40;
  road.Rebuild();

  const auto* renderer = path.Owner().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->mesh && renderer->material);
  const engine::Mesh& mesh = *renderer->mesh;
  const std::size_t n = path.LocalPath().VertexCount();
  // Each sample gives a left and a right vertex, at 2i and 2i + 1, and each gap between samples is
  // a quad of two triangles. With n samples that is 2n vertices and 2(n - 1) triangles, with no
  // walls here.
  ASSERT_EQ(mesh.VertexCount(), 2 * n);
  EXPECT_EQ(mesh.TriangleCount(), 2 * (n - 1));
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 l = mesh.positions[2 * i], r = mesh.positions[2 * i + 1];
    EXPECT_NEAR(glm::length(r - l), 6.0f, 1e-4f);
    EXPECT_NEAR(l.y, r.y, 1e-4f) << "flattened: level across";
    // The middle of each pair lies on the sampled path in local coordinates, so the road is
    // centred on the curve.
    ExpectNear((l + r) * 0.5f, path.LocalPath().Points()[i]);
    EXPECT_GT(mesh.normals[2 * i].y, 0.5f);
  }
  // The texture coordinate along the road runs from 0 at the start to textureTiling at the end,
  // whatever the length.
  EXPECT_FLOAT_EQ(mesh.uvs.back().y, 40.0f);
  EXPECT_FLOAT_EQ(mesh.uvs.front().y, 0.0f);
  EXPECT_NO_THROW(mesh.Validate());

  // The top surface is a collider: a probe from above finds the road, beside it nothing.
  engine::RaycastHit hit;
  const glm::vec3 onRoad = path.GetPointAtDistance(path.Length() / 2);
  ASSERT_TRUE(engine::Physics::Raycast(onRoad + glm::vec3(0, 5, 0), {0, -1, 0}, hit));
  EXPECT_EQ(&hit.collider->Owner(), &path.Owner());
  EXPECT_NEAR(hit.point.y, onRoad.y, 1e-3f);
  // Half the width is 3 and the path reaches x 4 at its end, so a ray shifted 10 sideways misses
  // the whole road.
  EXPECT_FALSE(engine::Physics::Raycast(onRoad + glm::vec3(10, 5, 0), {0, -1, 0}, hit));
}

TEST_F(PathComponentTest, RoadWallsHangBelowTheEdgesAndRebuildReplacesTheMesh) {
  PathComponent& path = MakePath({{0, 0, 0}, {0, 0, 10}});
  auto& road = path.Owner().AddComponent<engine::RoadMeshBuilder>();
  road.roadWidth = 2;
  road.thickness = 0.5f;
  road.Rebuild();
  const auto first = road.RoadMesh();
  // A straight path between two anchors is a single segment: two triangles for the top and two for
  // each of the two side walls.
  EXPECT_EQ(first->TriangleCount(), 2u + 4u);
  // The path runs at y 0, so the walls reach down to minus the thickness.
  EXPECT_NEAR(first->Bounds().min.y, -0.5f, 1e-5f);

  path.SetBezierPath(BezierPath({{0, 0, 0}, {0, 0, 5}, {0, 0, 30}}));
  road.Rebuild();
  EXPECT_NE(road.RoadMesh(), first);
  EXPECT_NEAR(road.RoadMesh()->Bounds().max.z, 30.0f, 1e-4f);
  // A rebuild reuses the renderer and collider added by the first one; a second pair would draw
  // and collide with the old road as well.
  EXPECT_EQ(path.Owner().GetComponents<engine::MeshRenderer>().size(), 1u);
  EXPECT_EQ(path.Owner().GetComponents<engine::MeshCollider>().size(), 1u);
}

TEST_F(PathComponentTest, RoadWithoutAPathIsAnError) {
  auto& road = world.CreateObject("Road").AddComponent<engine::RoadMeshBuilder>();
  // A builder on an object without a path throws rather than leaving an empty mesh.
  EXPECT_THROW(road.Rebuild(), engine::EngineError);
}

}  // namespace

namespace {

TEST_F(PathComponentTest, RoadKeepsUpWithAChangedPathByItself) {
  PathComponent& path = MakePath({{0, 0, 0}, {0, 0, 10}});
  auto& road = path.Owner().AddComponent<engine::RoadMeshBuilder>();
  // Rebuild is not called in this test: stepping the world must build the first mesh.
  world.Step(1.0f / 60);
  ASSERT_TRUE(road.RoadMesh());
  EXPECT_NEAR(road.RoadMesh()->Bounds().max.z, 10.0f, 1e-4f);
  // Kept to compare identity, since a rebuild puts a new mesh in place and the same mesh therefore
  // means none took place.
  const auto built = road.RoadMesh();

  world.Step(1.0f / 60);
  EXPECT_EQ(road.RoadMesh(), built) << "nothing changed: no rebuild";
  // The mesh is in the object's local space, so the transform carries it along and its vertices
  // stay valid.
  path.GetTransform().SetPosition({0, 0, 50});
  world.Step(1.0f / 60);
  EXPECT_EQ(road.RoadMesh(), built) << "a moved path needs no rebuild";

  path.SetBezierPath(BezierPath({{0, 0, 0}, {0, 0, 25}}));
  // Set before the step, so the rebuild triggered by the new curve already uses the new width.
  road.roadWidth = 4;
  road.flattenSurface = true;  // the new curve has normals at 0 degrees: level it all the same
  world.Step(1.0f / 60);
  EXPECT_NEAR(road.RoadMesh()->Bounds().max.z, 25.0f, 1e-4f);
  EXPECT_NEAR(road.RoadMesh()->Bounds().Size().x, 4.0f, 1e-4f);
}

}  // namespace
