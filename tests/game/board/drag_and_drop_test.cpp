/*
 * Plays drags on the board by touch and checks what each drop target does with the item: another
 * cell, the runner, the trash bin or nothing at all. A test stores its levels, builds the scene
 * through Layout, and opens its log and haptics recorders afterwards so that they hold the drag
 * alone. Results come in two stages: the outcome is decided and logged by the time Drag returns,
 * while flights, shown models and the clearing of the source cell's level are checked after Settle
 * or a timed wait.
 */
#include <gtest/gtest.h>

#include "drag_fixture.h"
#include "engine/audio/haptics_recorder.h"
#include "engine/core/log.h"

using board_fixture::CellPosition;
using board_fixture::DragBoard;
using engine::HapticImpact;
using engine::LogLevel;
using engine::SettingsStore;

namespace {

// Stores the given cell levels (every other cell empty) and builds the board.
void Layout(DragBoard& b, std::initializer_list<std::pair<int, int>> cells) {
  // The emptiness key is written as well because level 0 without it would load as an empty cell.
  // Since this function also builds the scene, any other setting a test needs, such as the worn
  // levels, has to be stored before the call.
  for (auto [cell, level] : cells) {
    SettingsStore::SetInt(Grid::GridKey(cell), level);
    SettingsStore::SetInt(Grid::EmptyKey(cell), 0);
  }
  b.Build();
}

// Measures the item object rather than its models, so it also works for an item that shows
// nothing.
bool AtHome(DragBoard& b, int cell) {
  return glm::length(b.Item(cell).GetTransform().Position() - CellPosition(cell)) < 1e-3f;
}

TEST(DragAndDrop, MoveToAnEmptyCellHandsTheLevelOverAndSavesBothCells) {
  DragBoard b;
  Layout(b, {{0, 3}});
  engine::LogCapture log;
  b.Drag(0, CellPosition(4));
  EXPECT_EQ(log.CountExact("Change Position"), 1);
  EXPECT_EQ(SettingsStore::GetInt("Grid4"), 3);
  EXPECT_EQ(SettingsStore::GetInt("Empty4"), 0);
  // The source is marked empty at once, while its level is only expected to be 0 after Settle. A
  // restart in between still loads cell 0 as empty, because the emptiness key decides over the
  // level.
  EXPECT_EQ(SettingsStore::GetInt("Empty0"), 1);
  EXPECT_TRUE(b.Cell(0).isEmpty);
  EXPECT_FALSE(b.Cell(4).isEmpty);
  b.Settle();
  EXPECT_EQ(SettingsStore::GetInt("Grid0"), 0);
  EXPECT_EQ(b.ShownLevel(4), 3);
  EXPECT_EQ(b.ShownLevel(0), -1);
  EXPECT_TRUE(AtHome(b, 0));  // the dragged object went home, hidden
  // The controller must let go of the item when the drag ends, or a later release would act on it
  // again.
  EXPECT_EQ(b.controller->element.Get(), nullptr);
}

// A merge raises the target by one level and empties the source. The cases include the last step
// of each kind: 5 to 6 for clothes, 12 to 13 for shoes, and 14 to 15 from drink to oil can.
TEST(DragAndDrop, EqualItemsMergeIntoTheNextLevelForEveryKind) {
  struct Case {
    int level;
    const char* kind;
  };
  for (Case c : {Case{3, "clothes"}, Case{5, "clothes to top"}, Case{8, "shoes"}, Case{12, "shoes to top"},
                 Case{14, "energy drinks to an oil can"}}) {
    DragBoard b;
    Layout(b, {{0, c.level}, {4, c.level}});
    engine::LogCapture log;
    engine::HapticsRecorder haptics;
    b.Drag(0, CellPosition(4));
    EXPECT_EQ(log.CountExact("Merge"), 1) << c.kind;
    // The new level is stored and set in the cell before the effect plays; the model follows and
    // is checked after Settle.
    EXPECT_EQ(SettingsStore::GetInt("Grid4"), c.level + 1) << c.kind;
    EXPECT_EQ(b.Cell(4).elementLevel, c.level + 1) << c.kind;
    EXPECT_TRUE(b.Cell(0).isEmpty);
    b.Settle();
    EXPECT_EQ(SettingsStore::GetInt("Grid0"), 0) << c.kind;
    EXPECT_EQ(SettingsStore::GetInt("Empty0"), 1) << c.kind;
    EXPECT_EQ(b.ShownLevel(4), c.level + 1) << c.kind;
    EXPECT_EQ(b.ShownLevel(0), -1) << c.kind;
    // The pick's pulse and the merge effect's pulse 0.2 s later.
    EXPECT_EQ(haptics.Count(HapticImpact::Medium), 2) << c.kind;
    EXPECT_EQ(haptics.Count(HapticImpact::Heavy), 0) << c.kind;
  }
}

// Clothes are levels 0 to 6 and shoes 7 to 13, so equal items aren't enough for a merge: 6 + 1
// would turn clothes into shoes, and 13 + 1 shoes into a drink. A refused drop must leave both
// stored levels as they were.
TEST(DragAndDrop, RefusedDropsSendTheItemHomeWithItsSavedLevel) {
  struct Case {
    int dragged, target;
    const char* line;  // "" for a silent return
    int lightPulses;
  };
  // Every refusal answers with a light pulse (lighter than a merge's), never a heavy one.
  const Case cases[] = {
      {6, 6, "", 1},               // top clothes
      {13, 13, "", 1},             // top shoes
      {15, 15, "Can't Merge", 1},  // two oil cans: nothing above them
      {6, 5, "Can't Merge", 1},
      {2, 9, "Can't Merge", 1},
  };
  for (const Case& c : cases) {
    DragBoard b;
    Layout(b, {{0, c.dragged}, {4, c.target}});
    engine::LogCapture log;
    engine::HapticsRecorder haptics;
    b.Drag(0, CellPosition(4));
    b.Settle();
    // Counts all Info lines, so a silent refusal has to log none and the others exactly the one
    // named in the case.
    EXPECT_EQ(log.Count(LogLevel::Info), c.line[0] ? 1 : 0) << c.dragged << " on " << c.target;
    if (c.line[0]) EXPECT_EQ(log.CountExact(c.line), 1);
    EXPECT_EQ(haptics.Count(HapticImpact::Light), c.lightPulses) << c.dragged << " on " << c.target;
    EXPECT_EQ(haptics.Count(HapticImpact::Heavy), 0) << c.dragged << " on " << c.target;
    EXPECT_EQ(SettingsStore::GetInt("Grid0"), c.dragged);
    EXPECT_EQ(SettingsStore::GetInt("Grid4"), c.target);
    EXPECT_FALSE(b.Cell(0).isEmpty);
    EXPECT_EQ(b.ShownLevel(0), c.dragged);
    EXPECT_TRUE(AtHome(b, 0)) << c.dragged << " on " << c.target;
  }
}

TEST(DragAndDrop, DropOnItsOwnCellOrOnNothing) {
  {
    DragBoard b;
    Layout(b, {{2, 4}});
    engine::LogCapture log;
    engine::HapticsRecorder haptics;
    // The offset stays inside the cell, whose collider reaches 0.95 to each side, so the drop hits
    // the item's own cell away from its centre.
    b.Drag(2, CellPosition(2) + glm::vec3(0.3f, 0.2f, 0));
    b.Settle();
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(haptics.Count(HapticImpact::Heavy), 0);
    EXPECT_TRUE(AtHome(b, 2));
    EXPECT_EQ(SettingsStore::GetInt("Grid2"), 4);
  }
  {
    DragBoard b;
    Layout(b, {{2, 4}});
    engine::LogCapture log;
    b.Drag(2, board_fixture::kNowhere);
    b.Settle();
    // A drop on nothing is logged, unlike a drop on the item's own cell, though both send the item
    // home.
    EXPECT_EQ(log.CountExact("Back to Position"), 1);
    EXPECT_TRUE(AtHome(b, 2));
    EXPECT_FALSE(b.Cell(2).isEmpty);
  }
}

// Shoe items are worn as level - 7: item 10 becomes shoes 3 and beats 2, while item 9 becomes 2
// and is refused as equal. Clothes keep their number. A piece must be strictly better and dropped
// on its own area.
TEST(DragAndDrop, TheRunnerAcceptsOnlyBetterPiecesOfTheRightKind) {
  struct Case {
    int item;
    glm::vec3 area;
    int shoes, clothes;  // the runner's saved levels
    const char* line;
    bool accepted;
    int wantShoes, wantClothes;
  };
  const Case cases[] = {
      {3, board_fixture::kClothesArea, 0, 0, "clothes hit", true, 0, 3},
      {2, board_fixture::kClothesArea, 0, 3, "clothes hit", false, 0, 3},
      {0, board_fixture::kClothesArea, 0, 0, "clothes hit", false, 0, 0},
      {10, board_fixture::kShoesArea, 2, 0, "Shoes hit", true, 3, 0},
      {7, board_fixture::kShoesArea, 0, 0, "Shoes hit", false, 0, 0},
      {9, board_fixture::kShoesArea, 2, 0, "Shoes hit", false, 2, 0},
      {4, board_fixture::kShoesArea, 0, 0, "Shoes hit", false, 0, 0},     // clothes on the feet
      {11, board_fixture::kClothesArea, 0, 0, "clothes hit", false, 0, 0},  // shoes on the body
      {15, board_fixture::kClothesArea, 0, 0, "clothes hit", false, 0, 0},  // oil on the body
  };
  for (const Case& c : cases) {
    DragBoard b;
    // Stored before Layout because the runner reads its worn levels when the scene is built.
    SettingsStore::SetInt("ShoesLevel", c.shoes);
    SettingsStore::SetInt("ClothesLevel", c.clothes);
    Layout(b, {{3, c.item}});  // cell 1 lies under the tap area
    engine::LogCapture log;
    b.Drag(3, c.area);
    b.Settle();
    // The hit is logged for refused pieces too, so acceptance has to be read from the cell, the
    // runner and the store.
    EXPECT_EQ(log.CountExact(c.line), 1) << c.item;
    EXPECT_EQ(b.Cell(3).isEmpty, c.accepted) << c.item;
    EXPECT_EQ(b.runner->shoeLevel, c.wantShoes) << c.item;
    EXPECT_EQ(b.runner->clothesLevel, c.wantClothes) << c.item;
    EXPECT_EQ(SettingsStore::GetInt("ShoesLevel"), c.wantShoes) << c.item;
    EXPECT_EQ(SettingsStore::GetInt("ClothesLevel"), c.wantClothes) << c.item;
    // No "EquipSteps" are stored here, so the number starts at 8 whatever is worn, and one
    // accepted piece makes it 12.
    EXPECT_EQ(b.runner->currentSpeedText->text, c.accepted ? "12" : "8") << c.item;
    EXPECT_EQ(SettingsStore::GetInt("Grid3"), c.accepted ? 0 : c.item) << c.item;
  }
}

TEST(DragAndDrop, AnEnergyDrinkOnTheRunnerStartsTheEnergySequence) {
  DragBoard b;
  Layout(b, {{0, 14}});
  // Set by hand, since the flag isn't saved and a restored drink leaves it clear; otherwise the
  // check that the drop clears it would prove nothing.
  b.grid->haveEnergy = true;
  b.Drag(0, board_fixture::kShoesArea);
  EXPECT_TRUE(b.controller->IsRoutineRunning("EnergyRoutine"));
  EXPECT_FALSE(b.grid->haveEnergy);
  EXPECT_FALSE(b.controller->clickers[0]->ActiveSelf());  // no tap boost meanwhile
  EXPECT_TRUE(b.controller->boostSound->ActiveSelf());
  b.Seconds(0.25);
  // It flies to the clothes position even from the shoes area.
  EXPECT_LT(glm::length(b.Item(0).GetTransform().Position() - board_fixture::kClothesArea), 1.0f);
  // Some 2.75 s after the drop the sequence must be over, with the tap area active again and the
  // normal number back.
  b.Seconds(2.5);
  EXPECT_TRUE(b.controller->clickers[0]->ActiveSelf());
  EXPECT_FALSE(b.controller->IsRoutineRunning("EnergyRoutine"));
  EXPECT_EQ(b.runner->currentSpeedText->text, "8");
}

TEST(DragAndDrop, AnOilCanOnTheFeetMakesTheRunnerFallAndLoseFourSecondsLater) {
  DragBoard b;
  Layout(b, {{0, 15}});
  engine::LogCapture log;
  b.Drag(0, board_fixture::kShoesArea);
  EXPECT_EQ(log.CountExact("OilAttack"), 1);
  // The belts swap as soon as the can lands, long before the lose screen appears.
  EXPECT_TRUE(b.controller->oilBelt->ActiveSelf());
  EXPECT_FALSE(b.controller->runningBelt->ActiveSelf());
  EXPECT_TRUE(b.Cell(0).isEmpty);
  // The two waits, 3.8 s and then 4.2 s in total, bracket the four-second mark with room for the
  // time the drag itself takes.
  b.Seconds(3.8);
  EXPECT_FALSE(b.controller->loseCanvas->ActiveSelf());
  b.Seconds(0.4);
  EXPECT_TRUE(b.controller->loseCanvas->ActiveSelf());
  EXPECT_FALSE(b.controller->UIPanel->ActiveSelf());
}

TEST(DragAndDrop, TrashTakesAnyItemAndOnlyADrinkClearsTheEnergyFlag) {
  struct Case {
    int level;
    bool clearsEnergy;
  };
  for (Case c : {Case{3, false}, Case{14, true}, Case{15, false}}) {
    DragBoard b;
    Layout(b, {{0, c.level}});
    // Set for every level, so that clothes and the oil can are seen to leave it on while the drink
    // alone turns it off.
    b.grid->haveEnergy = true;
    engine::LogCapture log;
    engine::HapticsRecorder haptics;
    b.Drag(0, board_fixture::kTrash);
    EXPECT_EQ(log.CountExact("CanTrash"), 1);
    // The bin must swallow an oil can without the fall it causes on the runner.
    EXPECT_EQ(log.CountExact("OilAttack"), 0);
    EXPECT_EQ(b.grid->haveEnergy, !c.clearsEnergy) << c.level;
    EXPECT_EQ(haptics.Count(HapticImpact::Heavy), 1);
    b.Settle();
    EXPECT_TRUE(b.Cell(0).isEmpty);
    EXPECT_EQ(SettingsStore::GetInt("Grid0"), 0);
    EXPECT_EQ(b.ShownLevel(0), -1);
    EXPECT_FALSE(b.controller->loseCanvas->ActiveSelf());
    EXPECT_NEAR(b.Item(0).GetTransform().LocalScale().x, 1.0f, 1e-3f);  // regrown, hidden, at home
    EXPECT_TRUE(AtHome(b, 0));
  }
}

TEST(DragAndDrop, APressOnATapAreaOverAnItemBoostsAndPicksUp) {
  DragBoard b;
  Layout(b, {{1, 2}});
  engine::HapticsRecorder haptics;
  // Cell 1 lies under the tap area, so a single press reaches both: the boost gives the heavy
  // pulse and the pick the medium one.
  b.touch.Press(DragBoard::ScreenOf(CellPosition(1)));
  EXPECT_TRUE(b.controller->IsRoutineRunning("BoostRoutine"));
  EXPECT_TRUE(b.controller->IsRoutineRunning("FollowRoutine"));
  EXPECT_EQ(b.controller->element.Get(), &b.Item(1));
  EXPECT_EQ(haptics.Count(HapticImpact::Heavy), 1);
  EXPECT_EQ(haptics.Count(HapticImpact::Medium), 1);
  // The boosted number for a runner without equips, 8 + 7.
  EXPECT_EQ(b.runner->currentSpeedText->text, "15");
  b.touch.Release();
  b.Seconds(1.2);
  EXPECT_FALSE(b.controller->IsRoutineRunning("BoostRoutine"));
  EXPECT_EQ(b.runner->currentSpeedText->text, "8");
}

TEST(DragAndDrop, AReleaseWithNothingDraggedDoesNothing) {
  DragBoard b;
  Layout(b, {{0, 2}});
  engine::LogCapture log;
  // The press lands on the bin, where there is no item to pick, so the release has nothing to drop
  // and must not log even a return.
  b.touch.Press(DragBoard::ScreenOf(board_fixture::kTrash));
  b.touch.Release();
  b.Settle();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(b.Cell(0).isEmpty);
}

TEST(DragAndDrop, TheHeldItemRidesAboveTheBoardUnderTheFinger) {
  // Finger places: over another cell, over the board's middle, far off to a corner of the
  // screen; the held item's foot is on the lifted plane (z = -1, in front of the board) right
  // under the finger, and it grows while held and shrinks back when dropped.
  for (int place = 0; place < 3; ++place) {
    DragBoard b;
    Layout(b, {{0, 2}});
    const glm::vec2 at = place == 0   ? DragBoard::ScreenOf(CellPosition(8))
                         : place == 1 ? DragBoard::ScreenOf(glm::vec3(0))
                                      : glm::vec2(5, 950);
    b.touch.Press(DragBoard::ScreenOf(CellPosition(0)));
    b.touch.DragTo(at, 4);
    // Gives the item time to catch up with the finger before its position is read.
    b.Seconds(0.3);
    const glm::vec3 p = b.Item(0).GetTransform().Position();
    EXPECT_NEAR(p.z, -1, 1e-3f);
    // Projecting the item back to the screen and comparing it with the finger checks the placement
    // for any camera angle, here to within half a pixel.
    const glm::vec2 shown = DragBoard::ScreenOf(p);
    EXPECT_NEAR(shown.x, at.x, 0.5f);
    EXPECT_NEAR(shown.y, at.y, 0.5f);
    // The growth is on the shown model, not on the item object, so the scale is read from the
    // model of level 2.
    EXPECT_GT(b.Item(0).visuals[2]->GetTransform().LocalScale().x, 1.1f) << "the held model grows";
    b.touch.Release();
    b.Settle();
    EXPECT_NEAR(b.Item(0).visuals[2]->GetTransform().LocalScale().x, 1, 1e-4f);
  }
}

TEST(DragAndDrop, AFingerAboveTheHorizonHoldsTheItemAtTheFarLimit) {
  // The finger's ray runs parallel to the lifted plane: the item stays on the ray, at the
  // far limit, not at infinity.
  DragBoard b;
  Layout(b, {{0, 2}});
  // With the plane's normal along y, a ray down the camera's axis keeps its height and never meets
  // a plane at -100, so only dragMaxDistance can stop the item.
  b.controller->dragUp = {0, 1, 0};
  b.controller->dragHeight = -100;
  b.controller->dragMaxDistance = 30;
  b.touch.Press(DragBoard::ScreenOf(CellPosition(0)));
  b.touch.DragTo({270, 480}, 4);
  b.Seconds(0.3);
  const glm::vec3 p = b.Item(0).GetTransform().Position();
  // On the camera's axis, 30 along the ray (which starts on the near plane, 0.3 out).
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(p.y, 0, 1e-3f);
  // The ray starts 0.3 in front of the camera at z = -20 and runs 30 further, which puts the item
  // near z = 10.3, 30.3 from the camera; the tolerance of 0.5 covers that 0.3.
  EXPECT_NEAR(glm::length(p - glm::vec3(0, 0, -20)), 30, 0.5f);
  b.touch.Release();
}

}  // namespace
