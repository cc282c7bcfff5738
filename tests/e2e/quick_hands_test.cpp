// A quick or two-fingered player on the shipped scene: presses on items that are leaving,
// purchases right after a drop, a second finger during a drag, throws in quick succession,
// and the boost's camera, speed number and tap hints as the scene wires them.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "game/board/game_controller.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/runner/closed_place.h"
#include "game/runner/follow_camera.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

// Plays the shipped game scene through simulated touches and checks the live board, the settings
// store and what is drawn against each other. Each test builds a scene with the fixed seed, writes
// the stored board, and only then loads, because the saved values are taken up at load time.
// StartPlaying gets past the opening panel, drags and taps drive the game, and waits let flights
// and tweens finish before ExpectBoardAtRest compares drawing with state. The StoredValues tests
// write extreme numbers before loading and watch the log as well as the results.
constexpr uint64_t kSeed = 77;

// Items stored before the scene is built: {cell, level} pairs, the rest empty.
void StoreBoard(std::initializer_list<std::pair<int, int>> items) {
  // Both keys are written for each cell because level 0 is a real item: a stored level of 0 cannot
  // tell an item from an empty cell, so the empty flag has to decide.
  for (int c = 0; c < 9; ++c) {
    SettingsStore::SetInt(Grid::GridKey(c), 0);
    SettingsStore::SetInt(Grid::EmptyKey(c), 1);
  }
  for (auto [cell, level] : items) {
    SettingsStore::SetInt(Grid::GridKey(cell), level);
    SettingsStore::SetInt(Grid::EmptyKey(cell), 0);
  }
  // Not a first run: prices stored.
  SettingsStore::SetInt("Add", 5);
  // Tests that need other prices or gold must set them after StoreBoard and before Load, or these
  // defaults overwrite them.
  SettingsStore::SetInt("Income", 10);
  SettingsStore::SetInt("Next", 1000);
}

// How many cells hold `level`.
int CellsHolding(const ShippedScene& s, int level) {
  int n = 0;
  // The conditional covers the whole && expression, so a cell adds 1 only when it is occupied and
  // its level matches; the level number left in an empty cell does not count.
  for (int c = 0; c < 9; ++c) n += !s.Cell(c).isEmpty && s.Cell(c).elementLevel == level ? 1 : 0;
  return n;
}

// Starts play: the tap-to-play panel takes the first tap.
void StartPlaying(ShippedScene& s) {
  // Anything the test wants restored must be in the store before this call.
  s.Load();
  s.Tap({s.ScreenCentre().x, 40});
  s.Seconds(0.5);
}

// Whether every item rests at its home (its flights over) and shows what its cell says.
void ExpectBoardAtRest(const ShippedScene& s) {
  // Call this only after the flights had time to end; an item still in the air fails the distance
  // check. ShownLevel gives -1 for nothing drawn and -2 for two models at once, so a doubled
  // drawing fails for empty and filled cells alike.
  for (int c = 0; c < 9; ++c) {
    const Element& item = s.Item(c);
    EXPECT_LT(glm::length(item.GetTransform().Position() - item.currentPosition), 1e-4f) << "item " << c << " off its cell";
    EXPECT_EQ(s.ShownLevel(c), s.Cell(c).isEmpty ? -1 : s.Cell(c).elementLevel) << "cell " << c;
  }
}

TEST(QuickHands, ALeavingItemCannotBePickedAfterAMergeOrAnEquip) {
  struct Case {
    const char* name;
    const char* dropOn;  // "cell1" merges into cell 1, else the runner area named
  };
  for (const Case c : {Case{"merge", "cell1"}, Case{"equip", "ClothesArea"}}) {
    SCOPED_TRACE(c.name);
    ShippedScene s(kSeed);
    // With two level 3 items, a merge must leave no 3 and a single 4, while an equip puts one 3 on
    // the runner and leaves the other in cell 1. One more 3 than that means the leaving item was
    // handed out again.
    StoreBoard({{0, 3}, {1, 3}});
    StartPlaying(s);
    const glm::vec2 target = std::string(c.dropOn) == "cell1" ? s.ItemOnScreen(1) : s.ObjectOnScreen(c.dropOn);
    // Screen points are taken before the drag, while the items still rest on their cells.
    const glm::vec2 emptyCell = s.ItemOnScreen(5);
    s.Drag(s.ItemOnScreen(0), target);
    // The dropped item is still drawn on its way to the target: press it there and carry it
    // to an empty cell.
    s.Frames(3);
    ASSERT_GE(s.ShownLevel(0), 0) << "the leaving item is drawn during its flight";
    // The press aims at where the item is drawn now, not at its cell, since three frames into the
    // flight it has already left.
    s.Drag(ShippedScene::ScreenOf(s.Item(0).GetTransform().Position() + glm::vec3(0, 0.3f, 0)), emptyCell, 3);
    s.Seconds(1);
    EXPECT_EQ(CellsHolding(s, 3), std::string(c.name) == "merge" ? 0 : 1) << "no level 3 handed out twice";
    EXPECT_EQ(s.Cell(5).isEmpty, true);
    if (std::string(c.name) == "merge") EXPECT_EQ(CellsHolding(s, 4), 1);
    else EXPECT_EQ(s.Runner().clothesLevel, 3);
    ExpectBoardAtRest(s);
  }
}

TEST(QuickHands, ACellRefilledRightAfterItsItemLeftKeepsTheNewItemAcrossARestart) {
  // A merge, a move, an equip or a throw empties cell 0; the Add button fills it again within
  // the leaving item's 0.3 s.
  for (const char* how : {"merge", "move", "equip", "trash"}) {
    SCOPED_TRACE(how);
    ShippedScene s(kSeed);
    StoreBoard({{0, 2}, {1, 2}});
    SettingsStore::SetInt("Gold", 1000);
    StartPlaying(s);
    const std::string h = how;
    // Level 2 serves all four ways out of the cell: it matches the item in cell 1, is wearable as
    // clothes, and can be moved or thrown.
    const glm::vec2 to = h == "merge"   ? s.ItemOnScreen(1)
                         : h == "move"  ? s.ItemOnScreen(4)
                         : h == "equip" ? s.ObjectOnScreen("ClothesArea")
                                        : s.ObjectOnScreen("TrashBin");
    s.Drag(s.ItemOnScreen(0), to);
    // The cell must be free as soon as the finger lifts, not when the flight ends; otherwise the
    // purchase below could not land in it.
    ASSERT_TRUE(s.Cell(0).isEmpty);
    s.Tap(s.ButtonCentre("AddButton"));
    ASSERT_FALSE(s.Cell(0).isEmpty) << "the purchase went into the cell just left";
    // Read back rather than assumed, because a purchase can give different base items.
    const int bought = s.Cell(0).elementLevel;
    // One second outlasts the old item's flight, so a late clean-up that cleared the cell or its
    // stored keys would show in the checks below.
    s.Seconds(1);
    EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(0)), bought);
    EXPECT_EQ(SettingsStore::GetInt(Grid::EmptyKey(0)), 0);
    EXPECT_EQ(s.ShownLevel(0), bought);
    ExpectBoardAtRest(s);
    // Reloading rebuilds the board from the store, which proves that the purchase was saved and
    // not just held live.
    s.Reload();
    EXPECT_FALSE(s.Cell(0).isEmpty);
    EXPECT_EQ(s.Cell(0).elementLevel, bought);
    EXPECT_EQ(s.ShownLevel(0), bought);
  }
}

TEST(QuickHands, OnlyTheFingerThatPickedDrivesAndEndsTheDrag) {
  ShippedScene s(kSeed);
  // Levels 1 and 8 differ, so no merge can hide a mix-up between the two fingers' items.
  StoreBoard({{0, 1}, {2, 8}});
  StartPlaying(s);
  // Capture starts after the opening tap, so the counts below cover this drag alone.
  engine::LogCapture log;
  const glm::vec2 empty4 = s.ItemOnScreen(4), item2 = s.ItemOnScreen(2);
  s.touch.Press(s.ItemOnScreen(0), 0);
  s.touch.DragTo(s.ItemOnScreen(0) + glm::vec2(20, 0), 3, 0);
  // A second finger presses another item, wanders and lifts over nothing.
  s.touch.Press(item2, 1);
  s.touch.DragTo({10, s.ScreenCentre().y}, 4, 1);
  s.touch.Release(1);
  EXPECT_TRUE(GameController::Instance().element) << "the first finger still holds its item";
  // Compares addresses: the held element must be cell 0's own item, not the one the second finger
  // pressed.
  EXPECT_EQ(&*GameController::Instance().element, &s.Item(0));
  EXPECT_EQ(log.CountExact("Back to Position"), 0);
  // The first finger carries it on to an empty cell.
  s.touch.DragTo(empty4, 5, 0);
  s.touch.Release(0);
  s.Seconds(1);
  EXPECT_EQ(log.CountExact("Change Position"), 1);
  EXPECT_TRUE(s.Cell(0).isEmpty);
  EXPECT_EQ(s.Cell(4).elementLevel, 1);
  EXPECT_EQ(s.Cell(2).elementLevel, 8);
  ExpectBoardAtRest(s);
}

TEST(QuickHands, ACancelledTouchSendsTheItemHomeAndSavesNothing) {
  ShippedScene s(kSeed);
  StoreBoard({{0, 1}});
  StartPlaying(s);
  s.touch.Press(s.ItemOnScreen(0));
  s.touch.DragTo(s.ItemOnScreen(4), 5);
  // The finger is over empty cell 4, where a normal release would move the item, so only the
  // cancel can send it home.
  s.touch.Cancel();
  s.Seconds(1);
  EXPECT_FALSE(s.Cell(0).isEmpty);
  EXPECT_TRUE(s.Cell(4).isEmpty);
  EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(0)), 1);
  EXPECT_EQ(SettingsStore::GetInt(Grid::EmptyKey(4)), 1);
  ExpectBoardAtRest(s);
}

TEST(QuickHands, TheBinBodyReturnsToItsScaleAfterQuickThrows) {
  ShippedScene s(kSeed);
  StoreBoard({{0, 1}, {1, 2}});
  StartPlaying(s);
  // Taken before the first throw. A second bounce that started from the half-bounced scale and
  // treated it as the resting one would end at a different size.
  const glm::vec3 rest = GameController::Instance().trashAnim->GetTransform().LocalScale();
  s.Drag(s.ItemOnScreen(0), s.ObjectOnScreen("TrashBin"), 3);
  s.Frames(6);  // well inside the 0.6 s bounce
  s.Drag(s.ItemOnScreen(1), s.ObjectOnScreen("TrashBin"), 3);
  s.Seconds(1.5);
  EXPECT_EQ(GameController::Instance().trashAnim->GetTransform().LocalScale(), rest);
  EXPECT_TRUE(s.Cell(0).isEmpty && s.Cell(1).isEmpty);
}

TEST(QuickHands, TheAddButtonComesBackToItsPlaceWhenAPurchaseCutsItsRefusalShake) {
  ShippedScene s(kSeed);
  // All nine cells are filled, so the first tap on Add has nowhere to put an item and is refused
  // although there is gold enough.
  StoreBoard({{0, 0}, {1, 7}, {2, 0}, {3, 7}, {4, 0}, {5, 7}, {6, 0}, {7, 7}, {8, 2}});
  SettingsStore::SetInt("Gold", 1000);
  StartPlaying(s);
  engine::Transform& add = s.Object("AddButton").GetTransform();
  const glm::vec3 home = add.LocalPosition();
  s.Tap(s.ButtonCentre("AddButton"));  // full board: refused with a shake
  s.Frames(2);
  // Without this guard the test would also pass if the button had never moved.
  ASSERT_NE(add.LocalPosition(), home) << "the refusal shakes the button";
  s.Drag(s.ItemOnScreen(8), s.ObjectOnScreen("TrashBin"), 2);  // a free cell
  s.Tap(s.ButtonCentre("AddButton"));                          // bought: the pulse cuts the shake
  s.Seconds(1);
  EXPECT_EQ(add.LocalPosition(), home);
  EXPECT_FALSE(s.Cell(8).isEmpty);
}

TEST(RunnerView, TheSpeedNumberIsShownAndReadsWhatTheEquipsGive) {
  ShippedScene s(kSeed);
  StoreBoard({{0, 1}, {1, 8}});
  StartPlaying(s);
  Character& runner = s.Runner();
  engine::Transform& number = runner.textAnim->GetTransform();
  EXPECT_EQ(number.LocalScale(), glm::vec3(1)) << "the speed number pops to full size";
  EXPECT_EQ(runner.textAnim->firstScale, glm::vec3(1));
  EXPECT_EQ(runner.currentSpeedText->text, "8");
  s.Drag(s.ItemOnScreen(0), s.ObjectOnScreen("ClothesArea"));
  s.Seconds(1);
  EXPECT_EQ(number.LocalScale(), glm::vec3(1));
  // The argument is the total speed gain: 0.2 with the level 1 clothes, then 0.4 once the shoes
  // add their own 0.2. Board level 8 is worn as shoe level 1, since shoe levels start after 7.
  EXPECT_EQ(runner.currentSpeedText->text, std::to_string(Character::SpeedNumber(0.2f, false)));
  s.Drag(s.ItemOnScreen(1), s.ObjectOnScreen("ShoesArea"));
  s.Seconds(1);
  EXPECT_EQ(runner.shoeLevel, 1);
  EXPECT_EQ(runner.currentSpeedText->text, std::to_string(Character::SpeedNumber(0.4f, false)));
  EXPECT_EQ(number.LocalScale(), glm::vec3(1));
}

// The closest the camera came to its boost position over `seconds`.
float ClosestApproach(ShippedScene& s, double seconds) {
  FollowCamera& camera = *s.world.FindComponent<FollowCamera>();
  float closest = 1e9f;
  // Steps single frames at 60 per second and keeps the minimum, so a brief approach counts even if
  // the camera has left again by the end.
  for (int i = 0; i < seconds * 60; ++i) {
    s.Frames(1);
    closest = std::min(closest, glm::length(camera.GetTransform().LocalPosition() - camera.targetPosition));
  }
  return closest;
}

TEST(RunnerView, TheCameraMovesInDuringATapBoostAndTheEnergySequenceAndBack) {
  ShippedScene s(kSeed);
  StoreBoard({{0, 14}});
  StartPlaying(s);
  FollowCamera& camera = *s.world.FindComponent<FollowCamera>();
  const glm::vec3 home = camera.GetTransform().LocalPosition();
  // The boost position must be well away from home, or the limits below, 0.09 and 0.31, could be
  // met by a camera that never moved.
  ASSERT_GT(glm::length(camera.targetPosition - home), 0.5f);
  const float boostStrength = 0.08f, energyStrength = 0.3f;

  s.Tap(s.ObjectOnScreen("TapArea"));
  EXPECT_LE(ClosestApproach(s, GameController::Instance().boostTime), boostStrength + 0.01f);
  s.Seconds(1.5);
  EXPECT_LT(glm::length(camera.GetTransform().LocalPosition() - home), 1e-4f);

  s.Drag(s.ItemOnScreen(0), s.ObjectOnScreen("ClothesArea"));
  EXPECT_LE(ClosestApproach(s, GameController::Instance().boostCd), energyStrength + 0.01f);
  s.Seconds(2);
  EXPECT_LT(glm::length(camera.GetTransform().LocalPosition() - home), 1e-4f);
}

TEST(RunnerView, TapHintsFloatAgainAfterAnEnergySequence) {
  ShippedScene s(kSeed);
  StoreBoard({{0, 14}});
  StartPlaying(s);
  // Handles rather than raw pointers, because a new popup may be allocated at the address of a
  // destroyed one and would then pass for already seen.
  std::vector<engine::Handle<Collectable>> seen;
  // Steps `seconds` and counts the TAP popups that appear meanwhile.
  const auto hintsAppearing = [&](double seconds) {
    int n = 0;
    for (int f = 0; f < seconds * 60; ++f) {
      s.Frames(1);
      for (Collectable* c : s.world.FindComponents<Collectable>()) {
        // Coin popups are Collectables too, so the text tells the hints apart.
        if (c->numberText->text != "TAP") continue;
        bool known = false;
        for (const auto& h : seen) known = known || h.Get() == c;
        if (known) continue;
        seen.emplace_back(*c);
        ++n;
      }
    }
    return n;
  };
  ASSERT_GT(hintsAppearing(2), 0) << "hints float before the energy drink";
  s.Drag(s.ItemOnScreen(0), s.ObjectOnScreen("ClothesArea"));
  // The count is dropped on purpose: this call runs out the energy sequence and marks its hints as
  // seen, so the last check counts only newer ones.
  hintsAppearing(GameController::Instance().boostCd + 0.2);
  ASSERT_TRUE(s.Object("TapArea").ActiveInHierarchy()) << "the tap areas are back";
  EXPECT_GT(hintsAppearing(4), 0) << "the tap areas float their hints again";
}

// Stored values that must not hurt the player, each replaced with one warning naming its key.
TEST(StoredValues, DamagedNumbersAreReplacedWithOneWarningNamingTheKey) {
  struct Case {
    const char* key;
    int stored;
    const char* check;
  };
  for (const Case c : {Case{"Income", -50, "income price"}, Case{"Add", -5, "add price"}, Case{"Next", 3, "next price"},
                       Case{"IncomeValue", -50, "income"}, Case{"Gold", -7, "gold"}, Case{"Threadmill", 999, "mill"},
                       Case{"Threadmill", -5, "mill"}, Case{"Level", -4, "level"}}) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    ShippedScene s(kSeed);
    StoreBoard({});
    SettingsStore::SetInt("Gold", 100);
    // Written last so the damaged value wins over the good ones, including the 100 gold just above
    // in the Gold case.
    SettingsStore::SetInt(c.key, c.stored);
    engine::LogCapture log;
    s.Load();
    // The quotes are part of the search, so a warning about "IncomeValue" does not count for
    // "Income".
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, std::string("\"") + c.key + "\""), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    const std::string check = c.check;
    if (check == "income price") {
      EXPECT_EQ(s.Board().upgradeIncomeCost, 10);
      s.Tap({s.ScreenCentre().x, 40});
      const int gold = s.Gm().currentGold;
      s.Tap(s.ButtonCentre("IncomeButton"));
      // The 2 leaves room for income paid meanwhile: from 100 gold at most 92 may remain, whereas
      // a price of -50 would have raised it to about 150.
      EXPECT_LE(s.Gm().currentGold, gold - 10 + 2) << "a purchase costs gold, never gives it";
    }
    if (check == "add price") EXPECT_EQ(s.Board().upgradeAddCost, 5);
    if (check == "next price") EXPECT_EQ(s.Board().upgradeNextCost, 1000);
    if (check == "income") {
      EXPECT_EQ(s.Gm().currentIncome, 1);
      // The repaired value must also reach the store, not just the running game.
      EXPECT_EQ(SettingsStore::GetInt("IncomeValue"), 1);
    }
    if (check == "gold") EXPECT_GE(s.Gm().currentGold, 0);
    if (check == "mill") {
      EXPECT_EQ(s.Board().treadmillLevel, 0);
      EXPECT_TRUE(s.Board().mills[0]->ActiveSelf());
    }
    if (check == "level") EXPECT_EQ(s.world.FindComponent<UIManager>()->currentLevelText->text, "LEVEL 1");
  }
}

TEST(StoredValues, TheHighestNumbersStopAtTheLimitsInsteadOfWrapping) {
  ShippedScene s(kSeed);
  StoreBoard({});
  SettingsStore::SetInt("IncomeValue", INT_MAX);
  SettingsStore::SetInt("Level", INT_MAX);
  engine::LogCapture log;
  s.Load();
  s.RunUntilPayment();
  s.Frames(1);
  bool sawPopup = false;
  for (Collectable* c : s.world.FindComponents<Collectable>())
    if (c->Owner().Name() == "CoinPopup") {
      sawPopup = true;
      // A sum that wrapped past INT_MAX would turn negative, and its minus sign would appear in
      // the popup.
      EXPECT_EQ(c->numberText->text.find('-'), std::string::npos) << c->numberText->text;
    }
  // Keeps the loop above from passing when no coin popup was found.
  EXPECT_TRUE(sawPopup);
  EXPECT_EQ(s.Gm().currentGold, INT_MAX);
  auto* levels = s.world.FindComponent<LevelManager>();
  ASSERT_NE(levels, nullptr);
  // The level already stands at INT_MAX, so saving progress has to leave it there instead of
  // stepping past the limit.
  levels->SaveLevel();
  EXPECT_EQ(SettingsStore::GetInt("Level"), INT_MAX);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
