/*
 * Tests the event type's handler list and the random number source. Each event test raises its own
 * local event, while the Random functions share one static generator, so each Random test seeds it
 * first and does not depend on draws made earlier.
 */
#include <gtest/gtest.h>

#include <set>

#include <glm/geometric.hpp>

#include "engine/core/event.h"
#include "engine/core/random.h"

namespace {

TEST(Event, HandlersRunInSubscriptionOrderAndCanBeRemoved) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event(1);
  EXPECT_TRUE(event.Unsubscribe(a));
  // A handle works once: removing it again reports false and leaves the other handler in place.
  EXPECT_FALSE(event.Unsubscribe(a));
  event(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, SubscribingDuringARaiseTakesEffectOnTheNextRaise) {
  engine::Event<> event;
  int late = 0;
  event.Subscribe([&] { event.Subscribe([&] { ++late; }); });
  event();
  EXPECT_EQ(late, 0);
  event();
  EXPECT_EQ(late, 1);
  // Each raise of the first handler adds one more: one handler becomes two, then three, and the
  // third has not run yet.
  EXPECT_EQ(event.HandlerCount(), 3u);
}

TEST(Random, SeedingMakesDrawsReproducible) {
  engine::Random::Seed(42);
  std::vector<float> first;
  for (int i = 0; i < 8; ++i) first.push_back(engine::Random::Value());
  engine::Random::Seed(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(engine::Random::Value(), first[i]);
  engine::Random::Seed(43);
  EXPECT_NE(engine::Random::Value(), first[0]);
}

TEST(Random, RangesStayInBoundsAndCoverThem) {
  engine::Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, so only -2 to 2 can appear, the five values
    // counted below; the float range may return its upper bound.
    int v = engine::Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = engine::Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
    float u = engine::Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty integer range gives back its bound.
  EXPECT_EQ(engine::Random::Range(4, 4), 4);
  EXPECT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0f);
}

}  // namespace
