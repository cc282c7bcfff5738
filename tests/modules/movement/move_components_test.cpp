// The movement components on small fixture scenes: gating by press and StartMovement, the
// band and turning limits, multi-direction mode, the speed multiplier, and the path rider's
// per-frame shift.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "modules/movement/character_controller_free_move.h"
#include "modules/movement/character_controller_move.h"
#include "modules/movement/movement_math.h"
#include "modules/movement/path_detector.h"
#include "modules/movement/path_follower_move.h"
#include "modules/movement/movement_fixture.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"

namespace {

// Drives the movement components through the input events of InputBase and checks where the
// character and its model end up after a known number of frames. Character() builds an object with
// a child model and the component under test; a test then sets fields, calls StartMovement() if
// motion is wanted, sends a press or drag and steps the world. Positions are compared with speed
// times frame time, while turns are smoothed, so tests give them many frames to settle and read
// them as a yaw.
float YawOf(const engine::Transform& t, bool local = false) {
  const glm::vec3 f = (local ? t.LocalRotation() : t.Rotation()) * glm::vec3(0, 0, 1);
  // x goes first so that the yaw is 0 when facing +Z and grows towards +X: a forward of (1, 0, 0)
  // gives 90 and (-1, 0, 0) gives -90.
  return glm::degrees(std::atan2(f.x, f.z));
}

class MoveComponentsTest : public MovementFixture {
 protected:
  template <class T>
  T& Character(float rotationLimit = 45) {
    engine::GameObject& o = world.CreateObject("Character");
    model = &world.CreateObject("Model", &o.GetTransform());
    auto& move = o.AddComponent<T>();
    move.rotationLimit = rotationLimit;
    // The check depends on T, so a component type without a playerModel field still compiles and
    // just skips the assignment.
    if constexpr (requires { move.playerModel; }) move.playerModel = model;
    return move;
  }
  void Press() { InputBase::OnInputPressed(); }
  void Release() { InputBase::OnInputReleased(); }
  void Drag(glm::vec2 v) { InputBase::OnInputDrag(v); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  engine::GameObject* model = nullptr;
};

TEST_F(MoveComponentsTest, NothingMovesBeforeStartMovementButTheModelStillTurns) {
  auto& move = Character<CharacterControllerMove>();
  EXPECT_NE(move.Owner().GetComponent<engine::CharacterMover>(), nullptr) << "added with the component";
  Press();
  Drag({300, 0});
  Frames(60);
  ExpectNear(move.GetTransform().Position(), glm::vec3(0));
  EXPECT_FALSE(move.CanMove());
  EXPECT_NEAR(YawOf(model->GetTransform()), 45.0f, 0.5f) << "turned towards the swipe, clamped at the limit";
}

TEST_F(MoveComponentsTest, RunsForwardAndSwervesWithinTheBand) {
  auto& move = Character<CharacterControllerMove>();
  move.StartMovement();
  Press();
  Drag({120, 0});
  Frames(1);
  // The drag's x acts as a sideways speed: 120 / 60 = 2 units in one frame, next to 15 / 60 = 0.25
  // forward.
  ExpectNear(move.GetTransform().Position(), {120 * kFrame, 0, 15 * kFrame});
  // Sideways the second frame already reaches 4 and the rest are held there, while z keeps growing
  // to 121 * 0.25 = 30.25.
  Frames(120);
  EXPECT_FLOAT_EQ(move.GetTransform().Position().x, 4.0f) << "held at positionLimit";
  EXPECT_NEAR(move.GetTransform().Position().z, 15 * kFrame * 121, 1e-2f);
  // Pushed outside the band from elsewhere: the next move puts it back.
  move.GetTransform().SetPosition({-9, 0, 0});
  // With no swerve in the drag, the jump from -9 to -4 comes from the clamp alone.
  Drag({0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(move.GetTransform().Position().x, -4.0f);
}

TEST_F(MoveComponentsTest, WithoutUseRotationTheModelTurnsOnlyWhenNotMoving) {
  auto& move = Character<CharacterControllerMove>();
  move.StartMovement();
  // The model starts at 30 degrees, away from both straight ahead and the 45 degree limit, so a
  // turn either way would show.
  model->GetTransform().SetEulerAngles({0, 30, 0});
  Press();
  Drag({100, 0});
  Frames(10);
  EXPECT_NEAR(YawOf(model->GetTransform()), 30.0f, 1e-3f) << "moving, useRotation off: no turn";
  Release();  // direction back to (0, 0): straight ahead
  Frames(60);
  EXPECT_NEAR(YawOf(model->GetTransform()), 0.0f, 0.1f);
}

TEST_F(MoveComponentsTest, BackwardsAndKeptDirectionOnlyInMultiDirectionMode) {
  struct Case {
    float rotationLimit;
    float zSign;
    bool keepsDirection;
  };
  // 90 is the edge case: it still counts as forward only, so a backward drag runs ahead at +0.25
  // per frame. At 135 the same drag gives -0.25 and the direction outlives the release.
  for (const Case c : {Case{45, +1, false}, Case{90, +1, false}, Case{135, -1, true}}) {
    SCOPED_TRACE(c.rotationLimit);
    engine::World local;  // a fresh scene per case
    engine::GameObject& o = local.CreateObject("Character");
    auto& m = local.CreateObject("Model", &o.GetTransform());
    auto& move = o.AddComponent<CharacterControllerMove>();
    move.playerModel = &m;
    move.rotationLimit = c.rotationLimit;
    // No press is sent in this test; constantForward lets the character move without one.
    move.moveData.constantForward = true;
    move.StartMovement();
    Drag({0, -1});
    local.Step(kFrame);
    EXPECT_NEAR(o.GetTransform().Position().z, c.zSign * 15 * kFrame, 1e-4f);
    Release();
    EXPECT_EQ(move.Direction() == glm::vec2(0, -1), c.keepsDirection);
  }
}

TEST_F(MoveComponentsTest, ChangeSpeedScalesOnlyTheForwardMotion) {
  auto& move = Character<CharacterControllerMove>();
  move.StartMovement();
  Press();
  Drag({60, 0});
  move.ChangeSpeed(0);
  Frames(1);
  ExpectNear(move.GetTransform().Position(), {1, 0, 0});
  // The factor applies to the base speed of 15, not to the speed left by the last call. Otherwise
  // 2 times 0 would stay 0 instead of giving 30, or 0.5 units per frame.
  move.ChangeSpeed(2);
  EXPECT_FLOAT_EQ(move.Speed(), 30.0f);
  Frames(1);
  ExpectNear(move.GetTransform().Position(), {2, 0, 0.5f});
}

TEST_F(MoveComponentsTest, FreeMoveGoesWhereTheDragPointsAndKeepsItsHeadingWhenStill) {
  // A limit of 180 puts the component in multi-direction mode, which the release below relies on.
  auto& move = Character<CharacterControllerFreeMove>(180);
  move.moveData.useRotation = true;
  move.moveData.constantForward = true;
  move.StartMovement();
  Drag({-1, 0});
  Frames(120);
  EXPECT_NEAR(move.GetTransform().Position().x, -120 * kFrame, 1e-3f);
  EXPECT_NEAR(move.GetTransform().Position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(YawOf(move.GetTransform()), -90.0f, 0.5f);
  Release();  // multi-direction mode: the direction stays, and so does the motion
  Frames(1);
  EXPECT_NEAR(move.GetTransform().Position().x, -121 * kFrame, 1e-3f);
  Drag({0, 0});
  // Half a second gives a wrong turn time to show: a zero direction read as an angle would pull
  // the yaw from -90 towards 0.
  Frames(30);
  EXPECT_NEAR(YawOf(move.GetTransform()), -90.0f, 0.5f) << "a zero direction keeps the heading";
}

TEST_F(MoveComponentsTest, PathRiderShiftsByTheDragPerFrameUpToTheLimit) {
  auto& move = Character<PathFollowerMove>();
  engine::GameObject& o = move.Owner();
  EXPECT_NE(o.GetComponent<engine::CapsuleCollider>(), nullptr);
  // ASSERT stops the test here, since the next line dereferences the body.
  ASSERT_NE(o.GetComponent<engine::RigidBody>(), nullptr);
  EXPECT_TRUE(o.GetComponent<engine::RigidBody>()->IsKinematic());
  EXPECT_NE(o.GetComponent<PathDetector>(), nullptr);

  move.StartMovement();
  Press();
  Drag({0.5f, 1});
  std::vector<float> xs;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    xs.push_back(o.GetTransform().LocalPosition().x);
  }
  // The shift is 0.5 per frame, not per second, and stops at 4 from the eighth frame on. Multiples
  // of 0.5 are exact in a float, so the lists can be compared for equality.
  EXPECT_EQ(xs, (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4, 4}));
  EXPECT_EQ(o.GetTransform().LocalPosition().z, 0.0f) << "forward is the follower's job";
}

TEST_F(MoveComponentsTest, PathRiderTurnsItsModelByYawOnlyWithinTheLimit) {
  auto& move = Character<PathFollowerMove>(30);
  model->GetTransform().SetLocalPosition({0, -1, 0});  // the smoothed look direction then points down
  Press();
  // This drag points 45 degrees to the side, beyond the limit of 30, so the yaw must stop at 30.
  Drag({1, 1});
  Frames(90);
  const glm::vec3 e = model->GetTransform().LocalEulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  EXPECT_NEAR(YawOf(model->GetTransform(), true), 30.0f, 0.1f);
  // About 3 degrees to the other side, well inside the limit, so just the sign and the bound are
  // checked.
  Drag({-0.05f, 1});
  Frames(90);
  const float yaw = YawOf(model->GetTransform(), true);
  EXPECT_LT(yaw, 0.0f);
  EXPECT_GT(yaw, -30.0f);
  (void)move;
}

// Calls the inherited Move() and Rotate() once per tick without overriding them, so one frame must
// give exactly one line from each.
class BaseCalls : public MoveBase {
 public:
  void OnTick() override {
    Move();
    Rotate();
  }
};

TEST_F(MoveComponentsTest, BaseOperationsOnlyWriteTheirLines) {
  engine::LogCapture log;
  world.CreateObject("Base").AddComponent<BaseCalls>();
  Frames(1);
  EXPECT_EQ(log.CountExact("Base Movement"), 1);
  EXPECT_EQ(log.CountExact("Base Rotation"), 1);
}

}  // namespace
