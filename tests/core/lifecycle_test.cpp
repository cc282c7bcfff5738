/*
 * Pins down the order in which a World calls its hooks: components and a recording system append
 * to one shared trace, which the tests compare as a whole. Creation and enabling run inside the
 * call that adds or activates something, while first frames, physics, ticks and late ticks run
 * inside World::Step. Destruction and scene changes requested with LoadScene wait for the end of a
 * step. Tests often clear the trace after their setup, so that it holds just the step under study.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "trace_component.h"

using engine::World;
using testing_support::Trace;
using testing_support::TraceComponent;
using Strings = std::vector<std::string>;

namespace {

// Writes to the same trace as the components, so one list shows how system calls fall between
// component hooks.
class RecordingSystem : public engine::WorldSystem {
 public:
  void OnInput() override { Trace().push_back("sys:input"); }
  void OnPhysicsStep() override { Trace().push_back("sys:physics"); }
  void OnAnimate() override { Trace().push_back("sys:animate"); }
  void OnRender() override { Trace().push_back("sys:render"); }
};

class Lifecycle : public ::testing::Test {
 protected:
  // The trace outlives a single test, so entries of an earlier one would otherwise show up in this
  // one's comparisons.
  void SetUp() override { Trace().clear(); }
  World world;
};

TEST_F(Lifecycle, SceneLoadRunsEveryCreationBeforeAnyFirstFrame) {
  world.RegisterScene(0, [](World& w) {
    w.CreateObject("a").AddComponent<TraceComponent>("a");
    w.CreateObject("b").AddComponent<TraceComponent>("b");
    // Nothing of the scene runs while it is being built.
    EXPECT_TRUE(Trace().empty());
  });
  world.LoadSceneNow(0);
  // Hooks run once the builder has returned, object by object: "a" is created and enabled before
  // "b" is created.
  EXPECT_EQ(Trace(), (Strings{"a:create", "a:enable", "b:create", "b:enable"}));
  Trace().clear();
  world.Step(1.0f / 60);
  // A frame goes pass by pass across the components, not component by component.
  EXPECT_EQ(Trace(), (Strings{"a:first", "b:first", "a:tick", "b:tick", "a:late", "b:late"}));
}

TEST_F(Lifecycle, FrameOrderFollowsTheDocumentedSteps) {
  world.AddSystem<RecordingSystem>();
  auto& c = world.CreateObject("a").AddComponent<TraceComponent>("a");
  c.tickPhysics = true;
  // The lambda takes the component as an argument and captures nothing. Parameters are copied into
  // the coroutine's frame, whereas captures would stay in the temporary lambda, which is gone once
  // this statement ends.
  c.StartRoutine("r", [](TraceComponent*) -> engine::Routine {
    for (;;) {
      co_await engine::Wait::Frame();
      Trace().push_back("routine:frame");
    }
  }(&c));
  world.Step(0.02f);  // first frame: no physics tick before the first-frame call
  Trace().clear();
  world.Step(0.02f);
  EXPECT_EQ(Trace(), (Strings{"sys:input", "a:physics", "sys:physics", "a:tick", "routine:frame", "sys:animate",
                              "a:late", "sys:render"}));
}

TEST_F(Lifecycle, AddingAtRunTimeCreatesInsideTheAdd) {
  auto& object = world.CreateObject("a");
  object.AddComponent<TraceComponent>("a");
  EXPECT_EQ(Trace(), (Strings{"a:create", "a:enable"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowAccumulatedTimeWithACap) {
  struct Case {
    float delta;
    int frames;
    int expectedSteps;
  };
  // With physics steps of 0.02 s, one frame of 0.05 gives 2 steps and keeps 0.01; a second brings
  // the total to 0.10 and 5 steps. Three frames of 0.01 give 1. A frame of 1.0 would hold 50 but
  // is cut off at 8.
  for (Case c : {Case{0.02f, 1, 1}, Case{0.05f, 1, 2}, Case{0.05f, 2, 5}, Case{0.01f, 3, 1}, Case{1.0f, 1, 8}}) {
    World w;
    auto& t = w.CreateObject("a").AddComponent<TraceComponent>("a");
    t.tickPhysics = true;
    // A frame of zero length gets the first-frame call over without adding time to the physics
    // accumulator.
    w.Step(0);  // first-frame call
    Trace().clear();
    for (int i = 0; i < c.frames; ++i) w.Step(c.delta);
    int steps = static_cast<int>(std::count(Trace().begin(), Trace().end(), "a:physics"));
    EXPECT_EQ(steps, c.expectedSteps) << "delta " << c.delta << " x" << c.frames;
  }
}

TEST_F(Lifecycle, TimeScaleStretchesScaledTimeOnly) {
  engine::Time::SetTimeScale(0.5f);
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.1f);
  // Compared with a tolerance because the float 0.1f is not exactly 0.1.
  EXPECT_NEAR(engine::Time::Elapsed(), 0.05, 1e-6);
  EXPECT_NEAR(engine::Time::UnscaledElapsed(), 0.1, 1e-6);
  EXPECT_EQ(engine::Time::FrameCount(), 1);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivation) {
  auto& parent = world.CreateObject("parent");
  parent.SetActive(false);
  // The child's own flag is on, but its parent is inactive, so the component added below gets no
  // hooks yet.
  auto& child = world.CreateObject("child", &parent.GetTransform());
  child.AddComponent<TraceComponent>("c");
  EXPECT_TRUE(Trace().empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(Trace(), (Strings{"c:create", "c:enable"}));
  Trace().clear();
  // Creation happens once: from here on, switching activity brings only disable and enable.
  parent.SetActive(false);
  EXPECT_EQ(Trace(), (Strings{"c:disable"}));
  Trace().clear();
  // Deactivating the child of an inactive parent changes no effective activity.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_TRUE(Trace().empty());
  child.SetActive(true);
  EXPECT_EQ(Trace(), (Strings{"c:enable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsTicksAndFirstFrameUntilEnabled) {
  auto& c = world.CreateObject("a").AddComponent<TraceComponent>("a");
  c.SetEnabled(false);
  Trace().clear();
  world.Step(0.016f);
  EXPECT_TRUE(Trace().empty());
  c.SetEnabled(true);
  world.Step(0.016f);
  // The disabled step did not use up the first frame; it is still owed and comes before the first
  // tick.
  EXPECT_EQ(Trace(), (Strings{"a:enable", "a:first", "a:tick", "a:late"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent.GetTransform());
  parent.AddComponent<TraceComponent>("p");
  child.AddComponent<TraceComponent>("c");
  engine::Handle<engine::GameObject> parentHandle(parent), childHandle(child);
  world.Step(0.016f);
  Trace().clear();
  world.Destroy(parent);
  EXPECT_TRUE(parentHandle);  // still there until the frame ends
  world.Step(0.016f);
  // The doomed objects still get a full frame. Then both are disabled before either is destroyed,
  // parent ahead of child.
  EXPECT_EQ(Trace(), (Strings{"p:tick", "c:tick", "p:late", "c:late", "p:disable", "c:disable", "p:destroy",
                              "c:destroy"}));
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyAfterADelayUsesScaledTime) {
  auto& object = world.CreateObject("a");
  engine::Handle<engine::GameObject> handle(object);
  world.Destroy(object, 0.1);
  // Five frames make 0.08 s, short of the 0.1 s delay. Six make 0.096, and the seventh passes it
  // with 0.112.
  for (int i = 0; i < 5; ++i) world.Step(0.016f);
  EXPECT_TRUE(handle);
  for (int i = 0; i < 2; ++i) world.Step(0.016f);
  EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  auto& object = world.CreateObject("a");
  auto& c = object.AddComponent<TraceComponent>("a");
  engine::Handle<TraceComponent> handle(c);
  world.Destroy(c);
  world.Step(0.016f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(object.GetComponent<TraceComponent>(), nullptr);
  EXPECT_EQ(Trace().back(), "a:destroy");
}

TEST_F(Lifecycle, SceneReloadHappensAtEndOfFrameAndKeepsPersistentObjects) {
  int builds = 0;
  world.RegisterScene(0, [&](World& w) {
    ++builds;
    // The build number goes into the label, so the trace tells the first build's component (s1)
    // from the reloaded one (s2).
    w.CreateObject("scene").AddComponent<TraceComponent>("s" + std::to_string(builds));
  });
  world.LoadSceneNow(0);
  auto& keeper = world.CreateObject("keeper");
  world.KeepAcrossLoads(keeper);
  engine::Handle<engine::GameObject> keeperHandle(keeper);
  engine::Handle<engine::GameObject> sceneHandle(world.FindObject("scene"));
  world.Step(0.016f);
  Trace().clear();
  world.LoadScene(0);
  EXPECT_TRUE(sceneHandle);
  world.Step(0.016f);
  EXPECT_FALSE(sceneHandle);
  EXPECT_TRUE(keeperHandle);
  EXPECT_EQ(builds, 2);
  // The old scene finishes its frame and is torn down before the new one is built. There is no
  // s2:first, since first frames belong to the next step.
  EXPECT_EQ(Trace(), (Strings{"s1:tick", "s1:late", "s1:disable", "s1:destroy", "s2:create", "s2:enable"}));
  ASSERT_NE(world.FindObject("scene"), nullptr);
}

TEST_F(Lifecycle, FindComponentReturnsFirstActiveInCreationOrder) {
  auto& a = world.CreateObject("a");
  a.AddComponent<TraceComponent>("a");
  auto& b = world.CreateObject("b");
  auto& cb = b.AddComponent<TraceComponent>("b");
  // "a" was created first and would be found first; once inactive it is passed over in favour of
  // "b".
  a.SetActive(false);
  EXPECT_EQ(world.FindComponent<TraceComponent>(), &cb);
  auto& tmpl = world.CreateTemplate("template");
  tmpl.AddComponent<TraceComponent>("t");
  b.SetActive(false);
  EXPECT_EQ(world.FindComponent<TraceComponent>(), nullptr);  // templates are not scene objects
}

}  // namespace
