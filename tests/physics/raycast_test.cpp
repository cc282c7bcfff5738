/*
 * Checks what physics queries return: closest-hit rays, sorted lists of all hits, and sphere and
 * box overlaps. Most tests build a few colliders, cast a ray without stepping the world, and
 * compare the hit with a distance worked out by hand. Later tests cover mesh colliders, whose
 * shape can be shared and whose search tree is built on first need or ahead of time by a warm-up
 * system. The world is stepped only where a destroyed object must vanish or the warm-up must run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/warm_up.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

using namespace engine;

namespace {
// Starts at z = -10 and runs along +z, so a unit box centred on the axis at z is hit at distance z
// + 9.5. Many expected distances below come from this.
const Ray kForward{glm::vec3(0, 0, -10), glm::vec3(0, 0, 1)};
}

class RaycastTest : public PhysicsFixture {};

TEST_F(RaycastTest, ClosestHitReportsPointNormalDistanceColliderAndObject) {
  // The farther box is created first, so an answer that followed creation order would pick it. The
  // box aside spans x = 2.5 to 3.5 and never meets the ray at x = 0, although it lies nearest in
  // z.
  GameObject& far = Box("far", {0, 0, 5});
  GameObject& near = Box("near", {0, 0, 0});
  Box("aside", {3, 0, -5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &near);
  EXPECT_EQ(hit.collider, near.GetComponent<BoxCollider>());
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);
  EXPECT_NEAR(hit.point.z, -0.5f, 1e-6f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);

  // The order of creation does not matter, only the distance.
  near.SetActive(false);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &far);
}

TEST_F(RaycastTest, MaxDistanceAndUnnormalisedDirection) {
  Box("wall", {0, 0, 0});
  RaycastHit hit;
  // The face at z = -0.5 is 9.5 away: a limit of 9.4 falls short, while a limit of exactly 9.5
  // still counts as a hit.
  EXPECT_FALSE(Physics::Raycast(kForward, hit, 9.4f));
  EXPECT_TRUE(Physics::Raycast(kForward, hit, 9.5f));
  // A longer direction vector still measures distance in world units.
  ASSERT_TRUE(Physics::Raycast(Ray{glm::vec3(0, 0, -10), glm::vec3(0, 0, 7)}, hit, 100));
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);
  // A direction of zero length and a negative maximum distance are both reported as a miss.
  EXPECT_FALSE(Physics::Raycast(Ray{glm::vec3(0, 0, -10), glm::vec3(0)}, hit));
  EXPECT_FALSE(Physics::Raycast(kForward, hit, -1));
}

TEST_F(RaycastTest, LayerMaskSelectsLayersAndSkipsNearerOthers) {
  // The item's face is 9.5 away and the cell's 13.5, so the cell can be returned only if the mask
  // removes the item before distances are compared.
  GameObject& items = Box("item", {0, 0, 0}, glm::vec3(1), 8);
  GameObject& cells = Box("cell", {0, 0, 4}, glm::vec3(1), 9);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, LayerMask::Of(9)));
  EXPECT_EQ(hit.object, &cells);
  ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, LayerMask::Of(8) | LayerMask::Of(9)));
  EXPECT_EQ(hit.object, &items);
  EXPECT_FALSE(Physics::Raycast(kForward, hit, 100, LayerMask::Of(3)));
  // The ignore-ray layer is outside the default mask but reachable by name.
  items.SetLayer(1);
  cells.SetLayer(1);
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
  EXPECT_TRUE(Physics::Raycast(kForward, hit, 100, LayerMask::FromNames({"IgnoreRaycast"})));
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
  // The trigger's face at z = -0.5 lies in front of the solid's at z = 2.5, so ignoring triggers
  // must let the ray carry on to the solid box.
  GameObject& trigger = Box("drop area", {0, 0, 0}, glm::vec3(1), 0, true);
  GameObject& solid = Box("solid", {0, 0, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, LayerMask::Everything(), QueryTriggers::Hit));
  EXPECT_EQ(hit.object, &trigger);
  ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, LayerMask::Everything(), QueryTriggers::Ignore));
  EXPECT_EQ(hit.object, &solid);
}

TEST_F(RaycastTest, InactiveObjectsAndDisabledCollidersAreNeverHit) {
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = Box("child", {0, 0, 0});
  child.GetTransform().SetParent(&parent.GetTransform());
  GameObject& other = Box("other", {0, 0, 3});
  RaycastHit hit;
  parent.SetActive(false);  // inactive in the hierarchy through its parent
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &other);
  // Here only the collider is switched off and its object stays active, which is enough to hide it
  // from rays.
  other.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
  parent.SetActive(true);
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &child);
  // A destroyed object disappears at the end of the frame.
  world.Destroy(child);
  world.Step(0.016f);
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
}

TEST_F(RaycastTest, PicksSeeTransformChangesAtOnce) {
  // At x = 5 the box is off the ray. Each later pick must use the pose or size set just before it,
  // since the world is never stepped in this test.
  GameObject& box = Box("box", {5, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(kForward, hit));
  box.GetTransform().SetPosition({0, 0, 2});  // no frame in between
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_FLOAT_EQ(hit.distance, 11.5f);
  // Moving a parent moves the child's collider; so does a size change.
  GameObject& holder = world.CreateObject("holder");
  // The holder is still at the origin, so parenting leaves the box at z = 2. Moving the holder to
  // -4 puts the box at -2 with its face at -2.5, hence 7.5; size 3 then brings the face to -3.5,
  // hence 6.5.
  box.GetTransform().SetParent(&holder.GetTransform());
  holder.GetTransform().SetPosition({0, 0, -4});
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_FLOAT_EQ(hit.distance, 7.5f);
  box.GetComponent<BoxCollider>()->SetSize(glm::vec3(3));
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_FLOAT_EQ(hit.distance, 6.5f);
}

TEST_F(RaycastTest, EqualDistancesGoToTheColliderEnabledFirst) {
  // Both boxes have the same pose and size, so their distances tie and only the order in which the
  // colliders were enabled can decide.
  GameObject& first = Box("first", {0, 0, 0});
  Box("second", {0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &first);
}

TEST_F(RaycastTest, RaysStartingInsideASolidShapeDoNotHitIt) {
  // This box spans z = -11 to -9 around the ray's origin. Its far face at -9 must not be reported
  // either, or it would beat the box ahead.
  Box("around", {0, 0, -10}, glm::vec3(2));
  GameObject& ahead = Box("ahead", {0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &ahead);
}

TEST_F(RaycastTest, RaycastAllListsEveryColliderNearestFirst) {
  // Created in the order b, a, c but expected as a, b, c, so the list must be sorted by distance.
  // The trigger c is included by default, and dropping it leaves two hits.
  Box("b", {0, 0, 4});
  Sphere("a", {0, 0, 0});
  Box("c", {0, 0, 8}, glm::vec3(1), 0, true);
  const auto hits = Physics::RaycastAllHits(kForward, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->Name(), "a");
  EXPECT_EQ(hits[1].object->Name(), "b");
  EXPECT_EQ(hits[2].object->Name(), "c");
  EXPECT_EQ(Physics::RaycastAllHits(kForward, 100, LayerMask::Everything(), QueryTriggers::Ignore).size(), 2u);
}

// Each shape hit from outside at a known distance and normal.
struct ShapeCase {
  // Must begin with the name of the object expected to be hit, because the test compares that
  // prefix; the rest describes the case.
  const char* name;
  Ray ray;
  float distance;
  glm::vec3 normal;
};

// Takes the parameter interface rather than TestWithParam, which would bring in a second Test base
// beside the one from RaycastTest.
class RaycastShapeTest : public RaycastTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RaycastShapeTest, HitsAtTheExpectedDistanceAndNormal) {
  // Unit sphere at (0, 0, 0); capsule radius 0.5, height 3 along Y at (10, 0, 0); box 2 x 1
  // x 1 at (-10, 0, 0) turned 90 degrees about Y and scaled 2 on its local X; a quad of two
  // triangles in the plane z = 0 around (0, 10, 0).
  Sphere("sphere", {0, 0, 0}, 1);
  GameObject& capsule = world.CreateObject("capsule");
  capsule.GetTransform().SetPosition({10, 0, 0});
  // The height includes both caps: 3 puts the ends at y = +-1.5 and, with radius 0.5, the cap
  // centres at y = +-1.
  auto& cc = capsule.AddComponent<CapsuleCollider>();
  cc.SetHeight(3);
  cc.SetRadius(0.5f);
  GameObject& box = Box("box", {-10, 0, 0}, {2, 1, 1});
  box.GetTransform().SetEulerAngles({0, 90, 0});
  box.GetTransform().SetLocalScale({2, 1, 1});
  GameObject& quad = world.CreateObject("quad");
  quad.GetTransform().SetPosition({0, 10, 0});
  quad.AddComponent<MeshCollider>().SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});

  // All four shapes are present in every case, so a ray that strays onto a wrong shape fails the
  // name check instead of passing unnoticed.
  const ShapeCase& c = GetParam();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(c.ray, hit, 100)) << c.name;
  // Cuts the case name to the length of the hit object's name: "sphere from -z" becomes "sphere".
  EXPECT_EQ(hit.object->Name(), std::string(c.name).substr(0, hit.object->Name().size())) << c.name;
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.name;
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.name;
  EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.name;
  // The direction is normalised first because the 45 degree case passes (1, -1, 0), whose length
  // is not 1.
  const glm::vec3 expectedPoint = c.ray.origin + glm::normalize(c.ray.direction) * c.distance;
  EXPECT_NEAR(glm::length(hit.point - expectedPoint), 0, 1e-4f) << c.name;
}

// The 45 degree ray starts 5 * sqrt(2) from the sphere's centre and stops one radius earlier. Off
// the capsule's axis by 0.3, the cap is sqrt(0.25 - 0.09) = 0.4 above its centre at y = 1, so the
// normal is (0.3, 0.4) / 0.5. The box side ray at z = 1.5 hits only because scaling stretched the
// box to z = +-2. The quad is hit from both sides, and its normal turns towards the ray each time.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapeTest,
    ::testing::Values(
        ShapeCase{"sphere from -z", {{0, 0, -5}, {0, 0, 1}}, 4, {0, 0, -1}},
        ShapeCase{"sphere at 45 degrees", {{-5, 5, 0}, {1, -1, 0}}, 5 * std::sqrt(2.0f) - 1,
                  {-std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        ShapeCase{"capsule side", {{10, 0.5f, -5}, {0, 0, 1}}, 4.5f, {0, 0, -1}},
        ShapeCase{"capsule top cap", {{10, 5, 0}, {0, -1, 0}}, 3.5f, {0, 1, 0}},
        ShapeCase{"capsule cap off axis", {{10.3f, 5, 0}, {0, -1, 0}}, 5 - (1 + 0.4f), {0.6f, 0.8f, 0}},
        // Turned 90 degrees about Y, the box's local X (4 units long after scaling) lies along
        // world Z: its faces are at z = +-2 and x = -10 +- 0.5.
        ShapeCase{"box along z", {{-10, 0, -5}, {0, 0, 1}}, 3, {0, 0, -1}},
        ShapeCase{"box side", {{-5, 0, 1.5f}, {-1, 0, 0}}, 4.5f, {1, 0, 0}},
        ShapeCase{"quad front", {{0.2f, 10.3f, -3}, {0, 0, 1}}, 3, {0, 0, -1}},
        ShapeCase{"quad back", {{-0.5f, 9.5f, 4}, {0, 0, -1}}, 4, {0, 0, 1}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, and must stay unique after the
      // replacement: "box side" becomes "box_side".
      std::string s = info.param.name;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(RaycastTest, OneSidedMeshesAreHitFromTheFrontOnly) {
  GameObject& quad = world.CreateObject("quad");
  auto& mesh = quad.AddComponent<MeshCollider>();
  // Clockwise seen from -z: the front faces -z.
  mesh.SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});
  mesh.SetTwoSided(false);
  RaycastHit hit;
  // The point (0.1, 0.1) lies on the diagonal shared by the two triangles, so this also checks
  // that a ray cannot slip between them.
  EXPECT_TRUE(Physics::Raycast(Ray{{0.1f, 0.1f, -3}, {0, 0, 1}}, hit));
  EXPECT_FALSE(Physics::Raycast(Ray{{0.1f, 0.1f, 3}, {0, 0, -1}}, hit));
}

TEST_F(RaycastTest, MeshRejectsBrokenIndexLists) {
  GameObject& o = world.CreateObject("mesh");
  auto& mesh = o.AddComponent<MeshCollider>();
  // Two indices do not make a whole triangle. In the next call index 3 is past the last of three
  // corners. After both throws the collider still has no triangles.
  EXPECT_THROW(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}), EngineError);
  EXPECT_THROW(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}), EngineError);
  EXPECT_EQ(mesh.TriangleCount(), 0u);
  // Borrowed arrays get the same checks.
  const std::vector<glm::vec3> corners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<uint32_t> past{0, 1, 3};
  EXPECT_THROW(CollisionMesh::Borrow(nullptr, corners, past), EngineError);
}

TEST_F(RaycastTest, CollidersSharingOneMeshPickEachAtItsOwnPose) {
  // One quad in the plane z = 0, shared by two colliders and a template copy of the first.
  const auto quad = CollisionMesh::Create({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});
  GameObject& left = world.CreateObject("left");
  left.GetTransform().SetPosition({-5, 0, 0});
  left.AddComponent<MeshCollider>().SetMesh(quad);
  GameObject& right = world.CreateObject("right");
  right.GetTransform().SetPosition({5, 0, 2});
  right.GetTransform().SetLocalScale({2, 2, 2});
  right.AddComponent<MeshCollider>().SetMesh(quad);
  GameObject& copy = world.Instantiate(left);
  copy.GetTransform().SetPosition({0, 5, 1});
  EXPECT_EQ(copy.GetComponent<MeshCollider>()->Shape(), quad);
  EXPECT_EQ(copy.GetComponent<MeshCollider>()->TriangleCount(), 2u);

  RaycastHit hit;
  // Relative to the left object this is (-0.5, 0.5), inside the quad.
  ASSERT_TRUE(Physics::Raycast(Ray{{-5.5f, 0.5f, -3}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object, &left);
  EXPECT_FLOAT_EQ(hit.distance, 3);
  // The tree that pick built serves every collider of the shape.
  EXPECT_TRUE(right.GetComponent<MeshCollider>()->TreeBuilt());
  // Scaled by 2, the right one reaches 1.8 from its centre.
  ASSERT_TRUE(Physics::Raycast(Ray{{6.8f, 1.8f, -3}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object, &right);
  EXPECT_FLOAT_EQ(hit.distance, 5);
  ASSERT_TRUE(Physics::Raycast(Ray{{0.5f, 5.5f, -3}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object, &copy);
  EXPECT_FLOAT_EQ(hit.distance, 4);

  // A shape over arrays another object holds keeps that object alive.
  struct Arrays {
    std::vector<glm::vec3> vertices{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    std::vector<uint32_t> indices{0, 1, 2};
  };
  auto arrays = std::make_shared<Arrays>();
  GameObject& borrowed = world.CreateObject("borrowed");
  borrowed.GetTransform().SetPosition({0, -5, 0});
  borrowed.AddComponent<MeshCollider>().SetMesh(CollisionMesh::Borrow(arrays, arrays->vertices, arrays->indices));
  // A weak pointer watches the arrays without keeping them alive, so once the test drops its own
  // pointer only the shape can be holding them.
  std::weak_ptr<Arrays> watch = arrays;
  arrays.reset();
  EXPECT_FALSE(watch.expired());
  ASSERT_TRUE(Physics::Raycast(Ray{{-0.5f, -5, -3}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object, &borrowed);

  // Clearing one collider's mesh leaves the others' shape alone.
  left.GetComponent<MeshCollider>()->SetMesh(nullptr);
  EXPECT_FALSE(Physics::Raycast(Ray{{-5.5f, 0.5f, -3}, {0, 0, 1}}, hit));
  EXPECT_TRUE(Physics::Raycast(Ray{{0.5f, 5.5f, -3}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object, &copy);
}

// A 40 x 40 grid of quads in the plane y = 0 (3200 triangles) with one vertex raised to 1.
void RaisedGrid(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices) {
  const int n = 40;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) vertices.push_back({x, (x == 17 && z == 23) ? 1.0f : 0.0f, z});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const uint32_t i = z * (n + 1) + x;
      indices.insert(indices.end(), {i, i + n + 1, i + n + 2, i, i + n + 2, i + 1});
    }
}

TEST_F(RaycastTest, LargeMeshPicksTheNearestOfManyTriangles) {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  RaisedGrid(vertices, indices);
  GameObject& ground = world.CreateObject("ground");
  ground.AddComponent<MeshCollider>().SetMesh(vertices, indices);
  RaycastHit hit;
  // This ray lands on a flat cell away from the raised vertex, so it travels the full 10 and the
  // normal points straight up.
  ASSERT_TRUE(Physics::Raycast(Ray{{5.5f, 10, 5.25f}, {0, -1, 0}}, hit));
  EXPECT_FLOAT_EQ(hit.distance, 10);
  EXPECT_NEAR(hit.normal.y, 1, 1e-6f);
  ASSERT_TRUE(Physics::Raycast(Ray{{17, 10, 23}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.distance, 9, 1e-5f);
}

TEST_F(RaycastTest, AMeshsTreeIsBuiltByTheFirstPickThatReachesIt) {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  RaisedGrid(vertices, indices);
  GameObject& ground = world.CreateObject("ground");
  // Moves the raised vertex from (17, 23) to (-3, 3) in x and z, where the second ray comes down.
  ground.GetTransform().SetPosition({-20, 0, -20});
  auto& mesh = ground.AddComponent<MeshCollider>();
  mesh.SetMesh(vertices, indices);
  RaycastHit hit;
  // Beside the mesh's bounds (x and z span -20..20): the tree is not needed.
  EXPECT_FALSE(Physics::Raycast(Ray{{20.5f, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_FALSE(mesh.TreeBuilt());
  // The raised vertex, moved with the object, is found through the tree built now.
  ASSERT_TRUE(Physics::Raycast(Ray{{-3, 10, 3}, {0, -1, 0}}, hit));
  EXPECT_TRUE(mesh.TreeBuilt());
  EXPECT_NEAR(hit.distance, 9, 1e-5f);
  EXPECT_EQ(hit.object, &ground);

  // A new shape drops the old tree: the pick sees only the new triangle.
  mesh.SetMesh({{-1, 5, -1}, {-1, 5, 1}, {1, 5, 1}}, {0, 1, 2});
  EXPECT_FALSE(mesh.TreeBuilt());
  EXPECT_FALSE(Physics::Raycast(Ray{{-3, 10, 3}, {0, -1, 0}}, hit));
  ASSERT_TRUE(Physics::Raycast(Ray{{-20.5f, 10, -19.5f}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.distance, 5, 1e-5f);
}

TEST_F(RaycastTest, TheWarmUpBuildsTheTreesOfHiddenCollidersAndTemplatesEachShapeOnce) {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  RaisedGrid(vertices, indices);
  const auto grid = CollisionMesh::Create(vertices, indices);
  const auto quad = CollisionMesh::Create({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});
  GameObject& hidden = world.CreateObject("hidden tier");
  hidden.AddComponent<MeshCollider>().SetMesh(grid);
  // An inactive object is skipped by rays, so no pick could build this tree; the warm-up has to
  // find the collider anyway.
  hidden.SetActive(false);
  world.CreateObject("shown").AddComponent<MeshCollider>().SetMesh(grid);  // the same shape
  world.CreateTemplate("template").AddComponent<MeshCollider>().SetMesh(quad);
  world.CreateObject("empty").AddComponent<MeshCollider>();  // no shape: nothing to build
  auto& warmUp = world.AddSystem<engine::WarmUp>();
  // With this budget the first step leaves the grid's tree unbuilt, and three steps are enough to
  // finish both shapes.
  warmUp.SetBudget(1e9, 1);

  world.Step(1.0f / 60);
  EXPECT_FALSE(grid->TreeBuilt());
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_TRUE(grid->TreeBuilt());
  EXPECT_TRUE(quad->TreeBuilt());
  EXPECT_TRUE(warmUp.Done());
  // Four colliders give two trees: the grid is shared by two of them and counted once, the
  // template's quad is the second, and the empty collider adds nothing.
  EXPECT_EQ(warmUp.Made(), 2u);

  // The warmed tree answers like one built by a pick.
  hidden.SetActive(true);
  // Moves it clear of the shown grid, which spans 0 to 40, so the ray at x = 117 = 100 + 17 can
  // reach only this object's raised vertex.
  hidden.GetTransform().SetPosition({100, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{117, 10, 23}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.object, &hidden);
  EXPECT_NEAR(hit.distance, 9, 1e-5f);
}

TEST_F(RaycastTest, CharacterMoverCapsuleIsPickable) {
  GameObject& runner = world.CreateObject("runner");
  // No collider is added separately: the mover's own capsule is what the ray hits, its surface 0.5
  // in front of the object's centre.
  runner.AddComponent<CharacterMover>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForward, hit));
  EXPECT_EQ(hit.object, &runner);
  EXPECT_FLOAT_EQ(hit.distance, 9.5f);
}

TEST_F(RaycastTest, OverlapQueriesFindTouchingColliders) {
  Box("a", {0, 0, 0});
  Sphere("b", {2, 0, 0}, 0.5f);
  Box("c", {0, 0, 5}, glm::vec3(1), 0, true);
  // The sphere spans x = 0.5 to 1.5 and meets each neighbour at a single point, so bare contact
  // counts as overlap. The results come back in the order the colliders were created.
  auto found = Physics::SphereOverlaps({1, 0, 0}, 0.5f);
  ASSERT_EQ(found.size(), 2u);  // touching both a (face at x = 0.5) and b (x = 1.5)
  EXPECT_EQ(found[0]->Owner().Name(), "a");
  EXPECT_EQ(found[1]->Owner().Name(), "b");
  // The small box lies wholly inside c without crossing its surface and still overlaps it. As c is
  // a trigger, the default query includes it and the next one finds nothing.
  EXPECT_EQ(Physics::BoxOverlaps({0, 0, 5}, glm::vec3(0.1f)).size(), 1u);
  EXPECT_TRUE(Physics::BoxOverlaps({0, 0, 5}, glm::vec3(0.1f), glm::quat(1, 0, 0, 0), LayerMask::Everything(),
                                  QueryTriggers::Ignore)
                  .empty());
}
