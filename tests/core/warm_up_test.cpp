// The warm-up: gathers the scene's work after its first frame, from systems and from every
// component (shown or not, templates too), makes it in budgeted slices, waits in busy frames,
// and drops what is left when the scene goes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"

namespace {

using engine::WarmUp;
using engine::World;

constexpr float kFrame = 1.0f / 60;

// Something made at first use, counting its makings (and those of several, in `total`).
struct Lazy {
  mutable int made = 0;
  int* total = nullptr;
  bool fails = false;
  void Make() const {
    if (fails) throw std::runtime_error("model without vertices");
    ++made;
    if (total) ++*total;
  }
};

// A component that gives its Lazy to the warm-up, keyed by the Lazy (shared ones once),
// and makes it only when not made already, as every warm-up maker must.
class Held : public engine::Component {
 public:
  std::shared_ptr<Lazy> lazy;
  static void Make(void*, engine::Component& holder) {
    const auto& lazy = static_cast<Held&>(holder).lazy;
    if (lazy && !lazy->made) lazy->Make();
  }
};
class LazyHolder : public Held {
 public:
  void OnWarmUp(WarmUp& warmUp) override {
    if (lazy) warmUp.Add(*this, lazy.get(), &Make);
  }
};

// A system that gives the work of plain holders it made itself.
class GivingSystem : public engine::WorldSystem {
 public:
  std::vector<Held*> holders;
  int total = 0;
  explicit GivingSystem(int count) {
    for (int i = 0; i < count; ++i) {
      holders.push_back(&World::Get().CreateObject("given").AddComponent<Held>());
      holders.back()->lazy = std::make_shared<Lazy>();
      holders.back()->lazy->total = &total;
      holders.back()->Owner().SetActive(false);
    }
  }
  void OnWarmUp(WarmUp& warmUp) override {
    for (Held* h : holders) warmUp.Add(*h, nullptr, &Held::Make);  // no key: each its own
  }
};

class WarmUpTest : public ::testing::Test {
 protected:
  WarmUpTest() : warmUp(world.AddSystem<WarmUp>()) { warmUp.SetBudget(1e9); }

  std::shared_ptr<Lazy> Holder(const char* name, std::shared_ptr<Lazy> lazy = std::make_shared<Lazy>()) {
    world.CreateObject(name).AddComponent<LazyHolder>().lazy = lazy;
    return lazy;
  }

  World world;
  WarmUp& warmUp;
};

TEST_F(WarmUpTest, WaitsForTheFirstFrameThenMakesWhatHiddenObjectsAndTemplatesHoldOnce) {
  const auto shown = Holder("shown");
  const auto hidden = Holder("hidden");
  world.FindObject("hidden")->SetActive(false);
  const auto shared = Holder("a");
  Holder("b", shared);
  const auto inTemplate = std::make_shared<Lazy>();
  world.CreateTemplate("template").AddComponent<LazyHolder>().lazy = inTemplate;
  world.CreateObject("empty").AddComponent<LazyHolder>();  // nothing to give

  world.Step(kFrame);  // the first frame: nothing else
  for (const auto& l : {shown, hidden, shared, inTemplate}) EXPECT_EQ(l->made, 0);
  EXPECT_FALSE(warmUp.Done());

  engine::LogCapture log;
  world.Step(kFrame);
  EXPECT_TRUE(warmUp.Done());
  for (const auto& l : {shown, hidden, shared, inTemplate}) EXPECT_EQ(l->made, 1);
  EXPECT_EQ(warmUp.Made(), 4u);  // the shared one once
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "warm-up: 4 made in 1 frames"), 1);

  // Done: later frames neither gather nor make anything again.
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  for (const auto& l : {shown, hidden, shared, inTemplate}) EXPECT_EQ(l->made, 1);
  EXPECT_EQ(warmUp.Made(), 4u);
  EXPECT_EQ(warmUp.Slices(), 1u);
}

TEST_F(WarmUpTest, TheBudgetSlicesTheWorkOverFrames) {
  auto& system = world.AddSystem<GivingSystem>(5);
  warmUp.SetBudget(1e9, 2);
  world.Step(kFrame);
  for (int made : {2, 4, 5, 5}) {
    world.Step(kFrame);
    EXPECT_EQ(system.total, made);
  }
  EXPECT_TRUE(warmUp.Done());
  EXPECT_EQ(warmUp.Slices(), 3u);

  // A budget already spent still makes one a frame: the work always ends.
  World other;
  auto& slow = other.AddSystem<WarmUp>();
  slow.SetBudget(0);
  auto& giving = other.AddSystem<GivingSystem>(3);
  for (int i = 0; i < 4; ++i) other.Step(kFrame);
  EXPECT_EQ(giving.total, 3);
  EXPECT_EQ(slow.Slices(), 3u);
}

TEST_F(WarmUpTest, AFrameHeldForInputMakesNothingAndTheNextQuietOneGoesOn) {
  auto& system = world.AddSystem<GivingSystem>(2);
  warmUp.SetBudget(1e9, 1);
  world.Step(kFrame);
  warmUp.Hold();
  world.Step(kFrame);
  EXPECT_EQ(system.total, 0);
  EXPECT_EQ(warmUp.Pending(), 2u);  // gathered all the same
  world.Step(kFrame);
  EXPECT_EQ(system.total, 1);
  warmUp.Hold();
  world.Step(kFrame);
  EXPECT_EQ(system.total, 1);
  world.Step(kFrame);
  EXPECT_EQ(system.total, 2);
}

TEST_F(WarmUpTest, ASceneChangeDropsWhatIsLeftAndTheNewSceneIsWarmedAfterItsFirstFrame) {
  std::shared_ptr<Lazy> first, left, second;
  world.RegisterScene(0, [&](World&) {
    first = Holder("old");
    left = Holder("old2");
  });
  world.RegisterScene(1, [&](World&) { second = Holder("new"); });
  warmUp.SetBudget(1e9, 1);
  world.LoadSceneNow(0);
  world.Step(kFrame);
  world.LoadScene(1);  // at the end of the frame that makes the first
  world.Step(kFrame);
  EXPECT_EQ(first->made, 1);
  EXPECT_EQ(left->made, 0);
  EXPECT_EQ(warmUp.Pending(), 0u);  // dropped, not made
  world.Step(kFrame);  // the new scene's first frame
  EXPECT_EQ(second->made, 0);
  world.Step(kFrame);
  EXPECT_EQ(second->made, 1);
  EXPECT_EQ(left->made, 0);
}

TEST_F(WarmUpTest, WhatIsGoneBeforeItsTurnIsSkippedAndTheWorldsEndDropsTheRest) {
  warmUp.SetBudget(1e9, 1);
  int makings = 0;
  const auto kept = Holder("kept");
  kept->total = &makings;
  auto& going = world.CreateObject("going").AddComponent<LazyHolder>();
  going.lazy = std::make_shared<Lazy>();
  going.lazy->total = &makings;
  world.Step(kFrame);
  world.Step(kFrame);  // gathers both, makes the first
  EXPECT_EQ(makings, 1);
  world.Destroy(going.Owner());  // at the end of the next frame, which is held: before its turn
  warmUp.Hold();
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(makings, 1);
  EXPECT_TRUE(warmUp.Done());

  // A world that ends with work pending never does it.
  const auto pending = std::make_shared<Lazy>();
  {
    World other;
    auto& w = other.AddSystem<WarmUp>();
    w.SetBudget(1e9, 1);
    auto& first = other.CreateObject("first").AddComponent<LazyHolder>();
    first.lazy = std::make_shared<Lazy>();
    other.CreateObject("second").AddComponent<LazyHolder>().lazy = pending;
    other.Step(kFrame);
    other.Step(kFrame);
    EXPECT_EQ(first.lazy->made, 1);
    EXPECT_EQ(w.Pending(), 1u);
  }
  EXPECT_EQ(pending->made, 0);
}

TEST_F(WarmUpTest, AFailureIsLoggedOnceAndTheRestIsMadeInTheNextFrame) {
  engine::LogCapture log;
  const auto bad = Holder("bad");
  bad->fails = true;
  const auto good = Holder("good");
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "model without vertices"), 1);
  world.Step(kFrame);
  EXPECT_EQ(good->made, 1);
  EXPECT_TRUE(warmUp.Done());
  world.Step(kFrame);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // not tried again
}

}  // namespace
