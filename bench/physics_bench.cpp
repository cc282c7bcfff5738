// Physics costs: a ray pick among 1,000 colliders (target <= 2 us) and one physics step
// that checks 10,000 trigger pairs (target <= 1 ms).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

using namespace engine;

namespace {

// 1,000 unit boxes scattered through a 60 x 60 x 60 volume, half of them turned, on four
// layers; rays from random points outside towards random points inside.
struct PickScene {
  World world;
  std::vector<Ray> rays;
  explicit PickScene(bool parented) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-30, 30), angle(0, 360);
    Transform* holder = parented ? &world.CreateObject("holder").GetTransform() : nullptr;
    for (int i = 0; i < 1000; ++i) {
      GameObject& o = world.CreateObject("box", holder);
      o.SetLayer(8 + i % 4);
      o.GetTransform().SetPosition({pos(rng), pos(rng), pos(rng)});
      if (i % 2) o.GetTransform().SetEulerAngles({angle(rng), angle(rng), 0});
      o.AddComponent<BoxCollider>();
    }
    for (int i = 0; i < 1024; ++i) {
      const glm::vec3 from(pos(rng) * 3, 100, pos(rng) * 3);
      const glm::vec3 to(pos(rng), pos(rng), pos(rng));
      rays.push_back(Ray{from, to - from});
    }
    world.Step(0.016f);  // a frame start re-reads poses and tidies the broad phase
  }
};

void BM_RayPick1000Colliders(benchmark::State& state) {
  PickScene scene(state.range(0) != 0);
  RaycastHit hit;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += Physics::Raycast(scene.rays[i++ & 1023], hit, 1000, LayerMask::Everything());
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RayPick1000Colliders)->Arg(0)->Arg(1)->ArgName("parented");

void BM_RayPick1000CollidersOneLayer(benchmark::State& state) {
  PickScene scene(false);
  RaycastHit hit;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Physics::Raycast(scene.rays[i++ & 1023], hit, 1000, LayerMask::Of(9)));
  }
}
BENCHMARK(BM_RayPick1000CollidersOneLayer);

// The same picks with the per-query pose re-read switched off (poses synced once): the
// cost of the pick itself, which is what every query costs when the core can tell that no
// transform changed.
void BM_RayPick1000CollidersPosesSynced(benchmark::State& state) {
  PickScene scene(false);
  PhysicsWorld::Get().SetRefreshPerQuery(false);
  RaycastHit hit;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += Physics::Raycast(scene.rays[i++ & 1023], hit, 1000, LayerMask::Everything());
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RayPick1000CollidersPosesSynced);

// `count` trigger spheres (10,000 unless given), each overlapping its own static box: as
// many candidate pairs. The per-pair cost should stay flat as the count grows.
// mode 0: all still (no pose is re-read and no pair's colliders are looked at);
// mode 1: every sphere moves before each step and stays touching (every pair's shapes are
//         tested again; no reactions);
// mode 2: every sphere crosses its box's face each step, so every pair flips between entry
//         and exit: 20,000 reactions delivered per step (the cost of delivery, for scale).
void BM_PhysicsStep10000TriggerPairs(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int count = state.range(1) > 0 ? static_cast<int>(state.range(1)) : 10000;
  World world;
  std::vector<Transform*> spheres;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 at(float(i % 100) * 3, 0, float(i / 100) * 3);
    GameObject& box = world.CreateObject("cell");
    box.GetTransform().SetPosition(at);
    box.AddComponent<BoxCollider>();
    GameObject& s = world.CreateObject("probe");
    s.GetTransform().SetPosition(at + glm::vec3(0.8f, 0, 0));
    auto& c = s.AddComponent<SphereCollider>();
    c.SetTrigger(true);
    spheres.push_back(&s.GetTransform());
  }
  // Sphere radius 0.5 against the box face at x + 0.5: touching while dx <= 1. The two
  // offsets of a mode stay within the broad phase's margin of each other, so once the spheres
  // have been at one of them no leaf is re-inserted.
  auto place = [&](int tick) {
    const bool odd = (tick & 1) != 0;
    const float dx = mode == 1 ? (odd ? 0.80f : 0.86f) : (odd ? 0.95f : 1.03f);
    for (std::size_t i = 0; i < spheres.size(); ++i)
      spheres[i]->SetPosition({float(i % 100) * 3 + dx, 0, float(i / 100) * 3});
  };
  PhysicsWorld& physics = PhysicsWorld::Get();
  physics.OnPhysicsStep();
  if (mode != 0) {
    // Untimed: the first move re-inserts every sphere (each was inserted at 0.8, outside the
    // margin of mode 2's offsets). Timed, that one-time cost would be spread over however
    // many iterations run, which are far fewer at 100,000 pairs than at 1,000, and so would
    // skew the per-pair comparison between the two.
    place(0);
    physics.OnPhysicsStep();
  }
  int tick = 0;
  for (auto _ : state) {
    if (mode != 0) {
      state.PauseTiming();
      place(++tick);
      state.ResumeTiming();
    }
    physics.OnPhysicsStep();
  }
  state.counters["pairs"] = double(physics.CandidatePairCount());
  state.counters["touching"] = double(physics.TouchingPairCount());
  state.counters["ns_per_pair"] = benchmark::Counter(double(count) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep10000TriggerPairs)
    ->ArgNames({"mode", "count"})
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Args({2, 10000})
    ->Args({2, 1000})
    ->Args({2, 100000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
