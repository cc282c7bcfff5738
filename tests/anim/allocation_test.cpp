// Steady-state frames of animation controllers and particle effects allocate nothing: the
// pose buffers, event lists and particle pools are sized once.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/particle_effect.h"

namespace {
// Initialised at compile time, so it is ready even when another static's constructor allocates
// before main. Relaxed increments are enough because only the total matters, not its order against
// other memory.
std::atomic<long> allocations{0};
}  // namespace

// malloc(0) may return null, which would look like exhaustion here, so a request for zero bytes
// asks for one.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once, not twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every unaligned form is replaced, so memory from one is always freed by its partner.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The language calls the nothrow forms of delete when a constructor throws inside a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct Listener : engine::Component, engine::AnimationEventReceiver {
  void OnAnimationEvent(std::string_view) override { ++heard; }
  int heard = 0;
};

class SteadyState : public anim_test::RigTest {};

TEST_F(SteadyState, AnimationFramesWithEventsAndFadesAllocateNothing) {
  auto walk = anim_test::RampClip("walk", 0, 1, 0.5f, true);
  walk->AddEvent(0.1f, "FootStep");
  walk->AddEvent(0.35f, "FootStep");
  auto graph = std::make_shared<engine::AnimationGraph>();
  graph->AddFloat("Blend");
  graph->AddBlendState("Run", "Blend", {{0, walk}, {1, anim_test::HoldClip("run", 3)}});
  graph->AddState("Boost", anim_test::HoldClip("boost", 5));
  auto& controller = AddController(graph);
  auto& listener = rig->AddComponent<Listener>();
  controller.SetFloat("Blend", 0.3f);
  Step(1.0f / 60, 10);  // binds and sizes everything

  // The baseline comes after the warm-up, so first-time allocations are left out of the
  // difference.
  const long before = allocations.load();
  // 120 frames are 2 s. Each 0.2 s fade lasts about 12 frames, so the count covers steady
  // blending, both fades and the frames after them.
  for (int i = 0; i < 120; ++i) {
    if (i == 30) controller.CrossFade("Boost", 0.2f);
    if (i == 60) controller.CrossFade("Run", 0.2f);
    controller.Advance(1.0f / 60);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  // Without this, a controller that never fired an event would pass as well.
  EXPECT_GT(listener.heard, 4);
}

TEST_F(SteadyState, ParticleFramesAllocateNothing) {
  auto& fx = rig->AddComponent<engine::ParticleEffect>();
  fx.maxParticles = 500;
  fx.emissionRate = 600;
  fx.lifetime = {0.5f, 1.0f};
  fx.bursts = {{0, 50}};
  fx.duration = 0.5f;
  fx.Play();
  // 90 frames are 1.5 s, longer than the 1 s upper lifetime, so the earliest particles have
  // expired before counting starts.
  Step(1.0f / 60, 90);  // the pool is full and turning over
  const long before = allocations.load();
  for (int i = 0; i < 120; ++i) fx.Simulate(1.0f / 60);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(fx.ParticleCount(), 200u);
}

}  // namespace
