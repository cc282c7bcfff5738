/*
 * Checks how a particle effect emits, ages and moves its particles: a test sets public fields,
 * starts the effect with Play or Emit, and reads the live particles. Bursts and rates emit inside
 * world.Step, so fields changed after Play but before the next step still take effect, while Emit
 * adds particles at once. The random generator is global state, so the fixture seeds it before
 * each test, and tests that compare two runs seed it again. Steps such as 0.125 and 0.25 are exact
 * in binary, which lets tests expect births and deaths on a frame's edge.
 */
#include "engine/anim/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

using engine::ParticleEffect;
using engine::ParticleShape;
using engine::SimulationSpace;

class Particles : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::Seed(1234); }

  // An effect on a fresh object with no continuous emission, set up while the object is
  // hidden (as a scene build does) so that playOnEnable acts when it is shown.
  ParticleEffect& Effect(bool playOnEnable = false) {
    engine::GameObject& o = world.CreateObject("Fx");
    // Follows the latest call to Effect, so a test with two effects must keep the first pointer
    // itself.
    object = &o;
    o.SetActive(false);
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.emissionRate = 0;
    fx.playOnEnable = playOnEnable;
    o.SetActive(true);
    return fx;
  }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }

  engine::World world;
  engine::GameObject* object = nullptr;
};

TEST_F(Particles, BurstEmitsItsCountOnPlay) {
  auto& fx = Effect();
  fx.bursts = {{0, 25}};
  Step(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 0u) << "not playing yet";
  fx.Play();
  Step(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 25u);
  EXPECT_EQ(fx.Particles().size(), 25u);
}

TEST_F(Particles, PlayOnEnableStartsWhenShownAndHidingClears) {
  auto& fx = Effect(true);
  // The effect is already playing here, but nothing is emitted before the first step, so this
  // burst still counts.
  fx.bursts = {{0, 5}};
  fx.looping = false;
  EXPECT_TRUE(fx.IsPlaying());
  Step(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 5u);
  object->SetActive(false);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.ParticleCount(), 0u);
  Step(0.1f);
  object->SetActive(true);
  Step(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 5u) << "shown again: a new cycle with its burst";

  auto& manual = Effect(false);
  manual.bursts = {{0, 5}};
  // The object pointer now means the manual effect's object, because Effect has run again.
  object->SetActive(false);
  object->SetActive(true);
  Step(0.1f);
  EXPECT_EQ(manual.ParticleCount(), 0u);
}

TEST_F(Particles, ParticlesExpireAtTheEndOfTheirLifetime) {
  auto& fx = Effect();
  fx.bursts = {{0, 10}};
  fx.lifetime = {1, 1};
  fx.looping = false;
  fx.Play();
  // Seven steps reach age 0.875 and the eighth reaches 1.0, so a particle dies when its age equals
  // its lifetime.
  Step(0.125f, 7);
  EXPECT_EQ(fx.ParticleCount(), 10u);
  Step(0.125f);  // age 1.0
  EXPECT_EQ(fx.ParticleCount(), 0u);
  EXPECT_FALSE(fx.IsAlive());
}

TEST_F(Particles, RandomLifetimesExpireOneByOne) {
  auto& fx = Effect();
  fx.bursts = {{0, 200}};
  fx.lifetime = {0.5f, 1.5f};
  fx.looping = false;
  fx.Play();
  Step(0.05f, 10);  // 0.5 s
  const auto early = fx.ParticleCount();
  Step(0.05f, 10);  // 1.0 s: about half gone
  const auto middle = fx.ParticleCount();
  Step(0.05f, 11);  // 1.55 s: all gone
  EXPECT_EQ(early, 200u);
  // Lifetimes spread evenly over 0.5 to 1.5 s leave about 100 of 200 at 1.0 s; the wide bounds
  // keep the test from depending on exact draws.
  EXPECT_GT(middle, 60u);
  EXPECT_LT(middle, 140u);
  EXPECT_EQ(fx.ParticleCount(), 0u);
}

// Each pair comes to 2 s: 1/64 x 128, 0.125 x 16, 0.5 x 4 and 2 x 1. These steps are exact in
// binary, so the 80th particle, due at 2.0 s, falls inside the run.
struct RateCase {
  float dt;
  int frames;
};

class EmissionRate : public Particles, public ::testing::WithParamInterface<RateCase> {};

// 40 per second for 2 s is 80 particles, whatever the frame step; with a lifetime of 0.5 s
// only the last 0.5 s worth (20) are alive.
TEST_P(EmissionRate, EmitsRateTimesTimeAtAnyFrameStep) {
  auto& fx = Effect();
  fx.emissionRate = 40;
  // Outlives the run, so the live count equals the number emitted.
  fx.lifetime = {10, 10};
  fx.duration = 100;
  fx.Play();
  Step(GetParam().dt, GetParam().frames);
  EXPECT_EQ(fx.ParticleCount(), 80u);

  auto& steady = Effect();
  steady.emissionRate = 40;
  steady.lifetime = {0.5f, 0.5f};
  steady.duration = 100;
  steady.Play();
  Step(GetParam().dt, GetParam().frames);
  // A particle may be born or expire right at the edge of the window, so one either way is
  // accepted. In the 2 s frame, particles born before 1.5 s must already be gone when it ends.
  EXPECT_NEAR(static_cast<double>(steady.ParticleCount()), 20.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Steps, EmissionRate,
                         ::testing::Values(RateCase{1.0f / 64, 128}, RateCase{0.125f, 16}, RateCase{0.5f, 4},
                                           RateCase{2.0f, 1}));

TEST_F(Particles, LoopingCycleRepeatsItsBurstsNonLoopingStops) {
  auto& loop = Effect();
  loop.bursts = {{0, 3}};
  loop.duration = 0.5f;
  loop.lifetime = {100, 100};
  loop.Play();
  auto& once = Effect();
  once.bursts = {{0, 3}};
  once.emissionRate = 10;
  once.duration = 0.5f;
  once.looping = false;
  once.lifetime = {100, 100};
  once.Play();
  Step(0.125f, 15);  // 1.875 s: cycles begin at 0, 0.5, 1.0, 1.5
  EXPECT_EQ(loop.ParticleCount(), 12u);
  EXPECT_TRUE(loop.IsPlaying());
  // One burst of 3, then 10 per second for the 0.5 s cycle gives 5.
  EXPECT_EQ(once.ParticleCount(), 3u + 5u);
  EXPECT_FALSE(once.IsPlaying());
  // Alive means more than playing: the particles live 100 s and outlast emission.
  EXPECT_TRUE(once.IsAlive());
}

TEST_F(Particles, PlayWhilePlayingCarriesOnStopLetsParticlesLiveOut) {
  auto& fx = Effect();
  fx.bursts = {{0, 4}};
  fx.duration = 10;
  fx.lifetime = {1, 1};
  fx.Play();
  Step(0.25f);
  fx.Play();
  Step(0.25f);
  EXPECT_EQ(fx.ParticleCount(), 4u) << "a second Play does not fire the start burst again";
  fx.Stop();
  EXPECT_FALSE(fx.IsPlaying());
  fx.Play();  // stopped: starts a new cycle
  // No step comes between Play and Stop, so the new cycle's burst is not emitted and the count
  // stays 4.
  fx.Stop();
  Step(0.25f);
  EXPECT_EQ(fx.ParticleCount(), 4u);
  Step(0.25f, 2);
  EXPECT_EQ(fx.ParticleCount(), 0u);
}

TEST_F(Particles, ClearAndStopWithClearRemoveEverythingAtOnce) {
  auto& fx = Effect();
  fx.emissionRate = 100;
  fx.lifetime = {5, 5};
  fx.Play();
  Step(0.1f);
  ASSERT_EQ(fx.ParticleCount(), 10u);
  fx.Clear();
  EXPECT_EQ(fx.ParticleCount(), 0u);
  EXPECT_TRUE(fx.IsPlaying());
  Step(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 10u) << "emission goes on after a clear";
  fx.Stop(true);
  EXPECT_EQ(fx.ParticleCount(), 0u);
  Step(0.1f);
  EXPECT_EQ(fx.ParticleCount(), 0u);
}

TEST_F(Particles, MaxParticlesCapsEmissionAndFreedSlotsAreReused) {
  auto& fx = Effect();
  fx.maxParticles = 100;
  fx.bursts = {{0, 500}};
  fx.duration = 1;
  fx.lifetime = {0.5f, 0.5f};
  fx.Play();
  Step(0.25f);
  EXPECT_EQ(fx.ParticleCount(), 100u);
  // Kept to show that later deaths and births reuse the same memory.
  const engine::Particle* storage = fx.Particles().data();
  Step(0.25f, 4);  // the first wave died at 0.5 s; the next cycle's burst refills at 1.0 s
  EXPECT_EQ(fx.ParticleCount(), 100u);
  EXPECT_EQ(fx.Particles().data(), storage) << "the pool is not reallocated";
  fx.Emit(50);
  EXPECT_EQ(fx.ParticleCount(), 100u);
  // A lower cap takes effect at the next step and drops particles that are still alive: these were
  // born at 1.0 s and would last until 1.5.
  fx.maxParticles = 30;
  Step(0.01f);
  EXPECT_EQ(fx.ParticleCount(), 30u);
}

TEST_F(Particles, EmitWorksWhileStopped) {
  auto& fx = Effect();
  fx.Emit(7);
  EXPECT_EQ(fx.ParticleCount(), 7u);
  EXPECT_FALSE(fx.IsPlaying());
}

class Motion : public Particles, public ::testing::WithParamInterface<float> {};

// Straight up at 2 m/s under gravity 10 m/s^2: after 0.5 s, y = 2 * 0.5 - 5 * 0.25.
TEST_P(Motion, FollowsVelocityAndGravityExactlyAtAnyStep) {
  auto& fx = Effect();
  fx.shape = ParticleShape::Point;
  fx.axis = {0, 1, 0};
  fx.speed = {2, 2};
  fx.gravity = {0, -10, 0};
  fx.lifetime = {5, 5};
  fx.bursts = {{0, 1}};
  fx.duration = 10;
  object->GetTransform().SetPosition({1, 0, 0});
  fx.Play();
  const float dt = GetParam();
  Step(dt, static_cast<int>(std::lround(0.5f / dt)));
  ASSERT_EQ(fx.ParticleCount(), 1u);
  const engine::Particle& p = fx.Particles()[0];
  // 1 - 1.25 = -0.25. Adding gravity once a frame before moving would give -1.5 in the single 0.5
  // s step, so the motion has to follow the exact formula.
  EXPECT_NEAR(p.position.y, -0.25f, 1e-4f);
  EXPECT_NEAR(p.position.x, 1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Steps, Motion, ::testing::Values(1.0f / 64, 0.125f, 0.25f, 0.5f));

TEST_F(Particles, RateEmittedParticlesAreBornAtTheirDueTimeInsideAStep) {
  auto& fx = Effect();
  fx.shape = ParticleShape::Point;
  fx.speed = {1, 1};
  fx.emissionRate = 4;  // due at 0.25, 0.5, 0.75, 1.0
  fx.lifetime = {10, 10};
  fx.duration = 100;
  fx.Play();
  Step(1.0f);
  ASSERT_EQ(fx.ParticleCount(), 4u);
  std::vector<float> heights;
  // Height equals age at 1 m/s: born at 0.25 s gives 0.75, born at 1.0 s gives 0. Sorting frees
  // the check from the pool's order.
  for (const auto& p : fx.Particles()) heights.push_back(p.position.y);
  std::sort(heights.begin(), heights.end());
  EXPECT_NEAR(heights[0], 0.0f, 1e-5f);
  EXPECT_NEAR(heights[1], 0.25f, 1e-5f);
  EXPECT_NEAR(heights[2], 0.5f, 1e-5f);
  EXPECT_NEAR(heights[3], 0.75f, 1e-5f);
}

TEST_F(Particles, LocalSpaceParticlesFollowTheObjectWorldSpaceOnesStay) {
  auto& world_ = Effect();
  engine::GameObject* worldObject = object;
  auto& local = Effect();
  engine::GameObject* localObject = object;
  for (ParticleEffect* fx : {&world_, &local}) {
    fx->shape = ParticleShape::Point;
    // With no speed of its own, a particle can move only with its object.
    fx->speed = {0, 0};
    fx->bursts = {{0, 1}};
    fx->lifetime = {5, 5};
    fx->duration = 10;
    fx->Play();
  }
  // Set after Play but before the first step, so the particle is emitted in local space.
  local.space = SimulationSpace::Local;
  Step(0.1f);
  worldObject->GetTransform().SetPosition({5, 0, 0});
  localObject->GetTransform().SetPosition({5, 0, 0});
  Step(0.1f);
  EXPECT_NEAR(world_.Particles()[0].position.x, 0, 1e-5f);
  EXPECT_NEAR(local.Particles()[0].position.x, 5, 1e-5f);
}

// A stopped effect with no particles is not simulated; when it plays after frames of that, it
// emits from where its object is now, with the capacity set meanwhile, as a new effect would.
TEST_F(Particles, AnEffectPlayedAfterIdleFramesEmitsFromItsPresentPose) {
  struct Case {
    const char* name;
    bool movedWhileIdle;
    int maxParticlesSetWhileIdle;  // 0: unchanged
  };
  // The burst is 300, so a cap of 400 lets it out whole and a cap of 3 cuts it short.
  const Case cases[] = {{"still", false, 0}, {"moved", true, 0}, {"capacity raised", false, 400}, {"both", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    auto make = [&](bool idleFirst) {
      engine::GameObject& o = w.CreateObject("Fx");
      o.SetActive(false);  // set up before it is shown, so it does not play on enable
      auto& fx = o.AddComponent<ParticleEffect>();
      fx.emissionRate = 0;
      fx.playOnEnable = false;
      o.SetActive(true);
      fx.shape = ParticleShape::Point;
      fx.speed = {1, 1};
      fx.bursts = {{0, 300}};
      fx.lifetime = {5, 5};
      fx.duration = 10;
      o.GetTransform().SetPosition({1, 2, 3});
      if (idleFirst) {
        for (int i = 0; i < 5; ++i) w.Step(0.1f);
        EXPECT_EQ(fx.ParticleCount(), 0u);
      }
      if (c.movedWhileIdle) o.GetTransform().SetPosition({-4, 0, 2});
      if (c.maxParticlesSetWhileIdle) fx.maxParticles = c.maxParticlesSetWhileIdle;
      return &fx;
    };
    ParticleEffect* idle = make(true);
    ParticleEffect* fresh = make(false);
    // The same seed before each Play gives both effects the same draws, so their positions can be
    // compared exactly.
    engine::Random::Seed(99);
    idle->Play();
    w.Step(0.1f);
    // Copied because Stop(true) clears the pool.
    const std::vector<engine::Particle> fromIdle(idle->Particles().begin(), idle->Particles().end());
    // Stopping here also keeps the idle effect from taking random draws during the fresh one's
    // run.
    idle->Stop(true);
    engine::Random::Seed(99);
    fresh->Play();
    w.Step(0.1f);
    ASSERT_EQ(fromIdle.size(), fresh->ParticleCount());
    // Without this, two empty effects would pass the loop below.
    ASSERT_GT(fromIdle.size(), 0u);
    for (std::size_t i = 0; i < fromIdle.size(); ++i) EXPECT_EQ(fromIdle[i].position, fresh->Particles()[i].position);
  }
}

TEST_F(Particles, WorldSpaceEmissionTakesTheObjectsRotation) {
  auto& fx = Effect();
  fx.shape = ParticleShape::Point;
  fx.axis = {0, 1, 0};
  fx.speed = {1, 1};
  fx.bursts = {{0, 1}};
  fx.lifetime = {5, 5};
  fx.duration = 10;
  object->GetTransform().SetEulerAngles({0, 0, -90});  // local up turns to world +X or -X
  fx.Play();
  Step(1.0f);
  const glm::vec3 p = fx.Particles()[0].position;
  EXPECT_NEAR(std::abs(p.x), 1, 1e-4f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
}

TEST_F(Particles, SizeColourAndRotationChangeOverLife) {
  auto& fx = Effect();
  fx.shape = ParticleShape::Point;
  fx.bursts = {{0, 1}};
  fx.lifetime = {2, 2};
  fx.duration = 10;
  fx.size = {0.4f, 0.4f};
  fx.color = {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}};
  fx.rotation = {10, 10};
  fx.rotationSpeed = {90, 90};
  fx.sizeOverLife = {{0, 1}, {1, 0}};
  fx.colorOverLife = {{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
  fx.Play();
  Step(0.5f, 2);  // half its life
  const engine::Particle& p = fx.Particles()[0];
  // Halfway through life, size is 0.4 x 0.5 = 0.2, alpha 1 x 0.5, green stays 0.5 x 1, and
  // rotation is 10 + 90 x 1 s = 100.
  EXPECT_NEAR(p.size, 0.2f, 1e-5f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(p.rotation, 100, 1e-3f);
}

TEST_F(Particles, ConeDirectionsStayInsideTheConeSphereStartsInsideTheRadius) {
  auto& cone = Effect();
  cone.shape = ParticleShape::Cone;
  cone.axis = {0, 0, 1};
  cone.coneAngle = 20;
  cone.speed = {1, 1};
  cone.lifetime = {5, 5};
  // Read without a step, so velocities are still those given at birth.
  cone.Emit(300);
  auto& sphere = Effect();
  sphere.shape = ParticleShape::Sphere;
  sphere.radius = 0.5f;
  sphere.speed = {0, 0};
  sphere.lifetime = {5, 5};
  sphere.Emit(300);
  const float cosMax = std::cos(20.0f * 3.14159265f / 180);
  float minCos = 1;
  // The smallest cosine belongs to the direction furthest from the axis, so one value bounds the
  // 300 directions. The cone angle is measured from axis to edge.
  for (const auto& p : cone.Particles()) minCos = std::min(minCos, glm::normalize(p.velocity).z);
  EXPECT_GE(minCos, cosMax - 1e-4f);
  EXPECT_LT(minCos, std::cos(15.0f * 3.14159265f / 180)) << "the cone is filled, not a line";
  float maxR = 0;
  glm::vec3 mean(0);
  for (const auto& p : sphere.Particles()) {
    maxR = std::max(maxR, glm::length(p.position));
    // Builds the average position; starts on one side only would pull it away from the centre.
    mean += p.position / 300.0f;
  }
  EXPECT_LE(maxR, 0.5f + 1e-5f);
  EXPECT_GT(maxR, 0.4f);
  EXPECT_LT(glm::length(mean), 0.1f) << "spread in every direction";
}

TEST_F(Particles, SeededRandomGivesTheSameEffect) {
  auto run = [&] {
    engine::Random::Seed(99);
    auto& fx = Effect();
    fx.shape = ParticleShape::Sphere;
    fx.speed = {1, 3};
    fx.lifetime = {5, 5};
    fx.Emit(5);
    // The fifth particle depends on the draws made for the four before it, so it also shows that
    // their number and order match.
    return fx.Particles()[4].velocity;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(Particles, TimeScaleSlowsTheEffectUnlessItUsesRealTime) {
  auto& scaled = Effect();
  scaled.emissionRate = 10;
  scaled.lifetime = {100, 100};
  scaled.duration = 100;
  scaled.Play();
  auto& real = Effect();
  real.emissionRate = 10;
  real.lifetime = {100, 100};
  real.duration = 100;
  real.useUnscaledTime = true;
  real.Play();
  // In 1 s of steps the scaled effect sees 0.5 s and emits 5, while the unscaled one emits 10.
  engine::Time::SetTimeScale(0.5f);
  Step(0.25f, 4);
  EXPECT_EQ(scaled.ParticleCount(), 5u);
  EXPECT_EQ(real.ParticleCount(), 10u);
  EXPECT_EQ(world.GetSystem<engine::AnimationSystem>()->ParticleEffectCount(), 2u);
}

TEST_F(Particles, RendererFindsTheShownEffectsThroughTheSystem) {
  auto& shown = Effect();
  auto& hidden = Effect();
  hidden.Owner().SetActive(false);
  world.Step(0.1f);
  const auto effects = world.GetSystem<engine::AnimationSystem>()->ParticleEffects();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0], &shown);
}

}  // namespace
