// Plays the movement template's runner sample headless from the start line to the finish:
// a scripted finger taps to start and swerves left and right, as a player would on a phone.
// Each frame checks that the runner stays on the road it is on; at the end, that it ran over
// every path of the chained course (generated roads and middle pieces) and earned money.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "content/runner/runner_coin.h"
#include "content/runner/runner_course.h"
#include "content/runner/runner_input_switch.h"
#include "content/runner/runner_level.h"
#include "content/scene_registry.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_driver.h"
#include "modules/money/managers/money_manager.h"
#include "modules/movement/multiple_path_generator.h"
#include "modules/movement/path_follower.h"
#include "modules/movement/path_follower_move.h"

namespace {

using content::RunnerLevel;
using MoneySystem::Scripts::Managers::MoneyManager;

constexpr float kFrame = 1.0f / 60.0f;

class RunnerCourseTest : public ::testing::TestWithParam<uint64_t> {
 protected:
  void SetUp() override {
    engine::Screen::Reset();
    engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
    engine::Random::Seed(GetParam());
    ASSERT_TRUE(content::SceneRegistry::Register(world, "runner"));
    world.LoadSceneNow(0);
    Frames(3);
    level = world.FindComponent<RunnerLevel>();
    follower = world.FindComponent<PathFollower>();
    rider = world.FindComponent<PathFollowerMove>();
    money = world.FindComponent<MoneyManager>();
    course = world.FindComponent<MultiplePathGenerator>();
    ASSERT_TRUE(level && follower && rider && money && course);
  }
  void TearDown() override {
    engine::Screen::Reset();
    engine::SettingsStore::UseBackend(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(kFrame);
      Check();
    }
  }
  // The rider's sideways distance from the path it rides, and the root on the path.
  void Check() {
    if (!follower || !follower->CurrentPath()) return;
    const engine::PathComponent& path = *follower->CurrentPath();
    const glm::vec3 riderAt = rider->GetTransform().Position();
    const float d = path.GetClosestDistanceAlongPath(riderAt);
    const glm::vec3 onPath = path.GetPointAtDistance(d);
    glm::vec3 off = riderAt - onPath;
    off -= path.GetDirectionAtDistance(d) * glm::dot(off, path.GetDirectionAtDistance(d));
    const float side = std::abs(glm::dot(off, glm::normalize(glm::cross(glm::vec3(0, 1, 0),
                                                                           path.GetDirectionAtDistance(d)))));
    maxSide = std::max(maxSide, side);
    maxHeight = std::max(maxHeight, follower->GetTransform().Position().y);
    EXPECT_LE(side, content::runner::kRoadWidth * 0.5f - 0.4f) << "frame " << engine::Time::FrameCount();
    EXPECT_LT(std::abs(off.y - 1), 0.3f) << "the rider stays a metre above the road, frame " << engine::Time::FrameCount();
  }
  glm::vec2 ScreenCentre() const { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f}; }

  engine::World world;
  engine::TouchDriver touch{world, kFrame};
  RunnerLevel* level = nullptr;
  PathFollower* follower = nullptr;
  PathFollowerMove* rider = nullptr;
  MoneyManager* money = nullptr;
  MultiplePathGenerator* course = nullptr;
  float maxSide = 0;
  float maxHeight = -1e9f;
};

TEST_P(RunnerCourseTest, RunsTheCourseFromStartToFinishWithAScriptedFinger) {
  EXPECT_EQ(level->GetState(), RunnerLevel::State::Waiting);
  const glm::vec3 startAt = follower->GetTransform().Position();
  Frames(30);
  EXPECT_EQ(follower->GetTransform().Position(), startAt) << "nothing runs before the tap";

  touch.Tap(ScreenCentre());
  Check();
  ASSERT_EQ(level->GetState(), RunnerLevel::State::Running);
  const float moneyAtStart = money->CurrentMoney();
  const std::size_t coinsAtStart = world.FindComponents<content::RunnerCoin>().size();
  ASSERT_GT(coinsAtStart, 20u) << "rows of coins on the roads";

  // Swerve: a swipe of 200 px one way, a pause, back the other way, and so on.
  float direction = 1;
  for (int round = 0; round < 120 && level->GetState() == RunnerLevel::State::Running; ++round) {
    const glm::vec2 from = ScreenCentre();
    touch.Press(from);
    Check();
    for (int i = 1; i <= 12; ++i) {
      touch.MoveTo(from + glm::vec2(direction * 200 * i / 12.0f, 0));
      Check();
    }
    touch.Release();
    Check();
    Frames(20);
    direction = -direction;
  }
  ASSERT_EQ(level->GetState(), RunnerLevel::State::Finished) << "reached the finish";
  EXPECT_GT(maxSide, 1.5f) << "the finger steered the runner sideways";

  // Every piece of the course was run over: holders and middle pieces, seven paths in all.
  EXPECT_EQ(course->ArrangedPathPieces().size(), 7u);
  EXPECT_EQ(level->PathChanges(), 7);
  // Over the hump of a ramp (2.6 high) and the arch of a bridge (1.4), whichever were drawn.
  bool ramp = false;
  for (const auto& piece : course->ArrangedPathPieces()) ramp |= piece->Name() == "Ramp";
  EXPECT_GT(maxHeight, ramp ? 2.2f : 1.0f) << "the runner rode the middle pieces' own paths";
  EXPECT_EQ(follower->CurrentPath(), course->PathHolders().back()->GetComponent<engine::PathComponent>());
  const int coins = static_cast<int>(coinsAtStart - world.FindComponents<content::RunnerCoin>().size());
  EXPECT_GT(coins, 0) << "the swerving runner ran through some coins";
  // A unit a frame, and 10 for each coin.
  EXPECT_GT(money->CurrentMoney(), moneyAtStart + 600 + 10 * coins);
  EXPECT_FALSE(rider->ShouldMoveNow()) << "stopped at the finish";
  EXPECT_TRUE(world.FindObject("FinishPanel"));

  // The runner rests at the finish; a tap after the panel's pause runs a new course.
  const glm::vec3 finishAt = follower->GetTransform().Position();
  Frames(30);
  EXPECT_EQ(follower->GetTransform().Position(), finishAt);
  Frames(40);
  follower = nullptr;  // the reload takes this course's objects away
  touch.Tap(ScreenCentre());
  Frames(2);
  ASSERT_NE(world.FindComponent<RunnerLevel>(), nullptr);
  EXPECT_EQ(world.FindComponent<RunnerLevel>()->GetState(), RunnerLevel::State::Waiting) << "a new course";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunnerCourseTest, ::testing::Values(1u, 77u));

TEST_P(RunnerCourseTest, TheJoystickSteersOnceSwitchedOn) {
  engine::GameObject* button = world.FindObject("InputButton");
  ASSERT_NE(button, nullptr);
  touch.Tap(engine::RectTransform::Ensure(*button).ScreenRect().Center());  // also starts the run
  Check();
  auto* inputSwitch = world.FindComponent<content::RunnerInputSwitch>();
  ASSERT_TRUE(inputSwitch->UsesJoystick());
  ASSERT_NE(world.FindObject("JoystickArea"), nullptr);
  EXPECT_EQ(world.FindObject("SwerveInput"), nullptr);
  // Hold the stick to the left: the rider drifts left to the edge of its band.
  const glm::vec2 at(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.2f);
  touch.Press(at);
  Check();
  touch.MoveTo(at + glm::vec2(-120, 0));
  Check();
  Frames(60);
  EXPECT_FLOAT_EQ(rider->GetTransform().LocalPosition().x, -rider->positionLimit);
  touch.Release();
  Check();
  const float x = rider->GetTransform().LocalPosition().x;
  Frames(10);
  EXPECT_FLOAT_EQ(rider->GetTransform().LocalPosition().x, x) << "released: no more drift";
}

}  // namespace
