// The first-run tutorial on the shipped scene, played by touch as a new player would: the
// free ADD button with its finger, the merge swipe until the merge, the equip swipe until the
// runner wears the merged piece, the tap step, and the shop at the end; then the second start,
// and a player who quits halfway.
#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/button.h"
#include "game/board/game_controller.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

constexpr uint64_t kSeed = 31;

bool Shown(const ShippedScene& s, std::string_view name) {
  const engine::GameObject* o = s.world.FindObject(name);
  return o && o->ActiveInHierarchy();
}

// Which of the tutorial's hints and of the shop a player sees, as one line.
std::string Look(const ShippedScene& s) {
  std::string out;
  for (const char* name : {"TutorialButton", "TutorialFinger", "MergeFinger", "EquipFinger", "ClickFinger", "TapHints",
                           "AddButton", "IncomeButton", "NextButton", "TapArea", "TrashBin"})
    out += std::string(name) + (Shown(s, name) ? "+ " : "- ");
  return out;
}

TEST(Tutorial, ANewPlayerIsLedThroughBuyingMergingEquippingAndTapping) {
  engine::LogCapture log;
  ShippedScene s(kSeed);
  s.Load();
  EXPECT_EQ(Look(s), "TutorialButton+ TutorialFinger+ MergeFinger- EquipFinger- ClickFinger- TapHints- AddButton- "
                     "IncomeButton- NextButton- TapArea- TrashBin- ");
  s.Tap(ShippedScene::ScreenCentre());  // tap to play
  s.Seconds(0.5);

  // Two presses of the free ADD: two base clothes in the first two cells, no gold spent.
  const int gold = s.Gm().currentGold;
  const std::size_t mark = s.Payments().size();
  s.Tap(s.ButtonCentre("TutorialButton"));
  s.Seconds(0.5);
  EXPECT_EQ(s.ShownLevel(0), 0);
  EXPECT_TRUE(Shown(s, "TutorialFinger"));
  EXPECT_EQ(s.haptics.Count(engine::HapticImpact::Medium), 1);
  s.Tap(s.ButtonCentre("TutorialButton"));
  s.Seconds(0.5);
  EXPECT_EQ(s.ShownLevel(1), 0);
  EXPECT_EQ(s.FilledCells(), 2);
  EXPECT_EQ(s.Gm().currentGold, gold + s.PaymentsSince(mark)) << "the runner's steps only";
  EXPECT_EQ(Look(s), "TutorialButton+ TutorialFinger- MergeFinger+ EquipFinger- ClickFinger- TapHints- AddButton- "
                     "IncomeButton- NextButton- TapArea- TrashBin- ");

  // A third press does nothing: no pulse, no sound, no item.
  s.haptics.Clear();
  s.Tap(s.ButtonCentre("TutorialButton"));
  EXPECT_FALSE(Shown(s, "ButtonSound"));
  EXPECT_FALSE(engine::IsTweening(s.Board().tutorialButton->GetTransform()));
  s.Seconds(0.5);
  EXPECT_EQ(s.FilledCells(), 2);
  EXPECT_TRUE(s.haptics.Pulses().empty());

  // The merge finger swipes from the first cell to the second: do as it shows.
  engine::Transform& mergeFinger = s.Board().mergeFinger->GetTransform();
  const float x0 = mergeFinger.Position().x;
  s.Seconds(0.5);
  EXPECT_GT(mergeFinger.Position().x, x0 + 0.3f) << "the finger moves towards the second cell";
  s.Drag(s.ItemOnScreen(0), s.ItemOnScreen(1));
  s.Seconds(0.8);
  ASSERT_EQ(log.CountExact("Merge"), 1);
  EXPECT_EQ(s.Cell(1).elementLevel, 1);
  EXPECT_EQ(Look(s), "TutorialButton+ TutorialFinger- MergeFinger- EquipFinger+ ClickFinger- TapHints- AddButton- "
                     "IncomeButton- NextButton- TapArea- TrashBin- ");

  // The equip finger swipes from the board up to the runner, over and over.
  engine::Transform& equipFinger = s.Board().equipFinger->GetTransform();
  glm::vec3 low = equipFinger.Position(), high = low;
  for (int f = 0; f < 95; ++f) {
    s.Frames(1);
    low = glm::min(low, equipFinger.Position());
    high = glm::max(high, equipFinger.Position());
  }
  EXPECT_GT(high.y - low.y, 0.8f) << "up from the board";
  EXPECT_GT(high.z - low.z, 3.0f) << "and back to the runner";
  s.Drag(s.ItemOnScreen(1), s.ObjectOnScreen("ClothesArea"));
  s.Seconds(0.8);
  EXPECT_EQ(s.Runner().clothesLevel, 1);
  EXPECT_EQ(ShippedScene::ShownWorn(s.Runner().clothes), 1);
  EXPECT_EQ(Look(s), "TutorialButton+ TutorialFinger- MergeFinger- EquipFinger- ClickFinger+ TapHints+ AddButton- "
                     "IncomeButton- NextButton- TapArea+ TrashBin- ");

  // Four taps on the runner: each restarts the tap boost; the fourth ends the tutorial.
  GameController& controller = *s.world.FindComponent<GameController>();
  for (int tap = 1; tap <= 4; ++tap) {
    s.Seconds(0.4);
    EXPECT_FALSE(Shown(s, "AddButton")) << "before tap " << tap;
    s.Tap(s.ButtonCentre("TutorialTapButton"));
    EXPECT_EQ(s.Board().counter, tap);
    EXPECT_TRUE(controller.IsRoutineRunning("BoostRoutine")) << "tap " << tap;
  }
  s.Frames(2);
  EXPECT_EQ(Look(s), "TutorialButton- TutorialFinger- MergeFinger- EquipFinger- ClickFinger- TapHints- AddButton+ "
                     "IncomeButton+ NextButton+ TapArea+ TrashBin+ ");
  // The shop works from here.
  ASSERT_TRUE(s.BuyWith("AddButton", 5));
  s.Seconds(0.5);
  EXPECT_EQ(s.FilledCells(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

  // A second start: no tutorial, the shop at once.
  s.Reload();
  EXPECT_EQ(Look(s), "TutorialButton- TutorialFinger- MergeFinger- EquipFinger- ClickFinger- TapHints- AddButton+ "
                     "IncomeButton+ NextButton+ TapArea+ TrashBin+ ");
  EXPECT_EQ(s.Runner().clothesLevel, 1);
}

TEST(Tutorial, QuittingHalfwayStartsTheNextRunWithTheShopAndKeepsTheItems) {
  struct Case {
    const char* name;
    bool merge;
    std::vector<int> levels;  // what the board holds after the restart, by cell (-1 empty)
  } cases[] = {{"after the two free items", false, {0, 0, -1}}, {"after the merge", true, {-1, 1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    ShippedScene s(kSeed);
    s.Load();
    s.Tap(ShippedScene::ScreenCentre());
    s.Seconds(0.5);
    s.Tap(s.ButtonCentre("TutorialButton"));
    s.Tap(s.ButtonCentre("TutorialButton"));
    s.Seconds(0.5);
    if (c.merge) {
      s.Drag(s.ItemOnScreen(0), s.ItemOnScreen(1));
      s.Seconds(0.8);
    }
    s.Reload();
    EXPECT_EQ(Look(s), "TutorialButton- TutorialFinger- MergeFinger- EquipFinger- ClickFinger- TapHints- AddButton+ "
                       "IncomeButton+ NextButton+ TapArea+ TrashBin+ ");
    for (int cell = 0; cell < 3; ++cell) {
      EXPECT_EQ(s.Cell(cell).isEmpty ? -1 : s.Cell(cell).elementLevel, c.levels[cell]) << "cell " << cell;
      EXPECT_EQ(s.ShownLevel(cell), c.levels[cell]) << "cell " << cell;
    }
    EXPECT_EQ(s.PriceText("AddButton"), "$5");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace
