/*
 * Checks how the board comes back from the settings store and how a new item enters a free cell.
 * Constructing a Board installs an empty store unless told to keep the old one, so a test stores
 * its "Grid" and "Empty" keys between construction and Build. Restoring then happens within the
 * first frames, after which the cell state, the shown model and the stored keys are compared with
 * one another.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/audio/haptics_recorder.h"
#include "engine/core/log.h"

using board_fixture::Board;
using engine::SettingsStore;

namespace {

TEST(BoardRestore, FreshBoardShowsNineEmptyCells) {
  Board b;
  b.Build();
  b.Frames(2);
  for (int n = 0; n < 9; ++n) {
    EXPECT_TRUE(b.Cell(n).isEmpty) << n;
    EXPECT_EQ(b.ShownLevel(n), -1) << n;
  }
  for (int n = 0; n < 9; ++n) EXPECT_FALSE(SettingsStore::HasKey(Grid::GridKey(n)));  // restoring writes nothing
}

TEST(BoardRestore, SavedLevelsComeBackWithoutAPop) {
  struct Case {
    int level;
    const char* what;
  };
  for (Case c : {Case{3, "clothes"}, Case{12, "shoes"}, Case{14, "energy drink"}, Case{15, "oil can"}}) {
    Board b;
    SettingsStore::SetInt("Grid4", c.level);
    b.Build();
    b.Frames(1);
    EXPECT_FALSE(b.Cell(4).isEmpty) << c.what;
    EXPECT_EQ(b.Cell(4).elementLevel, c.level) << c.what;
    EXPECT_EQ(b.ShownLevel(4), c.level) << c.what;
    // Full size after one frame tells a restored item from a placed one, which is still below 1
    // while it pops.
    EXPECT_EQ(b.Item(4).visuals[c.level]->GetTransform().LocalScale(), glm::vec3(1)) << "no pop for " << c.what;
    EXPECT_FALSE(b.grid->haveEnergy);  // never saved, so a restored drink leaves it clear
  }
}

// A stored emptiness key wins over the level: 5 with key 1 loads as empty, 0 with key 0 loads as
// an item. Without the key, only a level above 0 counts as an item.
TEST(BoardRestore, EmptinessKeysDecideOverTheLevelAndOldSavesLoadAsBefore) {
  struct Case {
    int level;
    int emptyKey;  // -1: not stored (a save from before the key existed)
    bool holds;
    const char* why;
  };
  const Case cases[] = {
      {0, -1, false, "old save: level 0 means empty"},
      {0, 0, true, "base clothes item kept across a restart"},
      {5, 1, false, "the item had left; its level was not yet cleared"},
      {5, -1, true, "old save with an item"},
      {9, 0, true, "item stored with its emptiness"},
  };
  for (const Case& c : cases) {
    Board b;
    SettingsStore::SetInt("Grid2", c.level);
    // The key is left out rather than stored as -1, so the load really meets a save without it.
    if (c.emptyKey >= 0) SettingsStore::SetInt("Empty2", c.emptyKey);
    b.Build();
    b.Frames(1);
    EXPECT_EQ(!b.Cell(2).isEmpty, c.holds) << c.why;
    EXPECT_EQ(b.ShownLevel(2), c.holds ? c.level : -1) << c.why;
  }
}

TEST(BoardRestore, LevelOutsideTheRangeIsShownEmptyWithOneWarningAndKeptStored) {
  // An item has 16 models, 0 to 15, so 16 is the first level past the end and -1 the first below
  // it.
  for (int bad : {16, 42, -1}) {
    Board b;
    SettingsStore::SetInt("Grid6", bad);
    // Opened before Build to catch the warning of the load itself; the count of 1 after three
    // frames shows that it isn't repeated per frame.
    engine::LogCapture log;
    b.Build();
    b.Frames(3);
    EXPECT_TRUE(b.Cell(6).isEmpty);
    EXPECT_EQ(b.ShownLevel(6), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"Grid6\""), 1) << bad;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(SettingsStore::GetInt("Grid6"), bad);
  }
}

TEST(BoardPlacing, FillsTheFirstFreeCellInListOrderAndShowsItWithAPopLater) {
  Board b;
  // Cells 0 and 3 stay free. The others get a level and no emptiness key, which is enough for a
  // level above 0.
  for (int n = 0; n < 9; ++n)
    if (n != 0 && n != 3) SettingsStore::SetInt(Grid::GridKey(n), 1);
  b.Build();
  b.Frames(1);
  engine::HapticsRecorder haptics;
  ASSERT_TRUE(b.grid->PlaceInFirstFreeCell([] { return 7; }));
  EXPECT_EQ(haptics.Count(engine::HapticImpact::Medium), 1);
  EXPECT_FALSE(b.Cell(0).isEmpty);
  EXPECT_EQ(SettingsStore::GetInt("Grid0"), 7);   // saved at once
  EXPECT_EQ(SettingsStore::GetInt("Empty0"), 0);  // and its emptiness with it
  EXPECT_EQ(b.ShownLevel(0), -1);                 // shown 0.3 s later
  // 21 frames: just past the 0.3 s delay, so the model is on but still growing.
  b.Seconds(0.35);
  EXPECT_EQ(b.ShownLevel(0), 7);
  EXPECT_LT(b.Item(0).visuals[7]->GetTransform().LocalScale().x, 1.0f);  // popping
  b.Seconds(0.6);
  EXPECT_NEAR(b.Item(0).visuals[7]->GetTransform().LocalScale().x, 1.0f, 1e-4f);

  ASSERT_TRUE(b.grid->PlaceInFirstFreeCell([] { return 0; }));
  EXPECT_FALSE(b.Cell(3).isEmpty);
  haptics.Clear();
  int asked = 0;
  // The callback counts its calls and then yields level 0, so a call on a full board would show up
  // in the counter.
  EXPECT_FALSE(b.grid->PlaceInFirstFreeCell([&] { return ++asked, 0; }));
  EXPECT_EQ(asked, 0);  // a full board decides nothing
  EXPECT_TRUE(haptics.Pulses().empty());
}

TEST(BoardPlacing, BaseClothesItemSurvivesARestart) {
  {
    Board b;
    b.Build();
    b.Frames(1);
    ASSERT_TRUE(b.grid->PlaceInFirstFreeCell([] { return 0; }));
    b.Seconds(0.5);
    ASSERT_EQ(b.ShownLevel(0), 0);
  }
  // Passing true keeps the store that the first board filled; by then that board's scene is gone,
  // as after a real restart.
  Board restarted(true);
  restarted.Build();
  restarted.Frames(1);
  EXPECT_FALSE(restarted.Cell(0).isEmpty);
  EXPECT_EQ(restarted.ShownLevel(0), 0);
  EXPECT_TRUE(restarted.Cell(1).isEmpty);
}

}  // namespace
