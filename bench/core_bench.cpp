// Engine core costs: the frame loop over many ticking components, resuming many routines,
// and a handle check with dereference.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void OnTick() override { ++ticks; }
};

struct Waiter : engine::Component {
  int resumes = 0;
  engine::Routine Loop() {
    for (;;) {
      co_await engine::Wait::Frame();
      ++resumes;
    }
  }
};

// One frame of 10,000 objects with one ticking component each (the per-frame cost includes
// the physics tick pass of the frames that have a physics step, the late tick pass and the
// first-frame bookkeeping). Reports ns per component.
void BM_FrameTicks(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o").AddComponent<Ticker>();
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(n) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameTicks)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame in which 10,000 routines waiting one frame are resumed (and wait again).
void BM_RoutineResume(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  auto& waiter = world.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < n; ++i) waiter.StartRoutine("loop", waiter.Loop());
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["routines"] = static_cast<double>(world.Routines().Count());
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A handle's absent test plus a dereference, over many handles so the registry is not all
// in one cache line.
void BM_HandleCheckAndDeref(benchmark::State& state) {
  engine::World world;
  std::vector<engine::Handle<Ticker>> handles;
  for (int i = 0; i < 1024; ++i) handles.emplace_back(world.CreateObject("o").AddComponent<Ticker>());
  std::size_t i = 0;
  long sum = 0;
  for (auto _ : state) {
    if (Ticker* t = handles[i++ & 1023].Get()) sum += t->ticks;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_HandleCheckAndDeref);

}  // namespace

BENCHMARK_MAIN();
