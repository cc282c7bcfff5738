// Delayed calls: after scaled or real seconds (real ones run under a time scale of 0), once,
// killable by handle; the haptics' spaced pulses as a small case.
#include <vector>

#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

TEST_F(TweenTest, ScaledDelayedCallRunsOnceAfterItsTime) {
  int calls = 0;
  TweenHandle h = DelayedCall(0.5f, [&] { ++calls; });
  Run(0.375f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(h.IsActive());
  Run(0.125f);
  EXPECT_EQ(calls, 1);
  Run(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RealTimeCallsRunWhileTimeIsStopped) {
  Time::SetTimeScale(0);
  bool real = false, scaled = false;
  DelayedCall(0.25f, [&] { real = true; }, true);
  DelayedCall(0.25f, [&] { scaled = true; });
  Run(0.25f);
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
  Run(10);
  EXPECT_FALSE(scaled);
  Time::SetTimeScale(1);
  Run(0.25f);
  EXPECT_TRUE(scaled);
}

TEST_F(TweenTest, RealTimeCallsAreNotStretchedBySlowMotion) {
  Time::SetTimeScale(0.25f);
  bool real = false;
  DelayedCall(0.5f, [&] { real = true; }, true);
  Run(0.5f);
  EXPECT_TRUE(real);
}

TEST_F(TweenTest, KilledDelayedCallNeverRuns) {
  bool called = false;
  TweenHandle h = DelayedCall(0.25f, [&] { called = true; });
  Frames(1);
  h.Kill();
  Run(1);
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, SpacedCallsRunInOrderStartingAtOnce) {
  // i * 0.25 s for i = 0..3, in real time: the first on the next frame.
  std::vector<int> order;
  std::vector<float> when;
  for (int i = 0; i < 4; ++i)
    DelayedCall(i * 0.25f, [&, i] {
      order.push_back(i);
      when.push_back(static_cast<float>(Time::UnscaledElapsed()));
    }, true);
  Time::SetTimeScale(0.5f);
  Run(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(when, (std::vector<float>{0.125f, 0.25f, 0.5f, 0.75f}));
}

}  // namespace
}  // namespace engine::test
