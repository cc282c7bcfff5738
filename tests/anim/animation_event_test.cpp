// Animation events: a named function called on the animated object's receivers at a clip
// time, once per pass, in the frame whose step crosses it, whatever the step size.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/core/log.h"

namespace {

using anim_test::HoldClip;
using engine::AnimationClip;
using engine::AnimationController;
using engine::AnimationGraph;

// One received event, with its time, so a test can compare when it arrived as well as how often.
struct Delivery {
  std::string function;
  double position;  // controller's normalized time when delivered
};

// Stores deliveries in arrival order, so tests can check order, count and time. Given no
// controller it records position 0, so such a recorder serves for counting alone.
class Recorder : public engine::Component, public engine::AnimationEventReceiver {
 public:
  explicit Recorder(const AnimationController* controller = nullptr) : controller(controller) {}
  void OnAnimationEvent(std::string_view function) override {
    deliveries.push_back({std::string(function), controller ? controller->CurrentNormalizedTime() : 0});
  }
  int Count(std::string_view function) const {
    int n = 0;
    for (const auto& d : deliveries) n += d.function == function;
    return n;
  }
  const AnimationController* controller;
  std::vector<Delivery> deliveries;
};

class Events : public anim_test::RigTest {
 protected:
  // A 1 s clip with a "Step" at 0.31 s and an "End" at exactly 1 s.
  AnimationController& Play(bool looping) {
    auto clip = HoldClip("walk", 0, 1, looping);
    clip->AddEvent(0.31f, "Step");
    clip->AddEvent(1.0f, "End");
    auto graph = std::make_shared<AnimationGraph>();
    graph->AddState("Walk", clip);
    auto& controller = AddController(graph);
    // The controller must exist first: the recorder reads its time during the callback. The
    // recorder pointer stays null in tests that do not call Play.
    recorder = &rig->AddComponent<Recorder>(&controller);
    return controller;
  }
  Recorder* recorder = nullptr;
};

class EventsByStep : public Events, public ::testing::WithParamInterface<float> {};

// For each frame step, run 3.2 s of a looping clip: "Step" is due at 0.31, 1.31, 2.31 and
// "End" at 1, 2, 3. Each must come once, in order, in the frame whose step crossed it.
TEST_P(EventsByStep, FireOncePerLoopInTheFrameThatCrossesThem) {
  const float dt = GetParam();
  Play(true);
  // Rounds up, so the run may pass 3.2 s: a step of 0.7 takes 5 frames and ends at 3.5. The due
  // count is therefore worked out from the real end time.
  const int frames = static_cast<int>(std::ceil(3.2 / dt));
  for (int i = 0; i < frames; ++i) Step(dt);
  const double end = recorder->controller->CurrentNormalizedTime();
  // The clip lasts 1 s, so normalized time equals seconds, and it keeps counting past 1 instead of
  // wrapping.
  ASSERT_NEAR(end, frames * static_cast<double>(dt), 1e-4);

  for (const auto& [name, at] : {std::pair<std::string, double>{"Step", 0.31}, {"End", 1.0}}) {
    std::vector<double> seen;
    for (const auto& d : recorder->deliveries)
      if (d.function == name) seen.push_back(d.position);
    // With an end of 3.5, "Step" gives floor(3.19) + 1 = 4 and "End" gives floor(2.5) + 1 = 3. The
    // 1e-9 keeps rounding from losing an instance that the run ends on.
    const int due = static_cast<int>(std::floor(end - at + 1e-9)) + 1;
    ASSERT_EQ(static_cast<int>(seen.size()), due) << name << " with step " << dt;
    for (int k = 0; k < due; ++k) {
      const double instance = k + at;
      // Delivered at the end of the frame whose (start, end] holds the instance.
      EXPECT_GE(seen[k] + 1e-6, instance) << name << " pass " << k;
      // Taking one step off the delivery time gives the frame's start, which must lie before the
      // instance. With a step of 0.7 the first "Step" arrives at 0.7, and 0 < 0.31.
      EXPECT_LT(seen[k] - dt, instance + 1e-6) << name << " pass " << k;
    }
  }
}

// The longest steps cross more than one pass in a frame. Names use whole milliseconds, since test
// names allow no decimal point: 1/60 gives Step16ms.
INSTANTIATE_TEST_SUITE_P(Steps, EventsByStep, ::testing::Values(1.0f / 60, 0.1f, 0.25f, 0.5f, 0.7f, 1.0f, 1.5f, 3.5f),
                         [](const auto& info) { return "Step" + std::to_string(static_cast<int>(info.param * 1000)) + "ms"; });

TEST_F(Events, SeveralPassesInOneStepFireInTimeOrder) {
  Play(true);
  // Crosses 0.31, 1, 1.31, 2 and 2.31 in one frame.
  Step(2.5f);
  std::vector<std::string> order;
  for (const auto& d : recorder->deliveries) order.push_back(d.function);
  EXPECT_EQ(order, (std::vector<std::string>{"Step", "End", "Step", "End", "Step"}));
}

TEST_F(Events, NonLoopingClipFiresItsEndEventOnceEvenWithAHugeStep) {
  Play(false);
  Step(5.0f);
  Step(1.0f / 60, 30);
  EXPECT_EQ(recorder->Count("Step"), 1);
  EXPECT_EQ(recorder->Count("End"), 1);
}

TEST_F(Events, FrameEndingExactlyOnTheEventFiresItThereAndNotAgain) {
  Play(false);
  // 0.25 has an exact binary form, so four steps sum to 1.0 without rounding and the event is met
  // on the frame's edge.
  Step(0.25f, 4);  // lands on 1.0 exactly
  ASSERT_EQ(recorder->Count("End"), 1);
  EXPECT_DOUBLE_EQ(recorder->deliveries.back().position, 1.0);
  // This run starts at 1.0, which the frame before it already covered as its closed end.
  Step(0.25f, 4);
  EXPECT_EQ(recorder->Count("End"), 1);
}

TEST_F(Events, StartEventFiresOnTheFirstFrameAndEachNewPass) {
  auto clip = HoldClip("c", 0, 1, true);
  // Time 0 is not inside (0, 0.25], so the first frame has to include its own start for this event
  // to fire.
  clip->AddEvent(0, "Begin");
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("C", clip);
  AddController(graph);
  auto& rec = rig->AddComponent<Recorder>();
  Step(0.25f);
  EXPECT_EQ(rec.Count("Begin"), 1);
  Step(0.25f, 2);
  EXPECT_EQ(rec.Count("Begin"), 1);
  Step(0.25f);  // 1.0: the second pass begins
  EXPECT_EQ(rec.Count("Begin"), 2);
}

TEST_F(Events, StandingStillFiresNothingMore) {
  auto& controller = Play(true);
  // Stops at 0.3, just short of the event; 5 s at speed 0 must not carry it over, and 0.02 more at
  // speed 1 does.
  Step(0.3f);
  controller.SetSpeed(0);
  Step(0.5f, 10);
  EXPECT_EQ(recorder->Count("Step"), 0);
  controller.SetSpeed(1);
  Step(0.02f);
  EXPECT_EQ(recorder->Count("Step"), 1);
}

TEST_F(Events, GoOnlyToActiveReceiversOnTheAnimatedObjectAndSurviveAThrow) {
  struct Thrower : engine::Component, engine::AnimationEventReceiver {
    void OnAnimationEvent(std::string_view) override { throw engine::EngineError("broken receiver"); }
  };
  engine::LogCapture log;
  // Added before Play adds its recorder, so the throw comes ahead of a receiver that must still be
  // called.
  rig->AddComponent<Thrower>();
  Play(false);
  auto& disabled = rig->AddComponent<Recorder>();
  disabled.SetEnabled(false);
  auto& onChild = body->AddComponent<Recorder>();
  Step(0.5f);
  EXPECT_EQ(recorder->Count("Step"), 1) << "a receiver after the throwing one still gets it";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "broken receiver"), 1);
  EXPECT_TRUE(disabled.deliveries.empty());
  EXPECT_TRUE(onChild.deliveries.empty());
}

TEST_F(Events, BlendFiresTheHeaviestMotionsEventsOnly) {
  auto walk = HoldClip("walk", 0, 1, true);
  walk->AddEvent(0.5f, "WalkStep");
  auto run = HoldClip("run", 0, 1, true);
  run->AddEvent(0.5f, "RunStep");
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddFloat("Blend");
  graph->AddBlendState("Move", "Blend", {{0, walk}, {1, run}});
  auto& controller = AddController(graph);
  auto& rec = rig->AddComponent<Recorder>();
  // 0.3 lies nearer to walk's 0, and 0.8 nearer to run's 1. Both clips have an event at 0.5 and
  // four frames make one full pass, so without the choice by weight both counts would be 2.
  controller.SetFloat("Blend", 0.3f);
  Step(0.25f, 4);
  controller.SetFloat("Blend", 0.8f);
  Step(0.25f, 4);
  EXPECT_EQ(rec.Count("WalkStep"), 1);
  EXPECT_EQ(rec.Count("RunStep"), 1);
}

TEST_F(Events, StateFadingOutStillReportsItsEvents) {
  auto a = HoldClip("a", 0, 1, true);
  a->AddEvent(0.5f, "A");
  auto b = HoldClip("b", 0, 1, true);
  b->AddEvent(0.25f, "B");
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("A", a);
  graph->AddState("B", b);
  auto& controller = AddController(graph);
  auto& rec = rig->AddComponent<Recorder>();
  Step(0.25f);
  controller.CrossFade("B", 1);
  Step(0.25f, 2);  // A passes 0.5 while fading out; B passes 0.25
  EXPECT_EQ(rec.Count("A"), 1);
  EXPECT_EQ(rec.Count("B"), 1);
}

// The popup: a template whose controller starts disabled; each copy is enabled, plays once
// and asks to be destroyed from its end event.
class Popup : public engine::Component, public engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(std::string_view function) override {
    if (function == "OnAnimationEnd") {
      ++ends;
      // The delay lets the object outlive its own callback, so the test can still read ends
      // afterwards.
      GetWorld().Destroy(Owner(), 0.5);
    }
  }
  int ends = 0;
};

TEST_F(Events, PopupCopyPlaysOnceAndIsDestroyedFromItsEndEvent) {
  auto rise = anim_test::RampClip("rise", 0, 2, 0.75f, false);
  rise->AddEvent(0.75f, "OnAnimationEnd");
  auto graph = std::make_shared<AnimationGraph>();
  graph->AddState("Rise", rise);
  engine::GameObject& templ = world.CreateTemplate("Popup");
  world.CreateObject("Body", &templ.GetTransform());
  templ.AddComponent<Popup>();
  templ.AddComponent<AnimationController>(graph).SetEnabled(false);

  engine::GameObject& copy = world.Instantiate(templ);
  // The handle turns false once the object is destroyed, so it is checked before the raw popup
  // pointer is read again.
  engine::Handle<engine::GameObject> handle(copy);
  Popup* popup = copy.GetComponent<Popup>();
  Step(0.5f, 2);
  EXPECT_EQ(popup->ends, 0) << "not started while its controller is disabled";
  copy.GetComponent<AnimationController>()->SetEnabled(true);
  Step(0.25f, 3);
  EXPECT_EQ(popup->ends, 1);
  Step(0.25f);
  ASSERT_TRUE(handle);
  EXPECT_EQ(popup->ends, 1);
  // Brings the time since the end event to 0.75 s, past the 0.5 s delay.
  Step(0.25f, 2);
  EXPECT_FALSE(handle) << "destroyed 0.5 s after the end event";
}

}  // namespace
