/*
 * Checks how an animation controller turns a graph of states and clips into poses, weights and
 * state changes. A typical test builds a graph, attaches it to the rig, sets parameters or
 * requests a state, steps the world by fixed times and reads the result back from the transforms
 * or the controller. Many states hold Body's local x at a value of their own, so a single number
 * shows which states contributed and by how much. Time steps are chosen so that the expected
 * values can be worked out by hand. Graph building errors and parameter ids are tested without a
 * world.
 */
#include "engine/anim/animation_controller.h"

#include <functional>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

using anim_test::HoldClip;
using anim_test::RampClip;
using engine::AnimatedProperty;
using engine::AnimationController;
using engine::AnimationGraph;
using engine::AnimationState;
using engine::AnimationTransition;
using engine::ConditionMode;

class Controller : public anim_test::RigTest {};

TEST_F(Controller, PosesTheChildFoundByPathEachFrame) {
  auto clip = std::make_shared<engine::AnimationClip>("wave", true);
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 0, 80}}});
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {1, {3, 3, 3}}});
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Wave", clip);
  AddController(graph);

  // A quarter of the way between keys one second apart: the angle is 0.25 * 80 = 20 and the scale
  // 1 + 0.25 * 2 = 1.5.
  Step(0.25f);
  EXPECT_NEAR(arm->GetTransform().LocalEulerAngles().z, 20, 1e-3f);
  EXPECT_NEAR(arm->GetTransform().LocalScale().x, 1.5f, 1e-5f);
  // Looping: 1.25 s is a quarter into the second pass.
  Step(0.5f, 2);
  EXPECT_NEAR(arm->GetTransform().LocalScale().x, 1.5f, 1e-5f);
  // Properties no clip animates are left alone.
  EXPECT_EQ(arm->GetTransform().LocalPosition(), glm::vec3(0));
}

TEST_F(Controller, RotationKeysMeanTheTransformsEulerAngles) {
  // Three different non-zero angles make the order of the axes matter; a turn about one axis would
  // pass with any order.
  const glm::vec3 angles(30, 50, 70);
  auto clip = std::make_shared<engine::AnimationClip>("turn", true);
  clip->AddTrack("Body/Arm", AnimatedProperty::LocalEulerAngles, {{0, angles}, {1, angles}});
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Turn", clip);
  AddController(graph);
  Step(0.1f);
  const glm::quat expected = engine::EulerToQuat(angles);
  // A quaternion and its negation describe the same rotation, so the absolute dot product is
  // compared with 1 instead of the components with each other.
  EXPECT_NEAR(std::abs(glm::dot(arm->GetTransform().LocalRotation(), expected)), 1, 1e-6f);
}

TEST_F(Controller, RotationsBlendAlongTheShorterArc) {
  auto level = std::make_shared<engine::AnimationClip>("level", true);
  level->AddTrack("Body", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 0, 0}}});
  auto tilted = std::make_shared<engine::AnimationClip>("tilted", true);
  tilted->AddTrack("Body", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 90}}, {1, {0, 0, 90}}});
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddFloat("Blend", 0.5f);
  graph->AddBlendState("Lean", "Blend", {{0, level}, {1, tilted}});
  AddController(graph);
  Step(0.1f);
  EXPECT_NEAR(body->GetTransform().LocalEulerAngles().z, 45, 1e-3f);
}

TEST_F(Controller, NonLoopingClipHoldsItsLastPose) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Once", RampClip("once", 0, 4, 1, false));
  AddController(graph);
  // 2.5 s into a 1 s clip. Had the time wrapped, it would stand at 0.5 and x would be 2 instead of
  // 4.
  Step(0.5f, 5);
  EXPECT_FLOAT_EQ(BodyX(), 4);
}

// Idle (x = 0) with transitions to Jump (trigger), Walk (bool) and Run (float > 0.5).
struct TransitionCase {
  const char* name;
  // Runs once the controller has settled in Idle; the state is read one frame later.
  std::function<void(AnimationController&)> act;
  const char* expected;
};

class Transitions : public anim_test::RigTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, TakeTheTransitionWhoseConditionsHold) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddTrigger("jump");
  graph->AddBool("walking");
  graph->AddFloat("speed");
  graph->AddState("Idle", HoldClip("idle", 0));
  graph->AddState("Jump", HoldClip("jump", 1));
  graph->AddState("Walk", HoldClip("walk", 2));
  graph->AddState("Run", HoldClip("run", 3));
  graph->AddState("Sit", HoldClip("sit", 4));
  // Transitions are tried in the order they are added here, and the cases depend on it: with both
  // jump and walking set, Jump wins because it was added before Walk. The zero durations let a
  // change finish within the frame that takes it, which is why the test can demand that no
  // transition is left running.
  graph->AddTransition("Idle", "Jump", {{"jump"}}, 0);
  graph->AddTransition("Idle", "Sit", {{"speed", ConditionMode::Less, -0.5f}, {"walking", ConditionMode::IfNot}}, 0);
  graph->AddTransition("Idle", "Walk", {{"walking"}}, 0);
  graph->AddTransition("Idle", "Run", {{"speed", ConditionMode::Greater, 0.5f}}, 0);
  auto& controller = AddController(graph);
  // With every parameter at its default no condition holds: a speed of 0 is neither below -0.5 nor
  // above 0.5, so Idle must survive this frame.
  Step(0.1f);
  ASSERT_TRUE(controller.IsInState("Idle"));

  GetParam().act(controller);
  Step(0.1f);
  EXPECT_EQ(controller.CurrentStateName(), GetParam().expected);
  EXPECT_FALSE(controller.IsInTransition());
  EXPECT_FALSE(controller.IsTriggerSet("jump")) << "a taken transition consumes its trigger";
}

// Sit needs both of its conditions. Speed -1 alone satisfies them, but with walking set the second
// one fails, and the search goes on to Walk. The row at exactly 0.5 pins Greater as a strict
// comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transitions,
    ::testing::Values(
        TransitionCase{"Trigger", [](AnimationController& c) { c.SetTrigger("jump"); }, "Jump"},
        TransitionCase{"TriggerById", [](AnimationController& c) { c.SetTrigger(AnimationController::ParameterId("jump")); }, "Jump"},
        TransitionCase{"Bool", [](AnimationController& c) { c.SetBool("walking", true); }, "Walk"},
        TransitionCase{"FloatAbove", [](AnimationController& c) { c.SetFloat("speed", 0.6f); }, "Run"},
        TransitionCase{"FloatAtThresholdIsNotAbove", [](AnimationController& c) { c.SetFloat("speed", 0.5f); }, "Idle"},
        TransitionCase{"AllConditionsOfOne", [](AnimationController& c) { c.SetFloat("speed", -1); }, "Sit"},
        TransitionCase{"OneConditionFails", [](AnimationController& c) { c.SetFloat("speed", -1); c.SetBool("walking", true); }, "Walk"},
        TransitionCase{"FirstAddedWins", [](AnimationController& c) { c.SetBool("walking", true); c.SetTrigger("jump"); }, "Jump"},
        TransitionCase{"Nothing", [](AnimationController&) {}, "Idle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controller, TriggerWaitsUntilATransitionUsesIt) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddTrigger("go");
  graph->AddState("A", HoldClip("a", 0));
  graph->AddState("B", HoldClip("b", 1));
  graph->AddState("C", HoldClip("c", 2));
  graph->AddTransition("B", "C", {{"go"}}, 0);
  auto& controller = AddController(graph);
  controller.SetTrigger("go");
  // A has no way out, so nothing can use the trigger during these frames and it has to stay set.
  Step(0.1f, 3);
  EXPECT_TRUE(controller.IsInState("A"));
  EXPECT_TRUE(controller.IsTriggerSet("go"));
  // Play does not clear the pending trigger, so B's own transition finds it on the very next frame
  // and moves on to C.
  controller.Play("B");
  Step(0.1f);
  EXPECT_TRUE(controller.IsInState("C"));
  EXPECT_FALSE(controller.IsTriggerSet("go"));
}

TEST_F(Controller, AnyStateTransitionLeavesWhateverPlays) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddTrigger("fall");
  graph->AddState("Run", HoldClip("run", 0));
  graph->AddState("Boost", HoldClip("boost", 1));
  graph->AddState("Fall", HoldClip("fall", 2, 1, false));
  // An empty source name makes the transition apply from whichever state is playing, here Boost,
  // which has no transitions of its own.
  graph->AddTransition("", "Fall", {{"fall"}}, 0);
  auto& controller = AddController(graph);
  controller.Play("Boost");
  controller.SetTrigger("fall");
  Step(0.1f);
  EXPECT_TRUE(controller.IsInState("Fall"));
  EXPECT_FLOAT_EQ(BodyX(), 2);
  // Not again from Fall itself: the trigger set once more stays pending.
  controller.SetTrigger("fall");
  Step(0.1f);
  // Fall lasts 1 s, so a frame of 0.1 s moves it on by 0.1. Had the transition restarted it at the
  // end of the frame, the time would be back near 0.
  EXPECT_GT(controller.CurrentNormalizedTime(), 0.05);
}

TEST_F(Controller, ExitTimeTransitionWaitsForTheEndOfTheState) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Pop", RampClip("pop", 0, 1, 0.5f, false));
  graph->AddState("Idle", HoldClip("idle", 7));
  graph->AddExitTransition("Pop", "Idle", 1, 0, {});
  auto& controller = AddController(graph);
  // 0.125 has an exact binary form, so four steps add up to exactly 0.5 and the check at the
  // boundary does not hang on rounding.
  Step(0.125f, 3);
  EXPECT_TRUE(controller.IsInState("Pop"));
  Step(0.125f);  // 0.5 s: the end of Pop
  EXPECT_TRUE(controller.IsInState("Idle"));
  EXPECT_FLOAT_EQ(BodyX(), 7);
}

TEST_F(Controller, LoopingExitTimeIsTakenWhenAPassCrossesIt) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddBool("stop");
  graph->AddState("Loop", HoldClip("loop", 0, 1));
  graph->AddState("End", HoldClip("end", 1));
  // The exit point comes round once in each 1 s pass, at 0.5, 1.5 and so on. The condition counts
  // only at the moment of crossing, so setting stop at 0.75 has no effect until 1.5.
  graph->AddExitTransition("Loop", "End", 0.5f, 0, {{"stop"}});
  auto& controller = AddController(graph);
  Step(0.25f, 3);  // 0.75: past the exit time, but the condition was false then
  controller.SetBool("stop", true);
  Step(0.25f, 2);  // 1.25: not yet at 1.5
  EXPECT_TRUE(controller.IsInState("Loop"));
  Step(0.25f);  // 1.5
  EXPECT_TRUE(controller.IsInState("End"));
}

TEST_F(Controller, CrossFadeWeightsMoveLinearlyOverTheFadeTime) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", HoldClip("a", 0));
  graph->AddState("B", HoldClip("b", 10));
  auto& controller = AddController(graph);
  Step(0.25f);
  controller.CrossFade("B", 1.0f);
  // The target becomes the current state as soon as the fade is requested, before any frame has
  // given it weight.
  EXPECT_TRUE(controller.IsInState("B"));
  EXPECT_TRUE(controller.IsInTransition());
  for (int frame = 1; frame <= 3; ++frame) {
    Step(0.25f);
    const float w = 0.25f * frame;
    EXPECT_NEAR(controller.StateWeight("B"), w, 1e-5f) << "frame " << frame;
    EXPECT_NEAR(controller.StateWeight("A"), 1 - w, 1e-5f) << "frame " << frame;
    EXPECT_NEAR(BodyX(), 10 * w, 1e-4f) << "frame " << frame;
  }
  Step(0.25f);
  EXPECT_FALSE(controller.IsInTransition());
  EXPECT_FLOAT_EQ(controller.StateWeight("B"), 1);
  EXPECT_FLOAT_EQ(controller.StateWeight("A"), 0);
  EXPECT_FLOAT_EQ(BodyX(), 10);
}

TEST_F(Controller, CrossFadeDuringACrossFadeDoesNotJump) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", HoldClip("a", 0));
  graph->AddState("B", HoldClip("b", 10));
  graph->AddState("C", HoldClip("c", 20));
  auto& controller = AddController(graph);
  Step(0.25f);
  controller.CrossFade("B", 1.0f);
  Step(0.25f, 2);  // A 0.5, B 0.5: x = 5
  ASSERT_NEAR(BodyX(), 5, 1e-4f);
  controller.CrossFade("C", 0.5f);
  Step(0.25f);  // C 0.5; A and B keep their shares of the other half
  // Half of C's 0.5 s fade has passed. The remaining half is shared by A and B in their earlier
  // proportion, 0.25 each, so x = 0.25 * 0 + 0.25 * 10 + 0.5 * 20 = 12.5. Dropping A at the second
  // fade would give 0.5 * 10 + 0.5 * 20 = 15, a visible jump.
  EXPECT_NEAR(controller.StateWeight("C"), 0.5f, 1e-5f);
  EXPECT_NEAR(controller.StateWeight("A"), 0.25f, 1e-5f);
  EXPECT_NEAR(controller.StateWeight("B"), 0.25f, 1e-5f);
  EXPECT_NEAR(BodyX(), 12.5f, 1e-4f);
  Step(0.25f);
  EXPECT_FALSE(controller.IsInTransition());
  EXPECT_FLOAT_EQ(BodyX(), 20);
}

TEST_F(Controller, TransitionDurationFadesLikeACrossFade) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddTrigger("go");
  graph->AddState("A", HoldClip("a", 0));
  graph->AddState("B", HoldClip("b", 8));
  graph->AddTransition("A", "B", {{"go"}}, 0.5f);
  auto& controller = AddController(graph);
  controller.SetTrigger("go");
  Step(0.25f);  // transition taken at the end of this frame's advance
  EXPECT_TRUE(controller.IsInTransition());
  Step(0.25f);
  // The fade had no progress yet when the first frame ended, so this second frame brings it to
  // 0.25 / 0.5, and x is half of 8.
  EXPECT_NEAR(BodyX(), 4, 1e-4f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(BodyX(), 8);
}

TEST_F(Controller, CrossFadeNormalizedUsesTheCurrentStatesLength) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Run", HoldClip("run", 0, 2));
  graph->AddState("Boost", HoldClip("boost", 10, 1));
  auto& controller = AddController(graph);
  Step(0.1f);
  controller.CrossFadeNormalized("Boost", 0.5f);  // half of Run's 2 s
  Step(0.5f);
  // The fade lasts 0.5 * 2 = 1 s. Measured by Boost's own 1 s length it would last 0.5 s and
  // already be over here.
  EXPECT_NEAR(controller.StateWeight("Boost"), 0.5f, 1e-5f);
  Step(0.5f);
  EXPECT_FALSE(controller.IsInTransition());
}

TEST_F(Controller, PropertyOnlyOneStateAnimatesBlendsTowardsItsRestPose) {
  // Set before the controller exists, so that 2, not the usual 1, is the rest scale it falls back
  // to.
  body->GetTransform().SetLocalScale(glm::vec3(2));
  auto grow = std::make_shared<engine::AnimationClip>("grow", true);
  grow->AddTrack("Body", AnimatedProperty::LocalScale, {{0, {4, 4, 4}}, {1, {4, 4, 4}}});
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Grow", grow);
  graph->AddState("Move", HoldClip("move", 6));
  auto& controller = AddController(graph);
  Step(0.1f);
  EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 4);
  EXPECT_FLOAT_EQ(BodyX(), 0) << "x is bound (Move animates it) and rests at 0";
  controller.CrossFade("Move", 1);
  Step(0.5f);
  // Move has no scale track, so its half counts as the rest value: 0.5 * 4 + 0.5 * 2 = 3. Body's x
  // works the other way round, with Grow adding the rest value 0 and Move adding 6.
  EXPECT_NEAR(body->GetTransform().LocalScale().x, 3, 1e-5f);
  EXPECT_NEAR(BodyX(), 3, 1e-5f);
  Step(0.5f);
  // With Grow gone the scale returns to its rest value and does not stick at the last animated
  // one.
  EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 2);
}

struct BlendCase {
  float blend;
  float expectedX;
};

class BlendByFloat : public anim_test::RigTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendByFloat, MixesTheTwoMotionsAroundTheValue) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddFloat("Blend");
  // The motions are given with the higher threshold first, so the result must not depend on the
  // order in which they are listed.
  graph->AddBlendState("Run", "Blend", {{1, HoldClip("run", 10)}, {0, HoldClip("walk", 0)}});
  auto& controller = AddController(graph);
  controller.SetFloat("Blend", GetParam().blend);
  Step(0.1f);
  EXPECT_NEAR(BodyX(), GetParam().expectedX, 1e-4f);
}

// The thresholds are 0 and 1, so x is ten times the blend value in between. Values outside, -1 and
// 2.4, take the nearest motion whole and do not extrapolate.
INSTANTIATE_TEST_SUITE_P(Cases, BlendByFloat,
                         ::testing::Values(BlendCase{0, 0}, BlendCase{0.25f, 2.5f}, BlendCase{0.5f, 5},
                                           BlendCase{1, 10}, BlendCase{-1, 0}, BlendCase{2.4f, 10}));

TEST_F(Controller, BlendMotionsRunInStepOverTheWeightedLength) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddFloat("Blend", 0.5f);
  // Walk takes 1 s, run 0.5 s: half and half gives a 0.75 s pass.
  graph->AddBlendState("Run", "Blend", {{0, RampClip("walk", 0, 10, 1)}, {1, RampClip("run", 0, 10, 0.5f)}});
  auto& controller = AddController(graph);
  // 0.375 s is half of the 0.75 s pass. If each clip ran in its own seconds instead, walk would be
  // at 3.75 and run at 7.5, giving an x of 5.625.
  Step(0.375f);
  EXPECT_NEAR(controller.CurrentNormalizedTime(), 0.5, 1e-6);
  EXPECT_NEAR(BodyX(), 5, 1e-4f) << "both halfway through their own pass";
}

struct SpeedCase {
  float speed;
  float timeScale;
  bool unscaled;
  float expectedX;  // after 0.25 s of frames, ramp 0 -> 8 over 1 s
};

class PlaybackSpeed : public anim_test::RigTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlaybackSpeed, ScalesHowFastTheClipAdvances) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Ramp", RampClip("ramp", 0, 8, 1, false));
  auto& controller = AddController(graph);
  controller.SetSpeed(GetParam().speed);
  controller.SetUseUnscaledTime(GetParam().unscaled);
  engine::Time::SetTimeScale(GetParam().timeScale);
  Step(0.125f, 2);
  EXPECT_NEAR(BodyX(), GetParam().expectedX, 1e-4f);
}

// The expected x is 8 * 0.25 * speed * time scale, so speed 1.4 gives 2.8. With unscaled time the
// time scale drops out, which is why a scale of 0 still gives 2. A speed of -1 leaves the clip at
// its starting value.
INSTANTIATE_TEST_SUITE_P(Cases, PlaybackSpeed,
                         ::testing::Values(SpeedCase{1, 1, false, 2}, SpeedCase{1.4f, 1, false, 2.8f},
                                           SpeedCase{2, 1, false, 4}, SpeedCase{0, 1, false, 0},
                                           SpeedCase{-1, 1, false, 0}, SpeedCase{1, 0.5f, false, 1},
                                           SpeedCase{1, 0, true, 2}));

TEST_F(Controller, PlaybackSpeedAlsoScalesFades) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", HoldClip("a", 0));
  graph->AddState("B", HoldClip("b", 10));
  auto& controller = AddController(graph);
  controller.SetSpeed(2);
  controller.CrossFade("B", 1);
  Step(0.25f);
  // Speed 2 turns a 0.25 s frame into 0.5 s of fading, half of the 1 s asked for.
  EXPECT_NEAR(controller.StateWeight("B"), 0.5f, 1e-5f);
}

TEST_F(Controller, PlayRestartsAStateAtTheGivenTime) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Ramp", RampClip("ramp", 0, 8, 1, false));
  auto& controller = AddController(graph);
  Step(0.5f);
  // Playing the state that is already current starts it over: 0.25 s later x is 2, where carrying
  // on from 0.5 s would give 6.
  controller.Play("Ramp");
  Step(0.25f);
  EXPECT_NEAR(BodyX(), 2, 1e-4f);
  // Starts halfway in, so 0.25 s more reaches 0.75 of the ramp, and 0.75 * 8 = 6.
  controller.Play("Ramp", 0.5f);
  Step(0.25f);
  EXPECT_NEAR(BodyX(), 6, 1e-4f);
}

TEST_F(Controller, EnablingStartsTheDefaultStateAgainAndKeepsParameters) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddFloat("f");
  graph->AddState("Ramp", RampClip("ramp", 0, 8, 1, false));
  graph->AddState("Other", HoldClip("other", 1));
  auto& controller = AddController(graph);
  controller.SetFloat("f", 3);
  controller.Play("Other");
  Step(0.5f);
  controller.SetEnabled(false);
  Step(0.5f);
  EXPECT_FLOAT_EQ(BodyX(), 1) << "a disabled controller poses nothing";
  controller.SetEnabled(true);
  // Enabling goes back to the default state at once, without waiting for a frame. No default was
  // set, so that is Ramp, the first state added. Other, which was playing before, is forgotten.
  EXPECT_TRUE(controller.IsInState("Ramp"));
  Step(0.25f);
  // Ramp begins at 0 and the disabled time is not made up for: 0.25 * 8 = 2.
  EXPECT_NEAR(BodyX(), 2, 1e-4f);
  EXPECT_FLOAT_EQ(controller.GetFloat("f"), 3);
}

TEST_F(Controller, CopyOfATemplateAnimatesItsOwnChildren) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Ramp", RampClip("ramp", 0, 8, 1, false));
  engine::GameObject& templ = world.CreateTemplate("Popup");
  engine::GameObject& templBody = world.CreateObject("Body", &templ.GetTransform());
  auto& templController = templ.AddComponent<AnimationController>(graph);
  // The copy takes over the enabled flag along with the component, so it too stays idle until it
  // is switched on.
  templController.SetEnabled(false);

  engine::GameObject& copy = world.Instantiate(templ);
  auto* controller = copy.GetComponent<AnimationController>();
  ASSERT_NE(controller, nullptr);
  Step(0.5f);
  engine::Transform* copyBody = copy.GetTransform().Find("Body");
  EXPECT_FLOAT_EQ(copyBody->LocalPosition().x, 0) << "disabled in the template, so not started";
  controller->SetEnabled(true);
  Step(0.5f);
  // Half of the ramp, 0.5 * 8 = 4, lands on the copy's Body while the template's stays at 0. This
  // shows that the path is looked up below the controller's own object.
  EXPECT_NEAR(copyBody->LocalPosition().x, 4, 1e-4f);
  EXPECT_FLOAT_EQ(templBody.GetTransform().LocalPosition().x, 0);
}

TEST_F(Controller, DestroyedChildIsSkippedWithoutHarm) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Ramp", RampClip("ramp", 0, 8, 1, false));
  auto& controller = AddController(graph);
  // This frame binds the track to Body, so the Destroy that follows takes away a target already in
  // use.
  Step(0.1f);
  world.Destroy(*body);
  Step(0.1f, 3);
  EXPECT_EQ(&controller.Owner(), rig);
  // The state's time runs on without the target: one frame before and three after make 4 * 0.1 =
  // 0.4 of the 1 s clip.
  EXPECT_NEAR(controller.CurrentNormalizedTime(), 0.4, 1e-6);
}

TEST_F(Controller, UnknownNamesWarnAndChangeNothing) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddBool("b");
  graph->AddState("A", HoldClip("a", 0));
  auto& controller = AddController(graph);
  // Capturing starts after the set-up, so the four warnings counted below belong to the four calls
  // that follow, one each.
  engine::LogCapture log;
  controller.SetFloat("missing", 1);
  controller.SetFloat("b", 1);  // wrong kind
  controller.Play("Nowhere");
  controller.CrossFade("Nowhere", 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
  // The warning has to quote the unknown name, so that a misspelt parameter can be found from the
  // log.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"missing\""), 1);
  // A setter of the wrong kind does not convert its value: the 1 given to SetFloat leaves the bool
  // false.
  EXPECT_FALSE(controller.GetBool("b"));
  EXPECT_TRUE(controller.IsInState("A"));
}

TEST_F(Controller, PathThatFindsNothingIsLoggedOnce) {
  auto clip = std::make_shared<engine::AnimationClip>("bad", true);
  clip->AddTrack("Body/Leg", AnimatedProperty::LocalPosition, {{0, {1, 0, 0}}, {1, {1, 0, 0}}});
  clip->AddTrack("Body", AnimatedProperty::LocalPosition, {{0, {5, 0, 0}}, {1, {5, 0, 0}}});
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", clip);
  // Capturing begins before the controller is added, so a warning given while it is added or bound
  // is not missed.
  engine::LogCapture log;
  AddController(graph);
  // Three frames but one warning, so a failed lookup is not reported again on every frame. The
  // clip's other track still moves Body.
  Step(0.1f, 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Body/Leg"), 1);
  EXPECT_FLOAT_EQ(BodyX(), 5);
}

TEST_F(Controller, GraphEditedAfterBindingIsPickedUp) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", HoldClip("a", 1));
  auto& controller = AddController(graph);
  // Binds the controller to a graph that has one state and animates only Body. The state added
  // below brings in a new target, Arm, and a new parameter, and both must be picked up without
  // making a new controller.
  Step(0.1f);
  auto arms = std::make_shared<engine::AnimationClip>("arms", true);
  arms->AddTrack("Body/Arm", AnimatedProperty::LocalPosition, {{0, {0, 3, 0}}, {1, {0, 3, 0}}});
  graph->AddFloat("late", 2);
  graph->AddState("B", arms);
  controller.Play("B");
  Step(0.1f);
  EXPECT_FLOAT_EQ(arm->GetTransform().LocalPosition().y, 3);
  // The late parameter starts at the default given in the graph, although the controller was
  // created before it.
  EXPECT_FLOAT_EQ(controller.GetFloat("late"), 2);
}

TEST_F(Controller, AdvancedByTheAnimationSystemOnlyWhileEnabled) {
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", HoldClip("a", 1));
  auto& controller = AddController(graph);
  auto* system = world.GetSystem<engine::AnimationSystem>();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->ControllerCount(), 1u);
  // Deactivating the owner takes the controller off the system's list at once, and activating it
  // puts it back; neither needs a step in between.
  rig->SetActive(false);
  EXPECT_EQ(system->ControllerCount(), 0u);
  rig->SetActive(true);
  EXPECT_EQ(system->ControllerCount(), 1u);
  world.Destroy(controller);
  Step(0.1f);
  EXPECT_EQ(system->ControllerCount(), 0u);
}

struct GraphErrorCase {
  const char* name;
  std::function<void(AnimationGraph&)> build;
};

class GraphErrors : public ::testing::TestWithParam<GraphErrorCase> {};

TEST_P(GraphErrors, ThrowEngineError) {
  // Each case adds one faulty call to this small valid graph, so the throw can be put down to that
  // call.
  AnimationGraph graph;
  graph.AddFloat("f");
  graph.AddTrigger("t");
  graph.AddState("A", HoldClip("a", 0));
  EXPECT_THROW(GetParam().build(graph), engine::EngineError);
}

// Names and kinds are checked as the graph is built; no controller is involved. A condition with
// only a name is a true-or-set test, which suits a bool or a trigger but not the float f. A
// trigger in turn cannot be compared with a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphErrors,
    ::testing::Values(
        GraphErrorCase{"DuplicateState", [](AnimationGraph& g) { g.AddState("A", HoldClip("x", 0)); }},
        GraphErrorCase{"StateWithoutMotion", [](AnimationGraph& g) { g.AddState("B", nullptr); }},
        GraphErrorCase{"BlendByUnknown", [](AnimationGraph& g) { g.AddBlendState("B", "nope", {{0, HoldClip("x", 0)}}); }},
        GraphErrorCase{"BlendByTrigger", [](AnimationGraph& g) { g.AddBlendState("B", "t", {{0, HoldClip("x", 0)}}); }},
        GraphErrorCase{"DuplicateParameter", [](AnimationGraph& g) { g.AddBool("f"); }},
        GraphErrorCase{"TransitionToUnknown", [](AnimationGraph& g) { g.AddTransition("A", "Z", {}, 0.25f); }},
        GraphErrorCase{"TransitionFromUnknown", [](AnimationGraph& g) { g.AddTransition("Z", "A", {}, 0.25f); }},
        GraphErrorCase{"ConditionOnUnknown", [](AnimationGraph& g) { g.AddTransition("A", "A", {{"zz"}}, 0.25f); }},
        GraphErrorCase{"FloatTestedAsBool", [](AnimationGraph& g) { g.AddTransition("A", "A", {{"f"}}, 0.25f); }},
        GraphErrorCase{"TriggerCompared", [](AnimationGraph& g) { g.AddTransition("A", "A", {{"t", ConditionMode::Greater}}, 0.25f); }},
        GraphErrorCase{"DefaultUnknown", [](AnimationGraph& g) { g.SetDefaultState("Z"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An id is computed from the name alone, case included, so no graph is needed to obtain one. The
// fixed value below pins the hash itself, since comparing ids with each other would not notice a
// change of algorithm.
TEST(ParameterId, IsStableAndDistinguishesNames) {
  EXPECT_EQ(AnimationController::ParameterId("play"), AnimationController::ParameterId("play"));
  EXPECT_NE(AnimationController::ParameterId("play"), AnimationController::ParameterId("Play"));
  // FNV-1a of "a" is 0xE40C292C.
  EXPECT_EQ(static_cast<uint32_t>(AnimationController::ParameterId("a")), 0xE40C292Cu);
}

}  // namespace
