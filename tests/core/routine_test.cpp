/*
 * Checks how routines started on a component wait, resume, nest, stop and fail while World::Step
 * drives them. Runner supplies small coroutines that log to its steps list, some with the frame
 * number, so a test starts one, steps the world and compares the list. A routine runs up to its
 * first wait inside StartRoutine and moves on during later steps. Where a test ends with a routine
 * count of zero, it shows that the scheduler kept nothing of a finished or stopped routine.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using engine::Routine;
using engine::World;
namespace Wait = engine::Wait;

namespace {

struct Runner : engine::Component {
  std::vector<std::string> steps;
  // Logs before it waits: Frames(2) gives "frame0" at the start, "frame1" in the first step and
  // "done" in the second.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back("frame" + std::to_string(i));
      co_await Wait::Frame();
    }
    steps.push_back("done");
  }
  // Waits before it logs, so starting it records nothing. It has no end of its own and runs until
  // stopped from outside.
  Routine Physics() {
    for (;;) {
      co_await Wait::PhysicsStep();
      steps.push_back("physics@" + std::to_string(engine::Time::FrameCount()));
    }
  }
  Routine Seconds(double s) {
    co_await Wait::Seconds(s);
    steps.push_back("woke@" + std::to_string(engine::Time::FrameCount()));
  }
  Routine RealSeconds(double s) {
    co_await Wait::RealSeconds(s);
    steps.push_back("real@" + std::to_string(engine::Time::FrameCount()));
  }
  Routine Inner() {
    steps.push_back("inner-start");
    co_await Wait::Frame();
    steps.push_back("inner-end");
  }
  Routine Outer() {
    steps.push_back("outer-start");
    // Inner starts at once, within the same call that started Outer, and Outer goes on in the same
    // step in which Inner ends.
    co_await Inner();
    steps.push_back("outer-end");
  }
  Routine Throws() {
    co_await Wait::Frame();
    // Thrown after a wait, so the error comes up inside World::Step and not in the StartRoutine
    // call.
    throw engine::EngineError("boom");
  }
  // A chain `depth` routines deep, each awaiting the next; the innermost waits one frame
  // when `wait` is set. Counts how many came back.
  Routine Chain(int depth, bool wait, int& returned) {
    // A depth of d makes d + 1 routines, each adding one to the caller's counter, which must
    // outlive them as it is held by reference.
    if (depth > 0) co_await Chain(depth - 1, wait, returned);
    else if (wait) co_await Wait::Frame();
    ++returned;
  }
  Routine StopsItself() {
    steps.push_back("a");
    // The name must match the one passed to StartRoutine. The routine is stopped while it is
    // running, and what follows its next wait must not happen.
    StopRoutine("self");
    co_await Wait::Frame();
    steps.push_back("never");
  }
};

struct RoutineTest : ::testing::Test {
  World world;
  Runner& runner = world.CreateObject("runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepsRunInsideTheStartAndFrameWaitsResumeNextFrame) {
  runner.StartRoutine("frames", runner.Frames(2));
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"frame0"}));
  EXPECT_TRUE(runner.IsRoutineRunning("frames"));
  world.Step(0.016f);
  EXPECT_EQ(runner.steps.back(), "frame1");
  world.Step(0.016f);
  EXPECT_EQ(runner.steps.back(), "done");
  EXPECT_FALSE(runner.IsRoutineRunning("frames"));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, PhysicsWaitsResumeAfterEachPhysicsStep) {
  runner.StartRoutine("p", runner.Physics());
  world.Step(0.05f);  // two physics steps in frame 1
  world.Step(0.0f);   // none in frame 2
  // The first frame left 0.01 s over, so this one has 0.03 s to spend: one step of 0.02, with 0.01
  // left again.
  world.Step(0.02f);  // one in frame 3
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"physics@1", "physics@1", "physics@3"}));
}

TEST_F(RoutineTest, SecondsWaitOnScaledTimeAndRealSecondsIgnoreTheScale) {
  engine::Time::SetTimeScale(0.5f);
  runner.StartRoutine(runner.Seconds(0.125));
  runner.StartRoutine(runner.RealSeconds(0.125));
  // A frame of 1/64 s is exact in binary, and so is its half, so the sums hit 0.125 without
  // rounding and the wake-up frames are certain.
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 64);
  // Real: 0.125 s in frames of 1/64 s -> frame 8. Scaled at half speed -> frame 16.
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"real@8", "woke@16"}));
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatName) {
  runner.StartRoutine("a", runner.Frames(5));
  runner.StartRoutine("b", runner.Physics());
  runner.StopRoutine("a");
  world.Step(0.02f);
  EXPECT_FALSE(runner.IsRoutineRunning("a"));
  EXPECT_TRUE(runner.IsRoutineRunning("b"));
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"frame0", "physics@1"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
  runner.StartRoutine("a", runner.Frames(100));
  runner.Owner().SetActive(false);
  EXPECT_FALSE(runner.IsRoutineRunning("a"));
  runner.Owner().SetActive(true);
  world.Step(0.016f);
  // Still just "frame0": activating the object again does not bring back a routine that its
  // deactivation stopped.
  EXPECT_EQ(runner.steps.size(), 1u);

  runner.StartRoutine("a", runner.Frames(100));
  world.Destroy(runner.Owner());
  world.Step(0.016f);  // the routine still resumes this frame; the object goes at its end
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
  runner.Owner().SetActive(false);
  engine::LogCapture log;
  // An id of 0 means refused. Calling Frames(1) builds the routine without running its body, so
  // not even "frame0" is logged.
  EXPECT_EQ(runner.StartRoutine("a", runner.Frames(1)), 0u);
  EXPECT_TRUE(runner.steps.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not started"), 1);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  runner.StartRoutine("outer", runner.Outer());
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"outer-start", "inner-start"}));
  world.Step(0.016f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnErrorEndsTheRoutineWithOneLoggedLine) {
  engine::LogCapture log;
  runner.StartRoutine("bad", runner.Throws());
  world.Step(0.016f);
  // A second step shows that the failed routine is not resumed and its error not logged again.
  world.Step(0.016f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "boom"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Runner.routine \"bad\""), 1) << log.Lines()[0].text;
  EXPECT_FALSE(runner.IsRoutineRunning("bad"));
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  runner.StartRoutine("self", runner.StopsItself());
  world.Step(0.016f);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"a"}));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

}  // namespace

// The hand-over between awaiting and awaited routines goes through the scheduler's loop, so a
// deep chain neither needs tail calls nor grows the stack with its depth.
TEST(RoutineChain, DeepChainsOfAwaitedRoutinesRunAndReturnInOrder) {
  // Without a wait the whole chain runs and returns inside StartRoutine; with one, the innermost
  // routine holds back all the others until the next step.
  for (const bool wait : {false, true}) {
    World world;
    auto& runner = world.CreateObject("runner").AddComponent<Runner>();
    int returned = 0;
    constexpr int kDepth = 50000;
    runner.StartRoutine("chain", runner.Chain(kDepth, wait, returned));
    // Depths 50000 down to 0 make 50001 routines, hence the extra one.
    EXPECT_EQ(returned, wait ? 0 : kDepth + 1);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(returned, kDepth + 1) << (wait ? "after the innermost's frame" : "at once");
    EXPECT_FALSE(runner.IsRoutineRunning("chain"));
  }
}
