// Callbacks that reach back into the tween engine: killing the running tween or another one,
// killing by target, starting tweens (many, so storage grows during an advance), replacing a
// callback from inside itself, and callbacks that throw.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

TEST_F(TweenTest, KillingItselfFromItsUpdateStopsIt) {
  Transform& t = NewTransform();
  int updates = 0, completes = 0, kills = 0;
  TweenHandle h;
  h = TweenLocalMoveX(t, 10, 1)
          .SetEase(Ease::Linear)
          .OnUpdate([&] {
            if (++updates == 2) h.Kill();
          })
          .OnComplete([&] { ++completes; })
          .OnKill([&] { ++kills; });
  Run(1);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.5f);
}

TEST_F(TweenTest, CompletingItselfFromItsUpdateJumpsToTheEnd) {
  Transform& t = NewTransform();
  int completes = 0;
  TweenHandle h;
  h = TweenLocalMoveX(t, 10, 1).OnUpdate([&] { h.Kill(true); }).OnComplete([&] {
    ++completes;
    h.Kill(true);  // already ending: nothing more happens
  });
  Run(1);
  EXPECT_EQ(t.LocalPosition().x, 10);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillingAnotherTweenFromACallback) {
  // `later` was started after `killer`, so it has not advanced yet in the frame in which it
  // is killed; `earlier` has. Neither moves again.
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Transform& c = NewTransform("c");
  TweenHandle earlier = TweenLocalMoveX(a, 8, 1).SetEase(Ease::Linear);
  TweenHandle later;
  TweenLocalMoveX(b, 8, 1).SetEase(Ease::Linear).OnUpdate([&] {
    if (b.LocalPosition().x >= 2) {
      later.Kill();
      earlier.Kill();
    }
  });
  later = TweenLocalMoveX(c, 8, 1).SetEase(Ease::Linear);
  Run(0.25f);
  EXPECT_FLOAT_EQ(a.LocalPosition().x, 2);
  EXPECT_FLOAT_EQ(c.LocalPosition().x, 1);  // killed before its second step
  Run(1);
  EXPECT_FLOAT_EQ(a.LocalPosition().x, 2);
  EXPECT_FLOAT_EQ(c.LocalPosition().x, 1);
  EXPECT_EQ(b.LocalPosition().x, 8);
}

TEST_F(TweenTest, KillByTargetFromACompletionCallback) {
  Transform& t = NewTransform();
  int kills = 0;
  TweenLocalMoveX(t, 1, 0.25f).OnComplete([&] { KillTweens(t); });
  TweenScale(t, 3.0f, 1).OnKill([&] { ++kills; });
  Run(1);
  EXPECT_EQ(kills, 1);
  EXPECT_LT(t.LocalScale().x, 3);
  EXPECT_FALSE(IsTweening(t));
}

TEST_F(TweenTest, ChainingByCompletionStartsTheNextTweenNextFrame) {
  Transform& t = NewTransform();
  std::vector<float> ends;
  TweenLocalMoveX(t, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    ends.push_back(t.LocalPosition().x);
    TweenLocalMoveX(t, 3, 0.25f).SetEase(Ease::Linear).OnComplete([&] { ends.push_back(t.LocalPosition().x); });
  });
  Frames(2);
  EXPECT_EQ(t.LocalPosition().x, 1);
  EXPECT_TRUE(IsTweening(t));
  Frames(1);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 2);
  Frames(1);
  EXPECT_EQ(ends, (std::vector<float>{1, 3}));
}

TEST_F(TweenTest, StartingManyTweensInsideAnAdvance) {
  // The storage grows while the engine is walking it.
  std::vector<Transform*> targets;
  for (int i = 0; i < 600; ++i) targets.push_back(&NewTransform("n"));
  Transform& first = NewTransform("first");
  TweenHandle other = TweenLocalMoveY(first, 1, 1).SetEase(Ease::Linear);
  TweenLocalMoveX(first, 1, 0.125f).OnComplete([&] {
    for (Transform* t : targets) TweenLocalMoveX(*t, 4, 0.5f).SetEase(Ease::Linear);
    other.Kill();
  });
  TweenLocalMoveZ(first, 1, 1).SetEase(Ease::Linear);  // after the callback's tween in storage
  Frames(1);
  EXPECT_EQ(targets[0]->LocalPosition().x, 0);  // started during the advance: moves next frame
  EXPECT_EQ(first.LocalPosition().z, 0.125f);
  Frames(2);
  EXPECT_FLOAT_EQ(targets[599]->LocalPosition().x, 2);
  EXPECT_FLOAT_EQ(first.LocalPosition().y, 0.125f);
  EXPECT_FLOAT_EQ(first.LocalPosition().z, 0.375f);
  Frames(2);
  EXPECT_EQ(targets[0]->LocalPosition().x, 4);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 1u);
}

TEST_F(TweenTest, KillByTargetSparesTweensStartedByTheKilledOnes) {
  Transform& t = NewTransform();
  TweenLocalMoveX(t, 5, 1).OnKill([&] { TweenScale(t, 2.0f, 0.5f); });
  EXPECT_EQ(KillTweens(t), 1);
  EXPECT_EQ(CountTweens(t), 1);
  Run(0.5f);
  EXPECT_EQ(t.LocalScale(), glm::vec3(2));
}

TEST_F(TweenTest, AnUpdateCallbackMayReplaceItself) {
  Transform& t = NewTransform();
  std::vector<int> calls;
  TweenHandle h;
  h = TweenLocalMoveX(t, 1, 0.5f).OnUpdate([&] {
    calls.push_back(1);
    h.OnUpdate([&] { calls.push_back(2); });
  });
  Frames(4);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheEngineGoesOn) {
  LogCapture log;
  Transform& t = NewTransform();
  Transform& u = NewTransform("u");
  int completes = 0;
  TweenLocalMoveX(t, 1, 0.25f).OnUpdate([] { throw EngineError("absent label"); }).OnComplete([&] { ++completes; });
  TweenLocalMoveX(u, 1, 0.25f);
  float value = 0;
  int sets = 0;
  TweenHandle broken = TweenValue(t, [&] { return value; }, [&](float) {
    ++sets;
    throw EngineError("absent image");
  }, 1.0f, 1);
  Frames(4);
  EXPECT_EQ(t.LocalPosition().x, 1);
  EXPECT_EQ(u.LocalPosition().x, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "absent label"), 2);
  // A setter that throws ends its tween: one line, not one per frame.
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "absent image"), 1);
  EXPECT_FALSE(broken.IsActive());
}

}  // namespace
}  // namespace engine::test
