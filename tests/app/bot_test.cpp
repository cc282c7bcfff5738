// Five minutes of game time of the autoplay bot on the shipped scene, with a fixed seed,
// reach a fixed set of milestones. The set, not the exact gold: a balance change shows up
// here as a milestone gained or lost.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bot.h"
#include "app/bot_journal.h"
#include "content/scenes.h"
#include "engine/audio/haptics_recorder.h"
#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "game/board/grid.h"
#include "game/core/game_manager.h"

namespace {

// The world lives in an inner scope, so the results are copied out before the journal goes with
// it, and the backend and the file are released after it.
TEST(Bot, FiveMinutesReachTheMilestonesOfItsSeed) {
  engine::LogCapture log;
  engine::HapticsRecorder haptics;
  engine::Screen::Reset();
  // Settings live in memory, so the run neither reads nor changes a stored save. This comes before
  // the world so that scene loading already sees it.
  engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  engine::Random::Seed(1);
  std::vector<std::string> reached;
  std::string report;
  int gold = 0, income = 0;
  std::FILE* csv = std::tmpfile();
  ASSERT_NE(csv, nullptr);
  long csvBytes = 0;
  {
    engine::World world;
    content::RegisterScenes(world);
    world.LoadSceneNow(0);
    const app::Bot& bot = world.AddSystem<app::Bot>();
    const app::BotJournal& journal = world.AddSystem<app::BotJournal>(csv);
    // 18000 frames of 1/60 s make 300 s.
    for (int frame = 0; frame < 5 * 60 * 60; ++frame) world.Step(1.0f / 60.0f);
    for (const auto& m : journal.Milestones()) reached.push_back(m.name);
    report = journal.Report();
    gold = world.FindComponent<GameManager>()->currentGold;
    income = world.FindComponent<GameManager>()->currentIncome;
    EXPECT_GT(bot.Actions().merges, 0);
    EXPECT_GT(bot.Actions().boostTaps, 0);
    EXPECT_DOUBLE_EQ(journal.Seconds(), 300.0);
    ASSERT_EQ(journal.Memory().size(), 5u) << "a memory sample every simulated minute";
    // Read while the file is still open: after the writes, the position is the number of bytes.
    csvBytes = std::ftell(csv);
  }
  engine::SettingsStore::UseBackend(nullptr);
  // Closed after the journal that writes to it is gone; closing also deletes a tmpfile.
  std::fclose(csv);

  const std::vector<std::string> expected = {
      "bought an item", "got an energy drink", "bought income", "merged a piece", "clothes level 1",
      "shoes level 1",  "shoes level 2",       "clothes level 2", "clothes level 3", "shoes level 3"};
  // Sorted copies compare which milestones were reached, not their order, so a change of order
  // alone does not fail.
  std::vector<std::string> sortedReached = reached, sortedExpected = expected;
  std::sort(sortedReached.begin(), sortedReached.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedReached, sortedExpected) << report;
  EXPECT_GT(income, 1) << "income was bought";
  EXPECT_GE(gold, 0);
  // A header and a row per second.
  EXPECT_GT(csvBytes, 300 * 20);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << report;
}

TEST(Bot, TheReportGivesTheTimesAndTheGoldPerMinuteOfEachPhase) {
  engine::Screen::Reset();
  engine::HapticsRecorder haptics;
  engine::LogCapture log;
  engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  // A save one purchase short of the first treadmill level: the bot buys it and a second
  // phase begins.
  engine::SettingsStore::SetInt(GameManager::PrefsGoldKey, 5000);
  engine::SettingsStore::SetInt(Grid::PrefsAddKey, 40);
  engine::Random::Seed(3);
  std::string report;
  {
    engine::World world;
    content::RegisterScenes(world);
    world.LoadSceneNow(0);
    world.AddSystem<app::Bot>();
    const app::BotJournal& journal = world.AddSystem<app::BotJournal>();
    // 1800 frames, 30 s of game time, are enough for level 1 but not for level 3.
    for (int frame = 0; frame < 30 * 60; ++frame) world.Step(1.0f / 60.0f);
    report = journal.Report();
    // Stops here with fewer than two phases, since the lines below index both.
    ASSERT_GE(journal.Phases().size(), 2u) << report;
    EXPECT_EQ(journal.Phases()[0].treadmillLevel, 0);
    EXPECT_EQ(journal.Phases()[1].treadmillLevel, 1);
    EXPECT_GT(journal.Phases()[1].earned, 0) << report;
  }
  engine::SettingsStore::UseBackend(nullptr);
  EXPECT_NE(report.find("time to treadmill level 1: "), std::string::npos) << report;
  // The line before proves the label is there; this one proves it is followed by a time rather
  // than "not reached".
  EXPECT_EQ(report.find("time to treadmill level 1: not reached"), std::string::npos) << report;
  EXPECT_NE(report.find("time to treadmill level 3: not reached"), std::string::npos) << report;
  EXPECT_NE(report.find("gold per minute by phase:\n  treadmill level 0"), std::string::npos) << report;
  EXPECT_NE(report.find("time to the best shoes (level 6): not reached"), std::string::npos) << report;
}

}  // namespace
