/*
 * Moves a capsule character and simulated bodies against boxes, spheres and a mesh, and compares
 * where they end with positions worked out from the shapes. The character acts at once: a call to
 * Move returns contact flags and leaves a new position and grounded state to read. Rigid bodies
 * change position only as StepPhysics advances time in steps of 0.02 s, so those tests set forces
 * or targets first and then step. Box sizes are full widths, so a face lies half a size from its
 * centre.
 */
#include <gtest/gtest.h>

#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "physics_fixture.h"

using namespace engine;

class CharacterMoverTest : public PhysicsFixture {
 protected:
  // A capsule 2 tall, radius 0.5, standing with its bottom at y = 0 (centre y = 1).
  CharacterMover& Runner(const glm::vec3& position = {0, 1, 0}) {
    GameObject& o = world.CreateObject("runner");
    o.GetTransform().SetPosition(position);
    // The component keeps its default shape, so the expected positions below rest on a radius of
    // 0.5 and a half height of 1.
    return o.AddComponent<CharacterMover>();
  }
  glm::vec3 Position(CharacterMover& m) { return m.GetTransform().Position(); }
};

TEST_F(CharacterMoverTest, MovesFreelyWithoutColliders) {
  CharacterMover& m = Runner();
  EXPECT_EQ(m.Move({3, 0, 4}), CharacterMover::None);
  EXPECT_NEAR(glm::length(Position(m) - glm::vec3(3, 1, 4)), 0, 1e-5f);
  EXPECT_FALSE(m.IsGrounded());
}

TEST_F(CharacterMoverTest, StopsAtAWall) {
  Box("wall", {3, 1, 0}, {1, 4, 10});  // its face at x = 2.5
  CharacterMover& m = Runner();
  const uint32_t flags = m.Move({5, 0, 0});
  // The result is a set of bits, so each contact is tested by itself and not by comparing the
  // whole value.
  EXPECT_TRUE(flags & CharacterMover::Wall);
  EXPECT_FALSE(flags & CharacterMover::Ground);
  EXPECT_NEAR(Position(m).x, 2.0f, 1e-4f);  // radius 0.5 from the face
  EXPECT_NEAR(Position(m).z, 0.0f, 1e-5f);
  // Pushing on into the wall changes nothing.
  m.Move({1, 0, 0});
  EXPECT_NEAR(Position(m).x, 2.0f, 1e-4f);
}

TEST_F(CharacterMoverTest, SlidesAlongAWallItMeetsAtAnAngle) {
  // Long enough along z that the slide cannot run off its end.
  Box("wall", {3, 1, 0}, {1, 4, 40});
  CharacterMover& m = Runner();
  // The capsule meets the wall at x = 2 with z = 2, halfway through the move. The remaining 2
  // along z carry on, which gives z = 4.
  m.Move({4, 0, 4});
  EXPECT_NEAR(Position(m).x, 2.0f, 1e-4f);
  // The part of the motion along the wall is kept (less what was spent reaching it).
  EXPECT_GT(Position(m).z, 3.9f);
  // The upper bound shows that sliding never adds distance to the motion asked for.
  EXPECT_LE(Position(m).z, 4.0f + 1e-5f);
}

TEST_F(CharacterMoverTest, LandsOnAFloorAndIsGroundedThere) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});  // top at y = 0
  CharacterMover& m = Runner({0, 3, 0});
  EXPECT_FALSE(m.IsGrounded());
  // Asks for 5 down where only 2 are free, so the floor must cut the move short.
  const uint32_t flags = m.Move({0, -5, 0});
  EXPECT_TRUE(flags & CharacterMover::Ground);
  EXPECT_TRUE(m.IsGrounded());
  EXPECT_NEAR(Position(m).y, 1.0f, 1e-4f);
  // Walking on the floor keeps it grounded; stepping off the edge does not.
  m.Move({2, 0, 0});
  EXPECT_TRUE(m.IsGrounded());
  EXPECT_NEAR(Position(m).y, 1.0f, 1e-4f);
  m.Move({0, 0.5f, 0});
  EXPECT_FALSE(m.IsGrounded());
  // The floor ends at x = 10 and this goes to x = 32. The height gained just before is kept,
  // because Move adds no fall of its own.
  m.Move({30, 0, 0});
  EXPECT_FALSE(m.IsGrounded());
}

TEST_F(CharacterMoverTest, HitsACeilingAndPassesThroughTriggers) {
  Box("ceiling", {0, 4, 0}, {10, 1, 10});  // bottom at y = 3.5
  Box("gate", {2, 1, 0}, {1, 4, 4}, 0, true);
  CharacterMover& m = Runner();
  EXPECT_TRUE(m.Move({0, 5, 0}) & CharacterMover::Ceiling);
  // The capsule's top is 1 above its centre, so it stops at 3.5 - 1 = 2.5.
  EXPECT_NEAR(Position(m).y, 2.5f, 1e-4f);
  // The gate reaches up to y = 3 and the capsule down to 1.5, so they do overlap on the way. None
  // also shows that sliding along the ceiling without pushing into it reports no contact.
  EXPECT_EQ(m.Move({4, 0, 0}), CharacterMover::None);
  EXPECT_NEAR(Position(m).x, 4.0f, 1e-5f);
}

TEST_F(CharacterMoverTest, IgnoresIgnoredLayersDynamicBodiesAndItsOwnChildren) {
  GameObject& wall = Box("wall", {3, 1, 0}, {1, 4, 10}, 8);
  CharacterMover& m = Runner();
  // Stands right in the path, so the move to the right would be blocked if children counted as
  // obstacles.
  GameObject& shield = Box("shield", {1, 1, 0}, glm::vec3(1));
  shield.GetTransform().SetParent(&m.GetTransform());
  GameObject& crate = Box("crate", {-2, 1, 0});
  // The body makes the crate dynamic; without gravity it stays at capsule height, in the path of
  // the move to the left.
  crate.AddComponent<RigidBody>().SetFollowsGravity(false);
  Physics::SetLayersCollide(0, 8, false);
  m.Move({5, 0, 0});
  EXPECT_NEAR(Position(m).x, 5.0f, 1e-5f);
  // Crosses back from x = 5 to x = -5, through the wall's place again and then the crate's.
  m.Move({-10, 0, 0});
  EXPECT_NEAR(Position(m).x, -5.0f, 1e-5f);
  (void)wall;
}

TEST_F(CharacterMoverTest, WalksOnAMeshGround) {
  GameObject& ground = world.CreateObject("ground");
  // Two triangles share the diagonal from corner 0 to corner 2. Both are wound so that the cross
  // product of their edges points up.
  ground.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}},
                                              {0, 1, 2, 0, 2, 3});
  CharacterMover& m = Runner({0, 2, 0});
  // Only 1 of the 3 units down is free. The rest is stopped, while the sideways unit is kept in
  // full.
  m.Move({1, -3, 0});
  EXPECT_TRUE(m.IsGrounded());
  EXPECT_NEAR(Position(m).y, 1.0f, 1e-4f);
  EXPECT_NEAR(Position(m).x, 1.0f, 1e-4f);
}

TEST_F(CharacterMoverTest, FastMovesDoNotTunnelThroughThinWalls) {
  // The sheet is 0.05 thick and the move 50 long, so testing only the end position would miss it.
  Box("sheet", {5, 1, 0}, {0.05f, 4, 10});
  CharacterMover& m = Runner();
  m.Move({50, 0, 0});
  EXPECT_LT(Position(m).x, 5.0f);
}

class RigidBodyTest : public PhysicsFixture {};

TEST_F(RigidBodyTest, FallsUnderGravityAndComesToRestOnTheFloor) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& crate = Box("crate", {0, 5, 0});
  auto& body = crate.AddComponent<RigidBody>();
  StepPhysics();
  // One step of semi-implicit Euler: v = g dt, y = 5 + v dt.
  EXPECT_NEAR(body.Velocity().y, -9.81f * 0.02f, 1e-5f);
  // The position uses the velocity already updated in this step. Using the old velocity, which was
  // zero, would leave y at 5.
  EXPECT_NEAR(crate.GetTransform().Position().y, 5 - 9.81f * 0.02f * 0.02f, 1e-5f);
  // 150 steps are 3 s, while the fall of 4.5 takes just under 1 s, so the crate has time to
  // settle.
  StepPhysics(150);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 1e-3f);
  EXPECT_NEAR(body.Velocity().y, 0, 1e-4f);
  EXPECT_TRUE(body.IsGrounded());
}

TEST_F(RigidBodyTest, BouncesBackWithItsBounciness) {
  Box("wall", {3, 0, 0}, {1, 10, 10});
  GameObject& ball = Sphere("ball", {0, 0, 0}, 0.5f);
  auto& body = ball.AddComponent<RigidBody>();
  body.SetFollowsGravity(false);
  body.SetRestitution(1);
  body.SetVelocity({10, 0, 0});
  // Contact comes at x = 2 after about 0.2 s; 20 steps are 0.4 s, enough to meet the wall and turn
  // round.
  StepPhysics(20);
  EXPECT_NEAR(body.Velocity().x, -10, 1e-3f);
  EXPECT_LT(ball.GetTransform().Position().x, 2.0f + 1e-4f);
}

TEST_F(RigidBodyTest, ForcesAndDrag) {
  GameObject& o = world.CreateObject("probe");
  auto& body = o.AddComponent<RigidBody>();
  body.SetFollowsGravity(false);
  body.SetMass(2);
  body.Push({4, 0, 0}, PushMode::Impulse);
  // An impulse changes velocity at once, with no step needed: 4 / 2 = 2.
  EXPECT_FLOAT_EQ(body.Velocity().x, 2);
  body.Push({0, 100, 0});  // a force over one step: dv = F / m * dt
  StepPhysics();
  // 100 / 2 * 0.02 = 1.
  EXPECT_NEAR(body.Velocity().y, 1.0f, 1e-5f);
  EXPECT_NEAR(o.GetTransform().Position().x, 0.04f, 1e-6f);
  body.SetDamping(50);  // v *= 1 / (1 + 50 * 0.02) = 0.5 per step
  StepPhysics();
  EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);
  EXPECT_THROW(body.SetMass(0), EngineError);
}

TEST_F(RigidBodyTest, KinematicBodiesMoveWhereToldAndBlockDynamicOnes) {
  GameObject& paddle = Box("paddle", {0, 0, 0}, {1, 1, 1});
  auto& kinematic = paddle.AddComponent<RigidBody>();
  kinematic.SetKinematic(true);
  kinematic.MoveTo({0, -2, 0});
  EXPECT_FLOAT_EQ(paddle.GetTransform().Position().y, 0);  // at the next step
  StepPhysics();
  EXPECT_FLOAT_EQ(paddle.GetTransform().Position().y, -2);
  GameObject& ball = Sphere("ball", {0, 2, 0}, 0.5f);
  ball.AddComponent<RigidBody>();
  StepPhysics(100);
  // The paddle's top is at -2 + 0.5 = -1.5, and the ball's radius adds 0.5.
  EXPECT_NEAR(ball.GetTransform().Position().y, -1.0f, 1e-3f);  // resting on the paddle
  EXPECT_FLOAT_EQ(paddle.GetTransform().Position().y, -2);       // which gravity leaves alone
}
