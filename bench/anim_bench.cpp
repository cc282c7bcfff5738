// Animation and particle costs per frame: 1,000 runner-like rigs advancing (a blend of walk
// and run with footstep events, seven animated parts each) and 10,000 particles updating.
// Figures: time per frame; counters per animator / per particle.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

using engine::AnimatedProperty;

// Sits on each rig's root as the receiver of footstep events; its handler only counts, so it adds
// next to nothing to the measured time.
class Feet : public engine::Component, public engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(std::string_view) override { ++steps; }
  int steps = 0;
};

// Builds one clip with seven tracks: four limbs, the body's bob, the head and a scale. The track
// paths must match the object names and nesting that BuildRig creates, such as LeftArm under Body
// but LeftLeg directly under the root.
std::shared_ptr<engine::AnimationClip> Cycle(const char* name, float length, float swing) {
  auto clip = std::make_shared<engine::AnimationClip>(name, true);
  const char* limbs[] = {"Body/LeftArm", "Body/RightArm", "LeftLeg", "RightLeg"};
  for (int i = 0; i < 4; ++i) {
    // Left and right limbs swing in opposition: with a swing of 25, LeftArm starts at 25 degrees
    // and RightArm at -25, and they trade places at half the length. The last key repeats the
    // first, so the cycle joins without a jump.
    const float s = (i % 2 ? -swing : swing);
    clip->AddTrack(limbs[i], AnimatedProperty::LocalEulerAngles,
                   {{0, {s, 0, 0}}, {length / 2, {-s, 0, 0}}, {length, {s, 0, 0}}}, engine::Interpolation::Smooth);
  }
  // The body rises twice per cycle, peaking at a quarter and three quarters of the length, the
  // same moments as the footstep events.
  clip->AddTrack("Body", AnimatedProperty::LocalPosition,
                 {{0, {0, 1, 0}}, {length / 4, {0, 1.05f, 0}}, {length / 2, {0, 1, 0}}, {length * 0.75f, {0, 1.05f, 0}},
                  {length, {0, 1, 0}}},
                 engine::Interpolation::Smooth);
  clip->AddTrack("Body/Head", AnimatedProperty::LocalEulerAngles, {{0, {0, -3, 0}}, {length, {0, 3, 0}}});
  // A constant scale changes no pose but adds a track to the work.
  clip->AddTrack("", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {length, {1, 1, 1}}});
  // Scaled with the clip: the 1 s walk steps at 0.25 and 0.75 s, the 0.6 s run at 0.15 and 0.45 s.
  clip->AddEvent(length * 0.25f, "FootStep");
  clip->AddEvent(length * 0.75f, "FootStep");
  return clip;
}

// One graph is built per benchmark and shared by all its rigs. The names here are what the callers
// use: BuildRig sets "Blend", and the fade benchmark asks for "Boost" and "Run".
std::shared_ptr<engine::AnimationGraph> RunnerGraph() {
  auto graph = std::make_shared<engine::AnimationGraph>();
  graph->AddFloat("Blend", 0.5f);
  graph->AddTrigger("fall");
  // Walk sits at blend 0 and run at 1, so values between them mix two clips.
  graph->AddBlendState("Run", "Blend", {{0, Cycle("walk", 1.0f, 25)}, {1, Cycle("run", 0.6f, 45)}});
  graph->AddState("Boost", Cycle("boost", 0.5f, 60));
  graph->AddState("Fall", Cycle("fall", 1.2f, 10));
  graph->AddTransition("", "Fall", {{"fall"}}, 0.3f);
  return graph;
}

void BuildRig(engine::World& world, const std::shared_ptr<engine::AnimationGraph>& graph, int i) {
  engine::GameObject& root = world.CreateObject("Runner");
  // Lays the rigs out 40 to a row: rig 85 stands at x 5, z 2.
  root.GetTransform().SetPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
  engine::GameObject& body = world.CreateObject("Body", &root.GetTransform());
  world.CreateObject("Head", &body.GetTransform());
  world.CreateObject("LeftArm", &body.GetTransform());
  world.CreateObject("RightArm", &body.GetTransform());
  world.CreateObject("LeftLeg", &root.GetTransform());
  world.CreateObject("RightLeg", &root.GetTransform());
  root.AddComponent<Feet>();
  auto& controller = root.AddComponent<engine::AnimationController>(graph);
  // Spreads the blend from 0 to 0.9 over the rigs, so rig 37 gets 0.7 and most rigs mix both
  // clips.
  controller.SetFloat("Blend", static_cast<float>(i % 10) / 10.0f);
}

void BM_AnimatorsAdvance(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  auto graph = RunnerGraph();
  for (int i = 0; i < count; ++i) BuildRig(world, graph, i);
  world.Step(1.0f / 60);  // binds, and sets the frame delta the system reads
  auto* system = world.GetSystem<engine::AnimationSystem>();
  // Calls the system directly, leaving the rest of the frame out of the timing; the delta stays
  // the one set by the step above.
  for (auto _ : state) system->OnAnimate();
  state.counters["animators"] = count;
  // The flags multiply the count by the iterations, divide by the time and invert: 1,000 animators
  // in 100 microseconds come out as 100 ns each.
  state.counters["ns_per_animator"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorsAdvance)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Whole frames with cross-fades going on: every tenth rig fades between states each frame.
void BM_AnimatorsFrameWithFades(benchmark::State& state) {
  engine::World world;
  auto graph = RunnerGraph();
  for (int i = 0; i < 1000; ++i) BuildRig(world, graph, i);
  // Collected once, outside the timing; no rig is added or removed afterwards, so the pointers
  // stay good.
  std::vector<engine::AnimationController*> controllers = world.FindComponents<engine::AnimationController>();
  world.Step(1.0f / 60);
  int64_t frame = 0;
  for (auto _ : state) {
    // Frame 3 starts fades on rigs 3, 13, 23 and so on, 100 in all. Each rig's turn comes every
    // ten frames and alternates between Boost and Run. A fade lasts 0.25 s, or 15 frames, so the
    // next one starts while it is still running.
    for (std::size_t i = static_cast<std::size_t>(frame % 10); i < controllers.size(); i += 10)
      controllers[i]->CrossFade(frame % 20 < 10 ? "Boost" : "Run", 0.25f);
    world.Step(1.0f / 60);
    ++frame;
  }
  state.counters["animators"] = 1000;
}
BENCHMARK(BM_AnimatorsFrameWithFades)->Unit(benchmark::kMicrosecond);

// 10 effects of 1,000 live particles each (rate 2,000/s, lifetime 0.5 s), in steady state.
void BM_ParticlesUpdate(benchmark::State& state) {
  // A fixed seed gives the effects the same random sequence in every run.
  engine::Random::Seed(7);
  engine::World world;
  std::vector<engine::ParticleEffect*> effects;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject& o = world.CreateObject("Fx");
    // Kept inactive until its fields are set, so the effect does not start with default settings.
    o.SetActive(false);
    auto& fx = o.AddComponent<engine::ParticleEffect>();
    // Matches the steady state: 2,000 particles a second living 0.5 s each make 1,000 alive.
    fx.maxParticles = 1000;
    fx.emissionRate = 2000;
    fx.lifetime = {0.5f, 0.5f};
    fx.speed = {1, 3};
    fx.gravity = {0, -9.8f, 0};
    fx.sizeOverLife = {{0, 1}, {1, 0}};
    fx.colorOverLife = {{0, glm::vec4(1)}, {0.7f, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
    fx.rotationSpeed = {-90, 90};
    // Alternates the two simulation spaces, so the figure averages five effects of each.
    fx.space = i % 2 ? engine::SimulationSpace::Local : engine::SimulationSpace::World;
    o.SetActive(true);
    effects.push_back(&fx);
  }
  // Sixty steps make one second, twice a particle's lifetime, so births and deaths have balanced
  // out.
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);  // reach the steady state
  // Counted once before the timing; the per-particle figure relies on this number holding while
  // the loop runs.
  std::size_t live = 0;
  for (auto* fx : effects) live += fx->ParticleCount();
  // Simulates the effects directly, so the world's other per-frame work is not timed.
  for (auto _ : state)
    for (auto* fx : effects) fx->Simulate(1.0f / 60);
  state.counters["particles"] = static_cast<double>(live);
  state.counters["ns_per_particle"] = benchmark::Counter(
      static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
