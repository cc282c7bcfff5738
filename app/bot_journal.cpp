/*
 * Turns a run into figures: OnRender counts frames, compares gold and prices with those of the
 * frame before, and files the result under milestones, treadmill phases, CSV rows and minute
 * samples, which Report later prints as text. Time is the frame count divided by 60, so it does
 * not depend on how fast the machine runs. The earned total is updated before the phases, which
 * take their share of it. Milestone names link OnRender to Report, which finds them by exact text,
 * so a name must be changed in both.
 */
#include "app/bot_journal.h"

#include <algorithm>
#include <cinttypes>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/item_level.h"
#include "game/core/game_manager.h"
#include "game/runner/character.h"


namespace app {
namespace {

constexpr int kFramesPerSecond = 60;

std::string Duration(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

}  // namespace

BotJournal::BotJournal(std::FILE* csv) : csv_(csv) {
  // The columns named here must keep the order of the values printed in OnRender. A null csv_
  // skips both.
  if (csv_)
    std::fprintf(csv_,
                 "time_s,gold,income,add_price,income_price,treadmill_price,clothes_level,shoes_level,"
                 "treadmill_level,earned\n");
}

// Keeps only the first time. Callers pass the same name again in every frame where it still holds,
// and a name already listed is ignored, so the list stays in the order things were first reached.
void BotJournal::Reach(const std::string& name) {
  for (const Milestone& m : milestones_)
    if (m.name == name) return;
  milestones_.push_back({name, seconds_});
}

void BotJournal::OnRender() {
  const engine::World& world = engine::World::Get();
  ++frames_;
  // Frame 90 is 1.5 s. Frames are counted before the scene check below, so time also runs while a
  // scene is being rebuilt.
  seconds_ = static_cast<double>(frames_) / kFramesPerSecond;
  const GameManager* gm = world.FindComponent<GameManager>();
  const Grid* grid = world.FindComponent<Grid>();
  const Character* runner = world.FindComponent<Character>();
  if (!gm || !grid || !runner) return;  // a scene being rebuilt

  // Earnings: what the gold rose by, plus what a purchase seen in this frame cost (a price
  // that went up was paid at its old value).
  if (seen_) {
    // Example: gold goes from 100 to 75 while the add price goes from 30 to 35. The item cost the
    // old 30, so 75 - 100 + 30 = 5 was earned.
    std::int64_t spent = 0;
    if (grid->upgradeAddCost > lastAdd_) spent += lastAdd_;
    if (grid->upgradeIncomeCost > lastIncome_) spent += lastIncome_;
    if (grid->upgradeNextCost > lastNext_) spent += lastNext_;
    // Gold is widened to 64 bits before the subtraction. A fall in gold that no price rise
    // explains counts as 0, so the total never goes down.
    earned_ += std::max<std::int64_t>(0, std::int64_t{gm->currentGold} - lastGold_ + spent);
    if (grid->upgradeAddCost > lastAdd_) Reach("bought an item");
    if (grid->upgradeIncomeCost > lastIncome_) Reach("bought income");
  }
  // The first frame with a complete scene only stores its values. Compared with the initial zeros,
  // the starting gold would count as earned and the prices as raised.
  seen_ = true;
  lastGold_ = gm->currentGold;
  lastAdd_ = grid->upgradeAddCost;
  lastIncome_ = grid->upgradeIncomeCost;
  lastNext_ = grid->upgradeNextCost;

  for (const auto& box : grid->gridBoxes) {
    const GridBox* cell = box.Get();
    if (!cell || cell->isEmpty) continue;
    const int level = cell->elementLevel;
    if ((level >= 1 && level <= ItemLevel::kClothesTop) || (level > ItemLevel::kShoesBase && level <= ItemLevel::kShoesTop))
      Reach("merged a piece");
    if (level == ItemLevel::kEnergyDrink) Reach("got an energy drink");
  }
  // Counting from 1 gives a level that was jumped over its milestone too, at the same time as the
  // higher one.
  for (int level = 1; level <= runner->clothesLevel; ++level) Reach("clothes level " + std::to_string(level));
  for (int level = 1; level <= runner->shoeLevel; ++level) Reach("shoes level " + std::to_string(level));
  for (int level = 1; level <= grid->treadmillLevel; ++level) Reach("treadmill level " + std::to_string(level));

  // Only the latest phase is compared, so a return to an earlier level opens a new phase. The old
  // phase ends exactly where the new one starts.
  if (phases_.empty() || phases_.back().treadmillLevel != grid->treadmillLevel) {
    if (!phases_.empty()) phases_.back().end = seconds_;
    phases_.push_back({grid->treadmillLevel, seconds_, seconds_, 0});
  }
  Phase& phase = phases_.back();
  phase.end = seconds_;
  // The total less what the earlier phases hold, so the phases add up to earned_: with 500 in all
  // and 300 before, this one has 200. Gold from the frame in which the level changes goes to the
  // new phase.
  phase.earned = earned_ - [&] {
    std::int64_t before = 0;
    for (std::size_t i = 0; i + 1 < phases_.size(); ++i) before += phases_[i].earned;
    return before;
  }();

  if (frames_ % kFramesPerSecond == 0 && csv_)
    std::fprintf(csv_, "%.0f,%d,%d,%d,%d,%d,%d,%d,%d,%" PRId64 "\n", seconds_, gm->currentGold, gm->currentIncome,
                 grid->upgradeAddCost, grid->upgradeIncomeCost, grid->upgradeNextCost, runner->clothesLevel,
                 runner->shoeLevel, grid->treadmillLevel, earned_);
  // First true at frame 3600, so samples start at minute 1.
  if (frames_ % (60 * kFramesPerSecond) == 0) {
    MemorySample m;
    m.minute = static_cast<int>(frames_ / (60 * kFramesPerSecond));
    m.process = ProcessMemory::Now();
    m.residentKiB = m.process.residentKiB;
    m.objects = world.ObjectCount();
    if (gpuProbe_) m.gpu = gpuProbe_();
    memory_.push_back(m);
  }
}

std::string BotJournal::Report() const {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "game time %s, gold earned %" PRId64 "\n", Duration(seconds_).c_str(), earned_);
  out += line;
  out += "milestones (game time when first reached):\n";
  for (const Milestone& m : milestones_) {
    std::snprintf(line, sizeof line, "  %-22s %10s\n", m.name.c_str(), Duration(m.seconds).c_str());
    out += line;
  }
  auto reached = [&](const std::string& name) -> std::string {
    for (const Milestone& m : milestones_)
      if (m.name == name) return Duration(m.seconds);
    return "not reached";
  };
  for (int level = 1; level <= Grid::kTopTreadmillLevel; ++level)
    out += "time to treadmill level " + std::to_string(level) + ": " + reached("treadmill level " + std::to_string(level)) + "\n";
  out += "time to the best clothes (level 6): " + reached("clothes level 6") + "\n";
  out += "time to the best shoes (level 6): " + reached("shoes level 6") + "\n";
  out += "gold per minute by phase:\n";
  for (const Phase& p : phases_) {
    const double minutes = (p.end - p.start) / 60.0;
    // A phase opened in the last frame has no length yet, so its rate is given as 0.0 rather than
    // divided by zero.
    std::snprintf(line, sizeof line, "  treadmill level %d, %8.1f s to %8.1f s: %10.1f gold/min\n", p.treadmillLevel,
                  p.start, p.end, minutes > 0 ? p.earned / minutes : 0.0);
    out += line;
  }
  if (!memory_.empty()) {
    out += "memory every simulated minute (resident KiB, scene objects):";
    for (const MemorySample& m : memory_) {
      std::snprintf(line, sizeof line, "%s%d:%" PRId64 "/%zu", m.minute % 10 == 1 ? "\n  " : " ", m.minute,
                    m.residentKiB, m.objects);
      out += line;
    }
    out += "\n";
    // Where the memory is, minute by minute: a leak grows the heap in use; fragmentation
    // grows the free part; a driver compiling new shader variants grows the JIT code; GPU
    // copies re-made rather than kept show as "made" rising with "freed".
    out += "memory detail (KiB; minute: resident anon file | heap used free | jit | gpu meshes textures KiB, "
           "made refreshed freed):\n";
    for (const MemorySample& m : memory_) {
      const ProcessMemory::Sample& p = m.process;
      std::snprintf(line, sizeof line,
                    "  %d: %" PRId64 " %" PRId64 " %" PRId64 " | %" PRId64 " %" PRId64 " | %" PRId64
                    " | %zu %zu %zu, %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
                    m.minute, p.residentKiB, p.anonymousKiB, p.fileKiB, p.heapUsedKiB, p.heapFreeKiB,
                    p.executableKiB, m.gpu.meshes, m.gpu.textures, m.gpu.bytes / 1024, m.gpu.created,
                    m.gpu.refreshed, m.gpu.freed);
      out += line;
    }
    // The first sample is the baseline and maxKiB starts from it, so growth cannot be negative:
    // 200000 KiB rising to 210000 gives 5.0 %. A baseline of 0 gives 0.0.
    const MemorySample& first = memory_.front();
    std::int64_t maxKiB = first.residentKiB;
    std::size_t minObjects = first.objects, maxObjects = first.objects;
    for (const MemorySample& m : memory_) {
      maxKiB = std::max(maxKiB, m.residentKiB);
      minObjects = std::min(minObjects, m.objects);
      maxObjects = std::max(maxObjects, m.objects);
    }
    const double growth = first.residentKiB > 0 ? 100.0 * (maxKiB - first.residentKiB) / first.residentKiB : 0.0;
    std::snprintf(line, sizeof line,
                  "resident memory after minute 1: %" PRId64 " KiB, highest %" PRId64
                  " KiB (+%.1f %%); objects %zu..%zu\n",
                  first.residentKiB, maxKiB, growth, minObjects, maxObjects);
    out += line;
  }
  return out;
}

}  // namespace app
