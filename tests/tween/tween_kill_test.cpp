// Ending tweens early: by target with and without completing (yoyo ends where the last loop
// ends), by handle, and querying what a target has running; the label pulse of the HUD as a
// small scene.
#include <string>
#include <vector>

#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

struct Recorder {
  std::vector<std::string> events;
  TweenHandle Attach(TweenHandle h, const std::string& name) {
    return h.OnComplete([this, name] { events.push_back(name + " complete"); })
        .OnKill([this, name] { events.push_back(name + " kill"); });
  }
};

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueWhereItIs) {
  Transform& t = NewTransform();
  Recorder r;
  r.Attach(TweenLocalMoveX(t, 10, 1).SetEase(Ease::Linear), "move");
  Run(0.5f);
  EXPECT_EQ(KillTweens(t), 1);
  Run(1);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 5);
  EXPECT_EQ(r.events, (std::vector<std::string>{"move kill"}));
  EXPECT_FALSE(IsTweening(t));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
  Transform& t = NewTransform();
  Recorder r;
  float seenByUpdate = 0;
  r.Attach(TweenLocalMoveX(t, 10, 1).OnUpdate([&] { seenByUpdate = t.LocalPosition().x; }), "move");
  Run(0.25f);
  EXPECT_EQ(KillTweens(t, true), 1);
  EXPECT_EQ(t.LocalPosition().x, 10);
  EXPECT_EQ(seenByUpdate, 10);
  Run(1);
  EXPECT_EQ(r.events, (std::vector<std::string>{"move complete", "move kill"}));
}

struct EndCase {
  const char* name;
  int loops;
  LoopType type;
  float killAt;
  float expected;  // 0 -> 10, 1-second loops
};

const EndCase kEndCases[] = {
    {"Once", 1, LoopType::Restart, 0.5f, 10},
    {"RestartTwice", 2, LoopType::Restart, 0.5f, 10},
    {"YoyoTwiceEndsAtStart", 2, LoopType::Yoyo, 0.5f, 0},
    {"YoyoThriceEndsAtEnd", 3, LoopType::Yoyo, 1.5f, 10},
    {"EndlessYoyoGoingBackEndsAtStart", -1, LoopType::Yoyo, 3.5f, 0},
    {"EndlessYoyoGoingOutEndsAtEnd", -1, LoopType::Yoyo, 4.5f, 10},
    {"InTheDelay", 1, LoopType::Restart, -0.25f, 10},
};

class TweenCompleteEnds : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenCompleteEnds, CompleteLandsWhereTheLastLoopEnds) {
  const EndCase& c = GetParam();
  Transform& t = NewTransform();
  t.SetLocalPosition({0, 0, 0});
  TweenLocalMoveX(t, 10, 1).SetLoops(c.loops, c.type).SetDelay(c.killAt < 0 ? 1.0f : 0.0f);
  Run(c.killAt < 0 ? 1 + c.killAt : c.killAt);
  KillTweens(t.Owner(), true);
  EXPECT_NEAR(t.LocalPosition().x, c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Ends, TweenCompleteEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, KillByHandleEndsOnlyThatTween) {
  Transform& t = NewTransform();
  TweenHandle x = TweenLocalMoveX(t, 10, 1);
  TweenHandle s = TweenScale(t, 2.0f, 1);
  x.Kill();
  EXPECT_FALSE(x.IsActive());
  EXPECT_TRUE(s.IsActive());
  EXPECT_EQ(CountTweens(t), 1);
  x.Kill(true);  // already ended: nothing happens
  Run(1);
  EXPECT_EQ(t.LocalPosition().x, 0);
  EXPECT_EQ(t.LocalScale(), glm::vec3(2));
}

// A component with a value tweened through callbacks, beside the transform's own tweens.
struct Fader : Component {
  float alpha = 1;
};

TEST_F(TweenTest, KillByObjectCoversItsTransformAndComponents) {
  GameObject& o = world.CreateObject("label");
  Fader& f = o.AddComponent<Fader>();
  Transform& other = NewTransform("other");
  TweenScale(o.GetTransform(), 2.0f, 1);
  TweenValue(f, f.alpha, 0.0f, 1);
  TweenScale(other, 2.0f, 1);
  EXPECT_EQ(CountTweens(o), 2);
  EXPECT_EQ(CountTweens(o.GetTransform()), 1);  // a component matches only itself
  EXPECT_EQ(CountTweens(f), 1);
  EXPECT_EQ(KillTweens(o.GetTransform()), 1);
  EXPECT_TRUE(IsTweening(f));
  EXPECT_EQ(KillTweens(o), 1);
  EXPECT_FALSE(IsTweening(o));
  EXPECT_TRUE(IsTweening(other));
  EXPECT_TRUE(IsTweening(Handle<Transform>(other)));
}

TEST_F(TweenTest, KillAllEndsTweensAndDelayedCalls) {
  Transform& t = NewTransform();
  Recorder r;
  r.Attach(TweenLocalMoveX(t, 10, 1).SetLoops(2, LoopType::Yoyo), "move");
  r.Attach(DelayedCall(5, [] {}), "call");
  Frames(1);
  EXPECT_EQ(Tweens::Get().KillAll(true), 2);
  EXPECT_EQ(t.LocalPosition().x, 0);
  EXPECT_EQ(r.events, (std::vector<std::string>{"move complete", "move kill", "call complete", "call kill"}));
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, QueryingATargetWithoutTweens) {
  Transform& t = NewTransform();
  EXPECT_FALSE(IsTweening(t));
  EXPECT_EQ(KillTweens(t, true), 0);
  EXPECT_FALSE(IsTweening(Handle<Transform>()));
  EXPECT_EQ(KillTweens(Handle<Transform>()), 0);
}

// The HUD's label pulse: stop the label's tweens without completing, reset the scale, grow to
// 1.2 in 0.2 s with sine-out and come back (two yoyo loops). Two coins 0.1 s apart cut the
// first pulse short; the label is back at 1 exactly 0.4 s after the second.
class LabelPulse : public TweenTest {
 protected:
  void Pulse(Transform& label) {
    KillTweens(label.Owner());
    label.SetLocalScale(glm::vec3(1));
    TweenScale(label, 1.2f, 0.2f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
  }
};

TEST_F(LabelPulse, SecondPulseRestartsFromUnitScale) {
  Transform& label = NewTransform("gold");
  Pulse(label);
  world.Step(0.1f);
  EXPECT_GT(label.LocalScale().x, 1.1f);
  Pulse(label);
  EXPECT_EQ(label.LocalScale(), glm::vec3(1));
  EXPECT_EQ(CountTweens(label), 1);
  world.Step(0.2f);
  EXPECT_NEAR(label.LocalScale().x, 1.2f, 1e-5f);
  world.Step(0.1f);
  EXPECT_TRUE(IsTweening(label));
  world.Step(0.1f);
  EXPECT_FALSE(IsTweening(label));
  EXPECT_EQ(label.LocalScale(), glm::vec3(1));
}

}  // namespace
}  // namespace engine::test
