// The frame's per-component passes (physics ticks, ticks, late ticks) visit only components
// whose type has such a hook, and first-frame calls start a waiting component as soon as it
// is enabled, however many idle frames passed before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "trace_component.h"

using engine::World;
using testing_support::Trace;
using testing_support::TraceComponent;
using Strings = std::vector<std::string>;

namespace {

void Record(const std::string& label, const char* hook) { Trace().push_back(label + ":" + hook); }

// Hooks overridden at different places of the class tree.
struct Labelled : engine::Component {
  explicit Labelled(std::string l) : label(std::move(l)) {}
  Labelled(const Labelled&) = default;
  std::string label;
  void OnFirstFrame() override { Record(label, "first"); }
};
struct LateOnly : Labelled {
  using Labelled::Labelled;
  void OnLateTick() override { Record(label, "late"); }
};
struct PhysicsOnly : Labelled {
  using Labelled::Labelled;
  void OnPhysicsTick() override { Record(label, "physics"); }
};
struct TickingBase : Labelled {
  using Labelled::Labelled;
  void OnTick() override { Record(label, "tick"); }
};
// Inherits its OnTick from TickingBase without redeclaring it.
struct InheritsTick : TickingBase {
  using TickingBase::TickingBase;
};
// No per-frame hook at all (only the first-frame call).
struct Quiet : Labelled {
  using Labelled::Labelled;
};

class FramePasses : public ::testing::Test {
 protected:
  void SetUp() override { Trace().clear(); }
  // One frame holding exactly one physics step.
  void Frame() { world.Step(engine::Time::FixedDeltaTime()); }
  World world;
};

TEST_F(FramePasses, EachHookReachesTheComponentsThatHaveItInCreationOrder) {
  auto& all = world.CreateObject("all").AddComponent<TraceComponent>("all");
  all.tickPhysics = true;
  world.CreateObject("quiet").AddComponent<Quiet>("quiet");
  world.CreateObject("late").AddComponent<LateOnly>("late");
  world.CreateObject("inherits").AddComponent<InheritsTick>("inherits");
  world.CreateObject("physics").AddComponent<PhysicsOnly>("physics");
  Frame();  // first frames (before which no tick runs)
  Trace().clear();
  Frame();
  EXPECT_EQ(Trace(), (Strings{"all:physics", "physics:physics", "all:tick", "inherits:tick", "all:late", "late:late"}));

  // Destroying one keeps the others in their order; copies of a template made now join at the
  // end, hooks and all.
  world.Destroy(all.Owner());
  auto& lateTemplate = world.CreateTemplate("late template");
  lateTemplate.AddComponent<LateOnly>("late copy");
  lateTemplate.AddComponent<InheritsTick>("inherits copy");
  Frame();
  world.Instantiate(lateTemplate);
  Frame();  // the copy's first frame
  Trace().clear();
  Frame();
  EXPECT_EQ(Trace(), (Strings{"physics:physics", "inherits:tick", "inherits copy:tick", "late:late", "late copy:late"}));
}

TEST_F(FramePasses, AComponentWaitingForItsFirstFrameStartsOnceEnabled) {
  struct Enabler : engine::Component {
    engine::Handle<TraceComponent> target;
    bool fromFirstFrame = false;  // enables in its first frame, else in its first tick
    void OnFirstFrame() override {
      if (fromFirstFrame) Enable();
    }
    void OnTick() override {
      if (!fromFirstFrame) Enable();
    }
    void Enable() {
      if (TraceComponent* t = target.Get(); t && !t->Enabled()) {
        Record("enabler", "enables w");
        t->SetEnabled(true);
      }
    }
  };
  struct Case {
    const char* name;
    bool fromFirstFrame;
    // "w" is created (disabled) before the ten idle frames, so it waits through them; else it
    // is created with the enabler, after it.
    bool waitsFromTheStart;
    Strings frameOfEnabling;
    Strings nextFrame;
  };
  const Case cases[] = {
      // Enabled by a component met earlier in the same first-frame pass: it starts in that pass.
      {"by a first frame before it", true, false,
       {"w:create", "enabler:enables w", "w:enable", "w:first", "w:tick", "w:late"}, {"w:tick", "w:late"}},
      // The pass had already passed it by: it starts in the next frame's pass.
      {"by a first frame after it", true, true, {"enabler:enables w", "w:enable"}, {"w:first", "w:tick", "w:late"}},
      // Enabled after the pass: the next frame.
      {"by a tick", false, true, {"enabler:enables w", "w:enable"}, {"w:first", "w:tick", "w:late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Trace().clear();
    engine::GameObject& waitingObject = w.CreateObject("w");
    engine::GameObject& enablerObject = w.CreateObject("enabler");
    enablerObject.SetActive(false);
    if (!c.waitsFromTheStart) waitingObject.SetActive(false);
    auto& waiting = waitingObject.AddComponent<TraceComponent>("w");
    waiting.SetEnabled(false);
    auto& enabler = enablerObject.AddComponent<Enabler>();
    enabler.fromFirstFrame = c.fromFirstFrame;
    enabler.target = waiting;
    Trace().clear();
    for (int i = 0; i < 10; ++i) w.Step(0.016f);
    EXPECT_EQ(Trace(), Strings{});
    // Between frames: the enabler (then "w", when it is not there yet) are created; their
    // first frames are due in the next frame's pass.
    enablerObject.SetActive(true);
    waitingObject.SetActive(true);
    w.Step(0.016f);
    EXPECT_EQ(Trace(), c.frameOfEnabling);
    Trace().clear();
    w.Step(0.016f);
    EXPECT_EQ(Trace(), c.nextFrame);
  }
}

}  // namespace
