// Targets that die while tweened: the tween stops silently and nothing touches freed memory
// (run under AddressSanitizer). Stale handles, worlds that come and go, scene reloads.
#include <memory>
#include <vector>

#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

// A component whose tweened value lives inside it: a setter that ran after its destruction
// would write freed memory.
struct Meter : Component {
  float value = 0;
  std::vector<float> history = std::vector<float>(4, 0.0f);
};

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  GameObject& o = world.CreateObject("doomed");
  Transform& t = o.GetTransform();
  int callbacks = 0;
  TweenHandle move = TweenLocalMoveX(t, 10, 1)
                         .OnUpdate([&] { ++callbacks; })
                         .OnComplete([&] { ++callbacks; })
                         .OnKill([&] { ++callbacks; });
  TweenHandle shake = TweenShakePosition(t, 1, 1);
  Frames(2);
  const int before = callbacks;
  world.Destroy(o);
  Frames(1);  // destroyed at the end of this frame; the tweens still ran in it
  EXPECT_EQ(callbacks, before + 1);
  Frames(10);
  EXPECT_EQ(callbacks, before + 1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(shake.IsActive());
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
  move.Kill(true);  // nothing to do
}

TEST_F(TweenTest, DestroyedOwnerStopsValueTweensAndDelayedCalls) {
  GameObject& o = world.CreateObject("meter");
  Meter* m = &o.AddComponent<Meter>();
  // The callbacks hold raw pointers on purpose: the owner binding must keep them from running.
  TweenValue(*m, [m] { return m->value; }, [m](float v) { m->value = v; m->history[1] = v; }, 5.0f, 1);
  TweenValue(*m, m->value, 3.0f, 1);
  bool called = false;
  DelayedCall(*m, 0.5f, [m, &called] {
    m->history[2] = 1;
    called = true;
  });
  Frames(1);
  world.Destroy(o);
  Frames(12);
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, DestroyingTheTargetFromItsOwnCallback) {
  GameObject& o = world.CreateObject("o");
  int updates = 0;
  TweenLocalMoveX(o.GetTransform(), 1, 1).OnUpdate([&] {
    if (++updates == 2) world.Destroy(o);
  });
  Frames(8);
  EXPECT_EQ(updates, 2);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusesItsStorage) {
  Transform& t = NewTransform();
  TweenHandle old = TweenLocalMoveX(t, 1, 0.125f);
  Frames(2);  // completed, then its storage freed
  TweenHandle fresh = TweenLocalMoveY(t, 1, 1);
  old.Kill();
  old.SetEase(Ease::InBack).SetLoops(-1);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(old == fresh);
  Run(1);
  EXPECT_EQ(t.LocalPosition().y, 1);
  EXPECT_FALSE(fresh.IsActive());
}

TEST(TweenWorlds, EachWorldHasItsOwnEngineAndHandlesOutliveIt) {
  TweenHandle survivor;
  {
    World first;
    Transform& t = first.CreateObject("t").GetTransform();
    survivor = TweenLocalMoveX(t, 1, 10);
    EXPECT_TRUE(survivor.IsActive());
    {
      World second;
      EXPECT_NE(&Tweens::Get(), first.GetSystem<Tweens>());
      EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
    }
    EXPECT_EQ(&Tweens::Get(), first.GetSystem<Tweens>());
  }
  EXPECT_FALSE(survivor.IsActive());
  survivor.Kill(true);
  World third;
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, SceneReloadStopsTheTweensOfItsObjects) {
  int built = 0;
  Transform* current = nullptr;
  world.RegisterScene(0, [&](World& w) {
    ++built;
    current = &w.CreateObject("item").GetTransform();
    TweenLocalMoveX(*current, 1, 5).OnUpdate([t = current] { (void)t->LocalPosition(); });
  });
  world.LoadSceneNow(0);
  Frames(2);
  world.LoadScene(0);
  Frames(3);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 1u);
}

TEST_F(TweenTest, StartingOnAnAbsentTargetStartsNothing) {
  GameObject& o = world.CreateObject("gone");
  Handle<GameObject> handle(o);
  world.Destroy(o);
  Frames(1);
  bool called = false;
  TweenHandle h = DelayedCall(handle, 0, [&] { called = true; });
  Frames(2);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine::test
