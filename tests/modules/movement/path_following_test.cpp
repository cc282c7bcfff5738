// The path follower and detector on fixture roads: riding exactly on the path, switching
// only to a different path under the rider, resting at the end, freezing while stopped.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "modules/movement/movement_fixture.h"
#include "modules/movement/path_detector.h"
#include "modules/movement/path_follower.h"
#include "modules/movement/path_follower_move.h"

namespace {

class PathFollowingTest : public MovementFixture {
 protected:
  // Root with the follower at `at`, the rider a child one unit up, its model below it.
  void Runner(const glm::vec3& at = glm::vec3(0)) {
    engine::GameObject& root = world.CreateObject("Runner");
    root.GetTransform().SetPosition(at);
    engine::GameObject& riderObject = world.CreateObject("Rider", &root.GetTransform());
    riderObject.GetTransform().SetLocalPosition({0, 1, 0});
    engine::GameObject& model = world.CreateObject("Model", &riderObject.GetTransform());
    model.GetTransform().SetLocalPosition({0, -1, 0});
    rider = &riderObject.AddComponent<PathFollowerMove>();
    rider->playerModel = &model;
    rider->moveData.constantForward = true;
    follower = &root.AddComponent<PathFollower>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  PathFollowerMove* rider = nullptr;
  PathFollower* follower = nullptr;
};

TEST_F(PathFollowingTest, AtTheDefaultSpeedTheRootSitsExactlyOnThePathEveryFrame) {
  engine::PathComponent& path = Road("Curve", {{0, 0, 0}, {4, 0, 30}, {-3, 2, 60}, {0, 0, 90}});
  Runner();
  rider->StartMovement();
  Frames(1);  // the detector finds the road; the follower rides from the next frame
  ASSERT_EQ(follower->CurrentPath(), &path);
  float previous = follower->Distance();
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const glm::vec3 root = follower->GetTransform().Position();
    ExpectNear(root, path.GetPointAtDistance(follower->Distance()), 1e-4f);
    const float step = follower->Distance() - previous;
    ASSERT_GT(step, 0.0f) << "frame " << i;
    ASSERT_LE(step, 15 * kFrame + 1e-3f) << "frame " << i;
    previous = follower->Distance();
  }
  EXPECT_GT(follower->Distance(), 55.0f) << "close to 15 units a second along a gently curving path";
  // Turned with the path.
  const glm::vec3 forward = follower->GetTransform().Forward();
  EXPECT_GT(glm::dot(forward, path.GetDirectionAtDistance(follower->Distance())), 0.98f);
}

TEST_F(PathFollowingTest, RestsAtTheEndOfThePath) {
  engine::PathComponent& path = Road("Short", {{0, 0, 0}, {0, 0, 10}});
  Runner({0, 0, 1});
  rider->StartMovement();
  Frames(120);
  EXPECT_FLOAT_EQ(follower->Distance(), path.Length());
  ExpectNear(follower->GetTransform().Position(), {0, 0, 10});
  Frames(30);
  ExpectNear(follower->GetTransform().Position(), {0, 0, 10});
}

TEST_F(PathFollowingTest, WhileItMayNotMoveTheRootNeitherAdvancesNorTurns) {
  Road("Straight", {{0, 0, 0}, {0, 0, 50}});
  Runner({0, 0, 2});
  follower->GetTransform().SetEulerAngles({0, 40, 0});
  Frames(30);
  ExpectNear(follower->GetTransform().Position(), {0, 0, 2});
  EXPECT_NEAR(follower->GetTransform().EulerAngles().y, 40.0f, 1e-3f);
  rider->StartMovement();
  rider->StopMovement();
  Frames(5);
  ExpectNear(follower->GetTransform().Position(), {0, 0, 2});
}

TEST_F(PathFollowingTest, SwitchesOnlyWhenTheGroundAheadBelongsToADifferentPath) {
  // Two roads end to end; the second starts where the first ends.
  engine::PathComponent& first = Road("First", {{0, 0, 0}, {0, 0, 20}});
  engine::PathComponent& second = Road("Second", {{0, 0, 20}, {6, 0, 40}, {0, 0, 60}});
  Runner({0, 0, 1});
  rider->StartMovement();
  Frames(1);
  ASSERT_EQ(follower->CurrentPath(), &first);
  // Same path every frame: the distance only grows, it is never reset.
  float previous = follower->Distance();
  int frame = 0;
  while (follower->CurrentPath() == &first && frame++ < 200) {
    Frames(1);
    if (follower->CurrentPath() == &first) {
      EXPECT_GE(follower->Distance(), previous);
      previous = follower->Distance();
    }
  }
  ASSERT_EQ(follower->CurrentPath(), &second) << "switched where the ground changed";
  EXPECT_LT(follower->Distance(), 2.0f) << "reset to the nearest point of the new path";
  Frames(60);
  EXPECT_GT(follower->Distance(), 10.0f);
  ExpectNear(follower->GetTransform().Position(), second.GetPointAtDistance(follower->Distance()), 1e-3f);
}

TEST_F(PathFollowingTest, GroundWithoutAPathChangesNothing) {
  engine::PathComponent& road = Road("Road", {{0, 0, 0}, {0, 0, 100}});
  Runner({0, 0, 1});
  rider->StartMovement();
  Frames(10);
  ASSERT_EQ(follower->CurrentPath(), &road);
  // A slab above the road further on, with no path: the detector sees it and ignores it.
  engine::GameObject& slab = world.CreateObject("Slab");
  slab.GetTransform().SetPosition({0, 0.5f, 10});
  slab.AddComponent<engine::BoxCollider>().SetSize({10, 0.2f, 40});
  const float before = follower->Distance();
  Frames(30);
  EXPECT_EQ(follower->CurrentPath(), &road);
  EXPECT_GT(follower->Distance(), before);
}

TEST_F(PathFollowingTest, ANewPathPlacesTheDistanceAtItsNearestPointEvenBehindTheRoot) {
  engine::PathComponent& road = Road("Road", {{0, 0, 0}, {0, 0, 100}});
  engine::PathComponent& other = Road("Other", {{20, 0, 0}, {20, 0, 100}});
  Runner({0, 0, 30});
  follower->UpdatePath(&road);
  EXPECT_NEAR(follower->Distance(), 30.0f, 1e-3f);
  follower->GetTransform().SetPosition({0, 0, 50});
  follower->UpdatePath(&road);
  EXPECT_NEAR(follower->Distance(), 30.0f, 1e-3f) << "the same path again changes nothing";
  follower->GetTransform().SetPosition({20, 0, 10});
  follower->UpdatePath(&other);
  EXPECT_NEAR(follower->Distance(), 10.0f, 1e-3f);
}

// A root facing away from the path advances only by its forward step's projection while it
// turns towards the path's direction.
TEST_F(PathFollowingTest, ARootFacingAwayAdvancesByTheProjectionOfItsStep) {
  engine::PathComponent& road = Road("Road", {{0, 0, 0}, {0, 0, 100}});
  Runner({0, 0, 10});
  follower->GetTransform().SetEulerAngles({0, 60, 0});
  follower->UpdatePath(&road);
  rider->StartMovement();
  // The follower turns from its previous step's rotation (identity at first), so the first
  // step already uses the root's own forward.
  Frames(1);
  EXPECT_NEAR(follower->Distance(), 10 + 15 * kFrame * 0.5f, 1e-3f) << "cos 60 of the step";
}

}  // namespace
