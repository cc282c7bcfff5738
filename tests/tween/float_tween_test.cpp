// Float tweens (on a field, or through a setter) that run for many frames take a step of their
// own, apart from the step every other kind takes. Here each runs beside a twin on a transform
// axis with the same settings, and every frame all must show the very same value and state:
// through every easing, yoyo loops in both directions, real time under a time scale,
// neighbours that end (and are compacted away), changes made mid-tween, setters that reach
// back into the engine, and owners that die.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

constexpr float kStart = 2.5f;
constexpr float kEnd = -7.0f;

// A field tween, a setter tween and their twin on the X axis of a transform, started alike.
struct Twin {
  float field = kStart;
  float viaSetter = kStart;
  Transform* transform = nullptr;
  TweenHandle onField;
  TweenHandle onSetter;
  TweenHandle onTransform;

  template <class F>
  void All(F&& change) {
    change(onField);
    change(onSetter);
    change(onTransform);
  }
  void ExpectSame(const std::string& where) const {
    EXPECT_EQ(field, transform->LocalPosition().x) << where;
    EXPECT_EQ(viaSetter, transform->LocalPosition().x) << where;
    for (const TweenHandle* h : {&onField, &onSetter}) {
      EXPECT_EQ(h->IsActive(), onTransform.IsActive()) << where;
      EXPECT_EQ(h->CompletedLoops(), onTransform.CompletedLoops()) << where;
    }
  }
};

class FloatTweens : public TweenTest {
 protected:
  ~FloatTweens() override { Time::SetTimeScale(1); }

  // The owner of every float: one component, like the objects a game's float tweens live in.
  struct Bank : Component {};

  Twin& Add(float duration) { return *AddGroup(1, duration, [](TweenHandle&) {}).front(); }
  // `count` twins alike, started kind by kind: their field tweens side by side, then their
  // setter tweens, then their transform tweens.
  std::vector<Twin*> AddGroup(int count, float duration, const std::function<void(TweenHandle&)>& settings) {
    std::vector<Twin*> group;
    for (int i = 0; i < count; ++i) {
      twins_.push_back(std::make_unique<Twin>());
      group.push_back(twins_.back().get());
    }
    for (Twin* twin : group) twin->onField = TweenValue(bank_, twin->field, kEnd, duration);
    for (Twin* twin : group) {
      float* viaSetter = &twin->viaSetter;
      twin->onSetter = TweenValue(bank_, [viaSetter] { return *viaSetter; }, [viaSetter](float v) { *viaSetter = v; },
                                  kEnd, duration);
    }
    for (Twin* twin : group) {
      twin->transform = &NewTransform("twin", glm::vec3(kStart, 0, 0));
      twin->onTransform = TweenLocalMoveX(*twin->transform, kEnd, duration);
    }
    for (Twin* twin : group) twin->All(settings);
    return group;
  }
  void ExpectAllSame(int frame) const {
    for (std::size_t i = 0; i < twins_.size(); ++i)
      twins_[i]->ExpectSame("twin " + std::to_string(i) + ", frame " + std::to_string(frame));
  }

  Bank& bank_ = world.CreateObject("bank").AddComponent<Bank>();
  std::vector<std::unique_ptr<Twin>> twins_;
};

TEST_F(FloatTweens, EveryEasingAndLoopMatchesItsTwinFrameByFrame) {
  // Alone among tweens of other kinds and easings, and side by side with ones alike; tweens
  // that end sit between ones that go on. Durations not a whole number of frames put the
  // loop ends mid-frame.
  for (int e = 0; e < kEaseCount; ++e) {
    const Ease ease = static_cast<Ease>(e);
    for (int count : {1, 3}) {
      AddGroup(count, 0.7f, [&](TweenHandle& h) { h.SetEase(ease).SetLoops(3, LoopType::Restart); });
      AddGroup(count, 1.3f, [&](TweenHandle& h) { h.SetEase(ease).SetLoops(-1, LoopType::Yoyo); });
      AddGroup(count, 0.9f, [&](TweenHandle& h) { h.SetEase(ease).SetLoops(4, LoopType::Yoyo).SetRealTime(); });
    }
  }
  for (int frame = 1; frame <= 40; ++frame) {
    if (frame == 12) Time::SetTimeScale(0.5f);  // real-time twins now run twice as fast
    Frames(1);
    ExpectAllSame(frame);
  }
  // The finite ones have ended; the endless ones go on.
  EXPECT_EQ(Tweens::Get().ActiveCount(), 3u * 4 * kEaseCount);
}

struct ChangeCase {
  const char* name;
  std::function<void(TweenHandle&)> change;
};

const ChangeCase kChanges[] = {
    {"SetEase", [](TweenHandle& h) { h.SetEase(Ease::InOutBack); }},
    {"SetLoopsYoyo", [](TweenHandle& h) { h.SetLoops(-1, LoopType::Yoyo); }},
    {"SetRealTime", [](TweenHandle& h) { h.SetRealTime(); }},
    {"SetDelayIgnoredOncePlaying", [](TweenHandle& h) { h.SetDelay(5); }},
    {"Kill", [](TweenHandle& h) { h.Kill(); }},
    {"KillComplete", [](TweenHandle& h) { h.Kill(true); }},
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class FloatTweenChanges : public FloatTweens, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FloatTweenChanges, ChangeMidTweenTakesEffectLikeOnItsTwin) {
  // Neighbours on both sides, which must go on as before.
  Add(2);
  Twin& changed = Add(2);
  Add(2);
  Time::SetTimeScale(0.75f);
  Frames(5);  // long past the first steps
  changed.All(GetParam().change);
  ExpectAllSame(5);
  for (int frame = 6; frame <= 30; ++frame) {
    Frames(1);
    ExpectAllSame(frame);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, FloatTweenChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatTweens, UpdateCallbackAddedMidTweenRunsEveryFrame) {
  Twin& twin = Add(2);
  Frames(5);
  int updates[3] = {0, 0, 0};
  twin.onField.OnUpdate([&] { ++updates[0]; });
  twin.onSetter.OnUpdate([&] { ++updates[1]; });
  twin.onTransform.OnUpdate([&] { ++updates[2]; });
  Frames(3);
  EXPECT_EQ(updates[0], 3);
  EXPECT_EQ(updates[1], 3);
  EXPECT_EQ(updates[2], 3);
  twin.ExpectSame("after the update callbacks");
}

TEST_F(FloatTweens, LaterFieldTweenOnTheSameFloatWinsFrameAfterFrame) {
  float value = 0;
  TweenValue(bank_, value, 10.0f, 4).SetEase(Ease::Linear);
  Frames(1);
  // Reads its start value in its first step, right after the older one's second step.
  TweenValue(bank_, value, 20.0f, 4).SetEase(Ease::Linear);
  const float start = 10.0f * 2 * kFrame / 4;
  for (int frame = 1; frame <= 8; ++frame) {
    Frames(1);
    EXPECT_FLOAT_EQ(value, start + (20.0f - start) * (static_cast<float>(frame) * kFrame / 4)) << frame;
  }
}

// An owner that is no scene object: it dies the moment it is deleted, even mid-frame.
struct LooseOwner : ObjectBase {};

// What a setter does to the tween started after it, from inside the engine's advance, in the
// frame `kActFrame`. The victim is a field tween or a setter tween.
enum class Act { KillVictim, DeleteVictimsOwner, StartManyTweens, Throw };

struct SetterActCase {
  const char* name;
  Act act;
  bool victimHasSetter;
};

const SetterActCase kSetterActs[] = {
    {"KillsAFieldTween", Act::KillVictim, false},
    {"KillsASetterTween", Act::KillVictim, true},
    {"DeletesTheOwnerOfAFieldTween", Act::DeleteVictimsOwner, false},
    {"DeletesTheOwnerOfASetterTween", Act::DeleteVictimsOwner, true},
    {"StartsManyTweensBeforeAFieldTween", Act::StartManyTweens, false},
    {"StartsManyTweensBeforeASetterTween", Act::StartManyTweens, true},
    {"ThrowsBeforeAFieldTween", Act::Throw, false},
};

void PrintTo(const SetterActCase& c, std::ostream* os) { *os << c.name; }

class SetterActs : public FloatTweens, public ::testing::WithParamInterface<SetterActCase> {};

TEST_P(SetterActs, TheTweenAfterTheSetterSeesTheActAtOnce) {
  const SetterActCase& c = GetParam();
  const bool victimStops = c.act == Act::KillVictim || c.act == Act::DeleteVictimsOwner;
  constexpr int kActFrame = 6;
  LogCapture log;
  auto owner = std::make_unique<LooseOwner>();
  TweenHandle victim;
  float victimValue = 0, actorValue = 0, started = 0;
  int frame = 0;
  TweenHandle actor = TweenValue(bank_, [&] { return actorValue; }, [&](float v) {
    actorValue = v;
    if (frame != kActFrame) return;
    switch (c.act) {
      case Act::KillVictim: victim.Kill(); break;
      case Act::DeleteVictimsOwner: owner.reset(); break;
      case Act::StartManyTweens:
        for (int i = 0; i < 1000; ++i) TweenValue(bank_, started, 1.0f, 10);  // storage grows
        break;
      case Act::Throw: throw EngineError("setter gave up");
    }
  }, 10.0f, 10).SetEase(Ease::Linear);
  if (c.victimHasSetter)
    victim = TweenValue(*owner, [&] { return victimValue; }, [&](float v) { victimValue = v; }, 10.0f, 10);
  else
    victim = TweenValue(*owner, victimValue, 10.0f, 10);
  victim.SetEase(Ease::Linear);
  for (frame = 1; frame < kActFrame; ++frame) Frames(1);
  const float before = victimValue;
  Frames(1);  // kActFrame: the actor's setter runs first
  const float expected = 10.0f * static_cast<float>(kActFrame) * kFrame / 10;
  if (victimStops) {
    EXPECT_EQ(victimValue, before);
  } else {
    EXPECT_FLOAT_EQ(victimValue, expected);
  }
  EXPECT_EQ(victim.IsActive(), !victimStops);
  ++frame;
  Frames(1);
  if (victimStops) {
    EXPECT_EQ(victimValue, before);
  } else {
    EXPECT_FLOAT_EQ(victimValue, expected + 10.0f * kFrame / 10);
  }
  // A setter that throws ends its own tween (one error line); the others go on.
  EXPECT_EQ(actor.IsActive(), c.act != Act::Throw);
  EXPECT_EQ(log.Count(LogLevel::Error, "setter gave up"), c.act == Act::Throw ? 1 : 0);
  if (c.act == Act::StartManyTweens) {
    EXPECT_EQ(Tweens::Get().ActiveCount(), 1002u);
  }
}

INSTANTIATE_TEST_SUITE_P(Acts, SetterActs, ::testing::ValuesIn(kSetterActs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatTweens, OwnerDeletedByAnEarlierCallbackStopsTheFieldTweenInThatFrame) {
  auto owner = std::make_unique<LooseOwner>();
  float value = 0;
  // Started first, so it steps first in the frame where it deletes the owner.
  DelayedCall(1.0f, [&] { owner.reset(); });
  TweenHandle tween = TweenValue(*owner, value, 100.0f, 10).SetEase(Ease::Linear);
  Frames(7);
  const float last = value;
  EXPECT_FLOAT_EQ(last, 100.0f * 7 * kFrame / 10);
  Frames(1);  // the call deletes the owner, then the tween would step
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(value, last);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(FloatTweens, OnlyTheTweensOfADestroyedOwnerStop) {
  GameObject& doomed = world.CreateObject("doomed");
  GameObject& bystander = world.CreateObject("bystander");
  Bank& doomedBank = doomed.AddComponent<Bank>();
  float mine = 0, other = 0;
  TweenValue(doomedBank, mine, 10.0f, 10).SetEase(Ease::Linear);
  TweenHandle kept = TweenValue(bank_, other, 10.0f, 10).SetEase(Ease::Linear);
  Frames(4);
  world.Destroy(doomed);
  world.Destroy(bystander);
  Frames(1);  // both destroyed at the end of this frame; the tweens still ran in it
  const float lastMine = mine;
  Frames(4);
  EXPECT_EQ(mine, lastMine);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_FLOAT_EQ(other, 10.0f * 9 * kFrame / 10);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 1u);
}

TEST_F(FloatTweens, ATweenThatMovesUpOverAnEndedOneStillStopsWithItsOwner) {
  GameObject& doomed = world.CreateObject("doomed");
  Bank& doomedBank = doomed.AddComponent<Bank>();
  float ended = 0, mine = 0;
  TweenHandle first = TweenValue(bank_, ended, 1.0f, 10).SetEase(Ease::Linear);
  TweenHandle second = TweenValue(doomedBank, mine, 10.0f, 10).SetEase(Ease::Linear);
  Frames(4);
  first.Kill();
  Frames(1);  // the ended one is compacted away: the second takes its place
  world.Destroy(doomed);
  Frames(1);
  const float last = mine;
  Frames(3);
  EXPECT_EQ(mine, last);
  EXPECT_FALSE(second.IsActive());
}

}  // namespace
}  // namespace engine::test
