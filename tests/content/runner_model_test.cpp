/*
 * Builds the runner once per test and drives it through World::Step at a fixed 60 frames a second,
 * then reads poses, active flags, animation events and log counts. Tests choose a state and a
 * blend on the animator, step the world so the pose is applied, and only then measure transforms.
 * Footsteps reach a StepCounter placed on the runner's root, the object that also holds the
 * animation controller. Joints are looked up by their rig paths, so sleeves and shoes can be
 * compared with the skeleton they should follow.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "content/models/active_twin.h"
#include "content/models/clothes_models.h"
#include "content/model_checks.h"
#include "content/models/runner_animation.h"
#include "content/models/runner_model.h"
#include "content/models/runner_rig.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using content::RunnerAnimation;
using content::RunnerRig;

// Counts the runner's footstep events, as a game component on the root would receive them.
class StepCounter : public engine::Component, public engine::AnimationEventReceiver {
 public:
  std::vector<std::string> events;
  // Stores an owned string, since a string_view does not keep its characters alive. The order of
  // arrival is kept, because the tests check that left and right alternate.
  void OnAnimationEvent(std::string_view function) override { events.emplace_back(function); }
  int Count(std::string_view name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
};

class RunnerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  // Members are constructed in the order declared, so the capture exists before the world and the
  // model are built, and the spot exists before the runner is attached to it. Keep this order.
  engine::LogCapture log;
  engine::World world;
  engine::GameObject& spot = world.CreateObject("RunnerSpot");
  content::RunnerModel runner = content::BuildRunner(world, &spot.GetTransform());

  void Run(float seconds) {
    // Steps whole frames until the time is covered, so the last one may overshoot: Run(0.23f)
    // makes 14 steps, about 0.233 seconds.
    for (float t = 0; t < seconds; t += kFrame) world.Step(kFrame);
  }
  // Height of a foot object above the runner's root.
  float FootHeight(const engine::GameObject* foot) const {
    return foot->GetTransform().Position().y - runner.root->GetTransform().Position().y;
  }
  const engine::Transform& Joint(int joint) const {
    const engine::Transform* t = &runner.root->GetTransform();
    std::string path = RunnerRig::kJoints[joint].path;
    // Walks the path one name at a time. For "A/B" it finds A with start 0 and end 1, then B with
    // start 2 and end 3; start becomes 4, past the size, and the loop ends.
    for (std::size_t start = 0; start <= path.size();) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      t = t->Find(path.substr(start, end - start));
      EXPECT_NE(t, nullptr) << path;
      start = end + 1;
    }
    return *t;
  }
};

TEST_F(RunnerTest, HasSevenShoesAndSevenClothesWithTheBaseLevelsShown) {
  ASSERT_EQ(runner.shoes.size(), 7u);
  ASSERT_EQ(runner.clothes.size(), 7u);
  for (int level = 0; level < 7; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(runner.shoes[level]->ActiveSelf(), level == 0);
    EXPECT_EQ(runner.clothes[level]->ActiveSelf(), level == 0);
    EXPECT_TRUE(runner.clothes[level]->GetTransform().IsChildOf(runner.torso->GetTransform()));
    // The listed shoes are the left ones; the right foot's copies are found by name in a later
    // test.
    EXPECT_TRUE(runner.shoes[level]->GetTransform().IsChildOf(Joint(RunnerRig::kLeftAnkle)));
    EXPECT_NE(runner.shoes[level]->GetComponent<content::ActiveTwin>(), nullptr);
  }
  EXPECT_EQ(runner.root->Name(), "Runner");
  EXPECT_EQ(runner.root->GetTransform().Parent(), &spot.GetTransform());
  EXPECT_EQ(runner.root->GetComponent<engine::AnimationController>(), runner.animator);
}

TEST_F(RunnerTest, FootObjectsAreChildrenOfTheRoot) {
  ASSERT_NE(runner.leftFoot, nullptr);
  ASSERT_NE(runner.rightFoot, nullptr);
  EXPECT_EQ(runner.leftFoot->Name(), "LeftFoot");
  EXPECT_EQ(runner.rightFoot->Name(), "RightFoot");
  EXPECT_EQ(runner.leftFoot->GetTransform().Parent(), &runner.root->GetTransform());
  EXPECT_EQ(runner.rightFoot->GetTransform().Parent(), &runner.root->GetTransform());
  // Both feet have the same parent, so their local x values can be compared directly: left is the
  // smaller x.
  EXPECT_LT(runner.leftFoot->GetTransform().LocalPosition().x, runner.rightFoot->GetTransform().LocalPosition().x);
}

TEST_F(RunnerTest, EveryPieceIsASoundMesh) {
  for (engine::MeshRenderer* r : content_test::RenderersUnder(*runner.root)) {
    if (r->material->transparent) continue;  // the contact shadow takes its colour from its material
    content_test::ExpectSoundMesh(*r->mesh, r->Owner().Name());
  }
}

TEST_F(RunnerTest, GraphHasTheStatesAndBlendTheGameUses) {
  const auto& graph = *runner.animator->Graph();
  const int blend = graph.FindParameter(RunnerAnimation::kBlend);
  // A missing parameter gives a negative index, so the test must stop before using it on
  // Parameters().
  ASSERT_GE(blend, 0);
  EXPECT_EQ(graph.Parameters()[blend].type, engine::ParameterType::Float);
  for (const char* state : {"Run", "Boost", "Fall"}) EXPECT_GE(graph.FindState(state), 0) << state;
  EXPECT_EQ(graph.DefaultState(), graph.FindState("Run"));
  const engine::AnimationState& run = graph.States()[graph.FindState("Run")];
  EXPECT_EQ(run.blendParameter, "Blend");
  // The entries are indexed below, so the count is asserted first. Only the first two thresholds
  // are pinned; the third is free.
  ASSERT_EQ(run.blend.size(), 3u);
  EXPECT_EQ(run.blend[0].threshold, 0.0f);
  EXPECT_EQ(run.blend[1].threshold, 1.0f);
  EXPECT_TRUE(graph.States()[graph.FindState("Boost")].clip->IsLooping());
  // Fall must not loop, or the runner would get up and fall again instead of staying down.
  EXPECT_FALSE(graph.States()[graph.FindState("Fall")].clip->IsLooping());
}

TEST_F(RunnerTest, EveryAnimatedPathExistsOnTheModel) {
  // The check is indirect: each state is played for a moment and the log must stay free of
  // warnings and errors.
  runner.animator->Play("Run");
  Run(0.1f);
  for (const char* state : {"Boost", "Fall"}) {
    runner.animator->Play(state);
    Run(0.1f);
  }
  // The counts also cover the building of the runner, as the capture predates it. The message
  // shows the first captured line, and the test for an empty log keeps it from indexing nothing.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RunnerTest, StepsComeFasterAsBlendRisesAndFastestInBoost) {
  struct Case {
    const char* state;
    float blend;
  };
  // The order matters: each case must give more steps than the one before it, so a new case
  // belongs where its pace falls.
  const Case cases[] = {{"Run", 0}, {"Run", 0.5f}, {"Run", 1}, {"Run", 2.4f}, {"Boost", 0}};
  int previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " blend " + std::to_string(c.blend));
    // A new counter per case starts from zero, so the counts of different cases can be compared.
    auto& counter = runner.root->AddComponent<StepCounter>();
    runner.animator->SetFloat("Blend", c.blend);
    runner.animator->Play(c.state);
    Run(6);
    const int left = counter.Count(RunnerAnimation::kLeftFootstep);
    const int right = counter.Count(RunnerAnimation::kRightFootstep);
    EXPECT_LE(std::abs(left - right), 1);  // the feet take turns
    for (std::size_t i = 1; i < counter.events.size(); ++i) EXPECT_NE(counter.events[i], counter.events[i - 1]);
    EXPECT_GT(left + right, previous);
    // 14 steps in 6 seconds is about 2.3 a second.
    EXPECT_GE(left + right, 14);  // at least a jog: over 2 steps a second
    previous = left + right;
    world.Destroy(counter);
    world.Step(kFrame);
  }
}

TEST_F(RunnerTest, EachFootIsOnTheBeltWhenItsStepLandsAndLiftsBetween) {
  for (float blend : {0.0f, 1.0f, 2.4f}) {
    SCOPED_TRACE("blend " + std::to_string(blend));
    auto& counter = runner.root->AddComponent<StepCounter>();
    runner.animator->SetFloat("Blend", blend);
    runner.animator->Play("Run");
    // The starting values lie outside the range of foot heights, so the first frame replaces the
    // lows and highs.
    float lowest[2] = {10, 10}, highest[2] = {-10, -10}, atStep = -10;
    for (int frame = 0; frame < 240; ++frame) {
      // Taken before the step, so a larger count afterwards shows that a footstep fired in this
      // very frame and the foot's height belongs to it.
      const std::size_t before = counter.events.size();
      world.Step(kFrame);
      const engine::GameObject* feet[2] = {runner.leftFoot, runner.rightFoot};
      for (int f = 0; f < 2; ++f) {
        lowest[f] = std::min(lowest[f], FootHeight(feet[f]));
        highest[f] = std::max(highest[f], FootHeight(feet[f]));
      }
      // The first three frames are not used for landings, though they still count towards the lows
      // and highs.
      if (counter.events.size() > before && frame > 2) {
        const bool left = counter.events.back() == RunnerAnimation::kLeftFootstep;
        // Keeps the highest landing seen, so one bad step is enough to fail the check after the
        // loop.
        atStep = std::max(atStep, FootHeight(left ? runner.leftFoot : runner.rightFoot));
      }
    }
    for (int f = 0; f < 2; ++f) {
      // kFootObjectLift is the expected height of a foot object above the root while its foot is
      // on the belt, so a planted foot reads about that and not zero.
      EXPECT_NEAR(lowest[f], RunnerRig::kFootObjectLift, 0.03f);
      EXPECT_GT(highest[f], RunnerRig::kFootObjectLift + 0.15f);
    }
    // The landing foot is within a frame's travel of the belt when its event fires.
    EXPECT_LT(atStep, RunnerRig::kFootObjectLift + 0.06f);
    world.Destroy(counter);
    world.Step(kFrame);
  }
}

TEST_F(RunnerTest, FallEndsLyingOnTheBackWithTheFeetOffTheBelt) {
  // Runs first so that the fall is blended in from a running pose, as opposed to the pose the
  // model was built in.
  Run(0.5f);
  runner.animator->CrossFadeNormalized("Fall", 0.5f);
  Run(2.5f);
  const glm::vec3 head = runner.head->GetTransform().Position();
  const glm::vec3 body = runner.body->GetTransform().Position();
  const glm::vec3 root = runner.root->GetTransform().Position();
  EXPECT_LT(head.y - root.y, 0.7f);          // down on the belt
  EXPECT_LT(head.z, body.z - 0.4f);          // head behind the hips: fell backwards
  // The torso's forward axis must point within about 37 degrees of straight up.
  EXPECT_GT(runner.torso->GetTransform().Forward().y, 0.8f);  // chest up
  EXPECT_GT(FootHeight(runner.leftFoot), RunnerRig::kFootObjectLift + 0.1f);
  EXPECT_GT(FootHeight(runner.rightFoot), RunnerRig::kFootObjectLift + 0.1f);
  // It stays down.
  const glm::vec3 before = runner.head->GetTransform().Position();
  Run(1);
  // Fall does not loop, so a further second of stepping must leave the head in place.
  EXPECT_LT(glm::length(runner.head->GetTransform().Position() - before), 1e-3f);
}

TEST_F(RunnerTest, BoostLeansFurtherForwardThanTheSprint) {
  auto meanLean = [&](const char* state) {
    runner.animator->SetFloat("Blend", 1);
    runner.animator->Play(state);
    float sum = 0;
    int n = 0;
    // Averages one second of frames, so the sway within a stride does not decide the result.
    for (int frame = 0; frame < 60; ++frame, ++n) {
      world.Step(kFrame);
      // The up axis has unit length, so for a plain forward pitch its z is the sine of the lean:
      // 0.1 is about 6 degrees.
      sum += runner.torso->GetTransform().Up().z;  // forward is +Z
    }
    return sum / n;
  };
  const float sprint = meanLean("Run");
  const float boost = meanLean("Boost");
  EXPECT_GT(sprint, 0.1f);
  EXPECT_GT(boost, sprint + 0.1f);
}

TEST_F(RunnerTest, SleevesOfEveryClothesModelFollowTheArms) {
  runner.animator->SetFloat("Blend", 1);
  for (int tier = 0; tier < 7; ++tier) {
    SCOPED_TRACE("clothes " + std::to_string(tier));
    for (int k = 0; k < 7; ++k) runner.clothes[k]->SetActive(k == tier);
    // Lets the arms move into the running pose, so a sleeve left in its built position would not
    // match them.
    Run(0.23f);
    const engine::Transform& piece = runner.clothes[tier]->GetTransform();
    const struct {
      const char* sleeve;
      const char* fore;
      int arm, forearm;
    } sides[] = {{RunnerRig::kLeftSleeve, RunnerRig::kLeftForeSleeve, RunnerRig::kLeftArm, RunnerRig::kLeftForearm},
                 {RunnerRig::kRightSleeve, RunnerRig::kRightForeSleeve, RunnerRig::kRightArm, RunnerRig::kRightForearm}};
    for (const auto& side : sides) {
      const engine::Transform* sleeve = piece.Find(side.sleeve);
      ASSERT_NE(sleeve, nullptr);
      EXPECT_LT(glm::length(sleeve->Position() - Joint(side.arm).Position()), 1e-4f);
      // A quaternion and its negative describe the same rotation, hence the absolute value. The
      // limit allows a difference of about 1.6 degrees.
      EXPECT_GT(std::abs(glm::dot(sleeve->Rotation(), Joint(side.arm).Rotation())), 0.9999f);
      const engine::Transform* fore = sleeve->Find(side.fore);
      // Tests both directions: a long-sleeved tier must have the forearm piece and a short-sleeved
      // one must not. The piece hangs under the upper sleeve, so it is searched for there.
      EXPECT_EQ(fore != nullptr, content::ClothesModels::HasLongSleeves(tier));
      if (fore) {
        EXPECT_LT(glm::length(fore->Position() - Joint(side.forearm).Position()), 1e-4f);
        EXPECT_GT(std::abs(glm::dot(fore->Rotation(), Joint(side.forearm).Rotation())), 0.9999f);
      }
    }
  }
}

TEST_F(RunnerTest, RightFootShowsTheSameShoesAsTheListedLeftOne) {
  const engine::Transform& rightAnkle = Joint(RunnerRig::kRightAnkle);
  // Collects every visible right shoe instead of looking for one, so a shoe left on beside the new
  // one fails as clearly as a missing one.
  auto shownRight = [&] {
    std::vector<int> shown;
    for (int k = 0; k < 7; ++k)
      if (rightAnkle.Find(RunnerRig::ShoesName(k, true))->Owner().ActiveInHierarchy()) shown.push_back(k);
    return shown;
  };
  EXPECT_EQ(shownRight(), std::vector<int>{0});
  for (int level : {4, 6, 1}) {
    // As the game equips: hide every model, show the one.
    for (auto* s : runner.shoes) s->SetActive(false);
    runner.shoes[level]->SetActive(true);
    // No world step comes between the change and this check, so the right shoe has to follow its
    // twin at once, not on the next tick.
    EXPECT_EQ(shownRight(), std::vector<int>{level});
  }
  // Hiding and showing the whole runner keeps the pair together.
  runner.root->SetActive(false);
  // The helper reads ActiveInHierarchy, so hiding the root empties the list.
  EXPECT_TRUE(shownRight().empty());
  runner.root->SetActive(true);
  // Level 1 was the last one equipped above, and it must come back alone.
  EXPECT_EQ(shownRight(), std::vector<int>{1});
}

TEST_F(RunnerTest, AnchorsSitAboveTheHeadAndAtTheFeetAndChest) {
  // Heights are taken relative to the root, so the limits hold wherever the runner's spot is
  // placed.
  const float root = runner.root->GetTransform().Position().y;
  EXPECT_GT(runner.speedAnchor->GetTransform().Position().y - root, 2.1f);
  EXPECT_LT(runner.shoesAnchor->GetTransform().Position().y - root, 0.4f);
  const float chest = runner.clothesAnchor->GetTransform().Position().y - root;
  EXPECT_GT(chest, 0.9f);
  EXPECT_LT(chest, 1.5f);
}

}  // namespace
