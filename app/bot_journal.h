// What a bot's run shows over game time: a CSV row every second (gold, income, the three
// prices, worn levels, treadmill level, gold earned so far), the moment each milestone was
// first reached, gold earned per minute in each treadmill phase, and, every simulated
// minute, the process's memory (resident, anonymous and file-backed, the heap in use and
// held free, JIT code), the renderer's GPU cache and the world's object count (the soak
// figures).
// It only reads the scene's public state, at the end of each frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/process_memory.h"
#include "engine/core/world_system.h"
#include "engine/render/gpu_cache_stats.h"

namespace app {

class BotJournal : public engine::WorldSystem {
 public:
  struct Milestone {
    std::string name;
    double seconds = 0;  // game time when first reached
  };
  struct Phase {
    int treadmillLevel = 0;
    double start = 0, end = 0;
    std::int64_t earned = 0;
  };
  struct MemorySample {
    int minute = 0;
    std::int64_t residentKiB = 0;  // 0 where the platform cannot tell
    std::size_t objects = 0;
    ProcessMemory::Sample process;
    engine::GpuCacheStats gpu;  // all zero without a renderer
  };

  // `csv` (may be null) gets the header now and a row every second; the caller owns it.
  explicit BotJournal(std::FILE* csv = nullptr);

  void OnRender() override;  // end of frame (also headless: every system's hook runs)

  const std::vector<Milestone>& Milestones() const { return milestones_; }
  const std::vector<Phase>& Phases() const { return phases_; }
  const std::vector<MemorySample>& Memory() const { return memory_; }
  std::int64_t Earned() const { return earned_; }
  double Seconds() const { return seconds_; }
  // The report: milestones, time to each treadmill level and to the best pieces, gold per
  // minute per phase, memory figures.
  std::string Report() const;

  // Where the minute's GPU figures come from (a windowed run's renderer); unset: zeros.
  void SetGpuProbe(std::function<engine::GpuCacheStats()> probe) { gpuProbe_ = std::move(probe); }

 private:
  void Reach(const std::string& name);

  std::FILE* csv_;
  std::function<engine::GpuCacheStats()> gpuProbe_;
  std::vector<Milestone> milestones_;
  std::vector<Phase> phases_;
  std::vector<MemorySample> memory_;
  std::int64_t earned_ = 0;
  double seconds_ = 0;
  std::int64_t frames_ = 0;
  bool seen_ = false;
  int lastGold_ = 0, lastAdd_ = 0, lastIncome_ = 0, lastNext_ = 0;
};

}  // namespace app
