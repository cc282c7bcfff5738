// The settings store with the file backend: what a change costs the main thread (target:
// at most 1 µs), what the end-of-frame commit costs for a frame's writes, and how long a
// change takes to be durable on disk, by write-behind alone and by an explicit flush. The
// memory backend's figures are there for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/core/file_settings_backend.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::FileSettingsBackend;
using engine::SettingsStore;

// The store on a file backend in a fresh temporary directory, with `keys` other keys stored
// (a board's worth, or many more); back on memory and removed afterwards.
class FileStore {
 public:
  explicit FileStore(int keys)
      : dir_(fs::temp_directory_path() /
             ("settings-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()))) {
    auto backend = std::make_unique<FileSettingsBackend>(dir_);
    backend_ = backend.get();
    SettingsStore::UseBackend(std::move(backend));
    for (int k = 0; k < keys; ++k) SettingsStore::SetInt("Grid" + std::to_string(k), k);
    SettingsStore::Flush();
  }
  ~FileStore() {
    SettingsStore::UseBackend(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  FileSettingsBackend& Backend() { return *backend_; }

 private:
  fs::path dir_;
  FileSettingsBackend* backend_;  // owned by the store
};

void SetIntWithFileBackend(benchmark::State& state) {
  FileStore store(static_cast<int>(state.range(0)));
  int gold = 0;
  for (auto _ : state) SettingsStore::SetInt("Gold", ++gold);
}
BENCHMARK(SetIntWithFileBackend)->Arg(16)->Arg(1000)->ArgName("keys");

// Writes of one key that the end of each frame commits: per write, with the commit's share
// (one commit per 64 writes, as a frame that writes the same key often does).
void SetIntAndCommitEvery64WithFileBackend(benchmark::State& state) {
  FileStore store(static_cast<int>(state.range(0)));
  int gold = 0;
  for (auto _ : state) {
    SettingsStore::SetInt("Gold", ++gold);
    if ((gold & 63) == 0) SettingsStore::Commit();
  }
}
BENCHMARK(SetIntAndCommitEvery64WithFileBackend)->Arg(16)->Arg(1000)->ArgName("keys");

// A purchase's frame: four keys written, then the frame's commit. Per frame.
void PurchaseFrameWithFileBackend(benchmark::State& state) {
  FileStore store(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    ++n;
    SettingsStore::SetInt("Gold", n);
    SettingsStore::SetInt("IncomeValue", n);
    SettingsStore::SetInt("Threadmill", n & 7);
    SettingsStore::SetString("Grid3", std::to_string(n & 15));
    SettingsStore::Commit();
  }
}
BENCHMARK(PurchaseFrameWithFileBackend)->Arg(16)->Arg(1000)->ArgName("keys");

void SetStringWithFileBackend(benchmark::State& state) {
  FileStore store(16);
  int n = 0;
  for (auto _ : state) SettingsStore::SetString("Name", "player " + std::to_string(++n));
}
BENCHMARK(SetStringWithFileBackend);

void GetIntWithFileBackend(benchmark::State& state) {
  FileStore store(16);
  SettingsStore::SetInt("Gold", 5);
  for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetInt("Gold"));
}
BENCHMARK(GetIntWithFileBackend);

void SetIntWithMemoryBackend(benchmark::State& state) {
  SettingsStore::UseBackend(nullptr);
  int gold = 0;
  for (auto _ : state) SettingsStore::SetInt("Gold", ++gold);
}
BENCHMARK(SetIntWithMemoryBackend);

// From a change (and its frame's commit) to the file holding it, with no flush: the
// writer's delay plus one write.
void ChangeToDurableByWriteBehind(benchmark::State& state) {
  FileStore store(16);
  int gold = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SettingsStore::SetInt("Gold", ++gold);
    SettingsStore::Commit();
    const std::uint64_t change = store.Backend().ChangeSequence();
    while (store.Backend().DurableSequence() < change) std::this_thread::sleep_for(std::chrono::microseconds(100));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(ChangeToDurableByWriteBehind)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// From a change to the end of a flush: one whole atomic replace (write, fsync, renames,
// directory fsync).
void ChangeToDurableByFlush(benchmark::State& state) {
  FileStore store(static_cast<int>(state.range(0)));
  int gold = 0;
  for (auto _ : state) {
    SettingsStore::SetInt("Gold", ++gold);
    SettingsStore::Flush();
  }
}
BENCHMARK(ChangeToDurableByFlush)->Arg(16)->Arg(1000)->ArgName("keys")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
