// The shipped scene's logic headless (no renderer): one fixed 1/60 s frame of the scene as
// it stands after its start, with the runner running and the HUD shown.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/scenes.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"

namespace {

void BM_ShippedSceneLogicFrame(benchmark::State& state) {
  engine::Screen::Reset();
  engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  engine::Random::Seed(7);
  engine::World world;
  content::RegisterScenes(world);
  world.LoadSceneNow(0);
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
  for (auto _ : state) world.Step(1.0f / 60.0f);
  state.SetLabel("per frame");
}
BENCHMARK(BM_ShippedSceneLogicFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
