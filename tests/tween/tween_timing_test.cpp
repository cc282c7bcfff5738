// When tweens move: delays, zero durations, loops (restart, yoyo, endless), large frames that
// cross several loops, completion once per tween, and scaled versus real time.
#include <string>
#include <vector>

#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

TEST_F(TweenTest, DelayHoldsTheTweenBack) {
  Transform& t = NewTransform();
  TweenHandle h = TweenLocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.375f);
  EXPECT_EQ(t.LocalPosition().x, 0);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_TRUE(IsTweening(t));  // waiting counts as tweening
  Run(0.125f);
  EXPECT_TRUE(h.IsPlaying());
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.5f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextAdvance) {
  Transform& t = NewTransform();
  std::vector<std::string> events;
  TweenLocalMoveY(t, 3, 0)
      .OnUpdate([&] { events.push_back("update " + std::to_string(t.LocalPosition().y)); })
      .OnComplete([&] { events.push_back("complete"); });
  EXPECT_EQ(t.LocalPosition().y, 0);  // nothing happens inside the call
  Frames(1);
  EXPECT_EQ(t.LocalPosition().y, 3);
  Frames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"update 3.000000", "complete"}));
}

TEST_F(TweenTest, ZeroDurationAfterADelay) {
  Transform& t = NewTransform();
  TweenLocalMoveY(t, 3, 0).SetDelay(0.25f);
  Frames(1);
  EXPECT_EQ(t.LocalPosition().y, 0);
  Frames(1);
  EXPECT_EQ(t.LocalPosition().y, 3);
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float at;        // seconds after the start (1-second loops, linear, 0 -> 10)
  float expected;  // value then
};

const LoopCase kLoopCases[] = {
    {"RestartSecondLoop", 3, LoopType::Restart, 1.25f, 2.5f},
    {"RestartEndsAtEnd", 3, LoopType::Restart, 3.0f, 10},
    {"YoyoGoesBack", 2, LoopType::Yoyo, 1.25f, 7.5f},
    {"YoyoEvenEndsAtStart", 2, LoopType::Yoyo, 2.0f, 0},
    {"YoyoOddEndsAtEnd", 3, LoopType::Yoyo, 3.0f, 10},
    {"EndlessRestart", -1, LoopType::Restart, 7.25f, 2.5f},
    {"EndlessYoyo", -1, LoopType::Yoyo, 7.25f, 7.5f},
    {"ZeroCountPlaysOnce", 0, LoopType::Restart, 1.0f, 10},
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValueAtTime) {
  const LoopCase& c = GetParam();
  Transform& t = NewTransform();
  TweenLocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
  Run(c.at);
  EXPECT_NEAR(t.LocalPosition().x, c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoops, ::testing::ValuesIn(kLoopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, YoyoPlaysTheEasingBackwards) {
  Transform& t = NewTransform();
  TweenLocalMoveX(t, 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Run(1.25f);  // a quarter into the way back: the mirror of t = 0.75 going out
  EXPECT_NEAR(t.LocalPosition().x, 0.5625f, 1e-5f);
}

TEST_F(TweenTest, CompletionRunsOnceAfterTheLastLoop) {
  Transform& t = NewTransform();
  int completes = 0, kills = 0, updates = 0;
  float valueAtComplete = -1;
  TweenHandle h = TweenScale(t, 2.0f, 0.5f)
                      .SetLoops(4, LoopType::Yoyo)
                      .OnUpdate([&] { ++updates; })
                      .OnComplete([&] {
                        ++completes;
                        valueAtComplete = t.LocalScale().x;
                      })
                      .OnKill([&] { ++kills; });
  Run(1.5f);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(h.CompletedLoops(), 3);
  Run(1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(valueAtComplete, 1.0f);  // an even yoyo count ends where it began
  EXPECT_EQ(updates, 16);            // one per frame, the last one with the final value
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  Transform& t = NewTransform();
  bool completed = false;
  TweenHandle h = TweenLocalMoveY(t, 1, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  Run(20);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(h.CompletedLoops(), 80);
}

TEST_F(TweenTest, EndlessLoopsOfNoLengthShowOneLoopEndPerFrame) {
  Transform& t = NewTransform();
  TweenHandle h = TweenLocalMoveY(t, 1, 0).SetLoops(-1, LoopType::Yoyo);
  Frames(1);
  EXPECT_EQ(t.LocalPosition().y, 1);
  Frames(1);
  EXPECT_EQ(t.LocalPosition().y, 0);
  EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, OneLongFrameCrossesSeveralLoops) {
  Transform& t = NewTransform();
  int completes = 0;
  TweenLocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(5).OnComplete([&] { ++completes; });
  world.Step(2.25f);
  EXPECT_NEAR(t.LocalPosition().x, 2.5f, 1e-4f);
  world.Step(100);
  EXPECT_EQ(t.LocalPosition().x, 10);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleRealTimeOnesDoNot) {
  Transform& scaled = NewTransform("scaled");
  Transform& real = NewTransform("real");
  TweenLocalMoveX(scaled, 1, 1).SetEase(Ease::Linear);
  TweenLocalMoveX(real, 1, 1).SetEase(Ease::Linear).SetRealTime();
  Time::SetTimeScale(0);
  Run(0.5f);
  EXPECT_EQ(scaled.LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(real.LocalPosition().x, 0.5f);
  Time::SetTimeScale(0.5f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(scaled.LocalPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(real.LocalPosition().x, 1);
}

TEST_F(TweenTest, LaterTweenOnTheSameValueWins) {
  // Started afresh every step without stopping the old ones (an item trailing the finger):
  // every advance ends with the newest tween's value. The newer one reads its start value
  // after the older one has stepped, in the same advance.
  Transform& t = NewTransform();
  TweenLocalMoveX(t, 10, 1).SetEase(Ease::Linear);
  TweenLocalMoveX(t, -10, 1).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.25f + (-10 - 1.25f) * 0.125f);
  Frames(1);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.25f + (-10 - 1.25f) * 0.25f);
}

TEST_F(TweenTest, AdvancesInTheAnimateStepAfterTicks) {
  // A tween started in a frame tick moves in that same frame (step 5 follows step 3).
  struct Starter : Component {
    void OnTick() override {
      if (!started) TweenLocalMoveX(GetTransform(), 1, 1).SetEase(Ease::Linear);
      started = true;
    }
    bool started = false;
  };
  GameObject& o = world.CreateObject("o");
  o.AddComponent<Starter>();
  Frames(1);  // first-frame call and first tick
  EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 0.125f);
}

}  // namespace
}  // namespace engine::test
