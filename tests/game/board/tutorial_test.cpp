// The first-run tutorial on the drag fixture (a full controller with a tap area and a bin):
// what a first run shows and hides, the tutorial button's two presses, the swipe tweens, each
// step's poll after physics steps (and at once when started), and the tap count by equality.
#include <gtest/gtest.h>

#include "drag_fixture.h"
#include "engine/audio/haptics_recorder.h"
#include "engine/tween/tween_functions.h"

using board_fixture::DragBoard;
using engine::SettingsStore;

namespace {

struct FirstRun : ::testing::Test {
  FirstRun() { SettingsStore::UseBackend(nullptr); }  // a fresh store: no add price, a first run
  bool Shown(const engine::GameObject& o) const { return o.ActiveSelf(); }
  bool Shown(const engine::Button& b) const { return b.Owner().ActiveSelf(); }
  // What a player sees of the tutorial and the shop, as one line.
  std::string Look() {
    Grid& g = *b.grid;
    std::string s;
    auto put = [&](const char* name, bool on) { s += std::string(name) + (on ? "+ " : "- "); };
    put("button", Shown(*g.tutorialButton));
    put("finger", Shown(*g.tutorialButton) && Shown(*g.tutorialFinger));
    put("merge", Shown(*g.mergeFinger));
    put("equip", Shown(*g.equipFinger));
    put("click", Shown(*g.clickFinger));
    put("hints", Shown(*g.tapTextParent));
    put("shop", Shown(*g.addButton) && Shown(*g.incomeButton) && Shown(*g.nextButton));
    put("taps", Shown(*b.controller->clickers[0]));
    put("bin", Shown(*b.controller->trashAnim));
    return s;
  }
  DragBoard b{true};
};

TEST_F(FirstRun, StartsWithTheTutorialButtonAndHidesTheShopTapsAndBin) {
  b.Build();
  EXPECT_EQ(Look(), "button+ finger+ merge- equip- click- hints- shop- taps- bin- ");
  EXPECT_TRUE(Shown(*b.grid->addButton1)) << "the button copies are left as they are";
  EXPECT_EQ(SettingsStore::GetInt("Add"), 5) << "the add price is stored on the first frame";
}

TEST_F(FirstRun, ALaterRunShowsTheShopAndNoTutorial) {
  SettingsStore::SetInt("Add", 20);
  b.Build();
  EXPECT_FALSE(Shown(*b.grid->tutorialButton));
  EXPECT_EQ(Look(), "button- finger- merge- equip- click- hints- shop+ taps+ bin+ ");
}

TEST_F(FirstRun, TwoPressesPlaceTwoFreeBaseClothesAndAThirdDoesNothing) {
  b.Build();
  engine::HapticsRecorder haptics;
  Grid& g = *b.grid;
  const int gold = b.gm->currentGold;
  g.TutorialButton();
  EXPECT_EQ(g.tutorialLevel, 1);
  EXPECT_FALSE(b.Cell(0).isEmpty);
  EXPECT_EQ(b.Cell(0).elementLevel, 0);
  EXPECT_TRUE(Shown(*g.buttonSound)) << "the button sound";
  EXPECT_TRUE(engine::IsTweening(g.tutorialButton->GetTransform())) << "the pulse";
  EXPECT_EQ(haptics.Count(engine::HapticImpact::Medium), 1);
  EXPECT_EQ(Look(), "button+ finger+ merge- equip- click- hints- shop- taps- bin- ");
  b.Seconds(0.5);
  EXPECT_EQ(b.ShownLevel(0), 0);

  g.TutorialButton();
  EXPECT_EQ(b.Cell(1).elementLevel, 0);
  EXPECT_FALSE(b.Cell(1).isEmpty);
  EXPECT_FALSE(Shown(*g.tutorialFinger));
  EXPECT_TRUE(Shown(*g.tutorialButton));
  EXPECT_TRUE(Shown(*g.mergeFinger));
  EXPECT_EQ(b.gm->currentGold, gold) << "free";
  EXPECT_EQ(SettingsStore::GetInt("Add"), 5) << "and no price changes";
  b.Seconds(0.5);

  haptics.Clear();
  g.TutorialButton();
  EXPECT_EQ(g.tutorialLevel, 2);
  int filled = 0;
  for (int c = 0; c < 9; ++c) filled += b.Cell(c).isEmpty ? 0 : 1;
  EXPECT_EQ(filled, 2);
  EXPECT_TRUE(haptics.Pulses().empty());
  EXPECT_FALSE(Shown(*g.buttonSound));
  EXPECT_FALSE(engine::IsTweening(g.tutorialButton->GetTransform()));
}

TEST_F(FirstRun, TheSwipesLoopFromTheirStartToTheirTarget) {
  b.Build();
  Grid& g = *b.grid;
  g.TutorialButton();
  g.TutorialButton();
  engine::Transform& merge = g.mergeFinger->GetTransform();
  b.Frames(30);  // half of the 1 s swipe, back-out easing
  EXPECT_NEAR(merge.LocalPosition().x, g.mergeTarget * engine::EaseValue(engine::Ease::OutBack, 0.5f), 1e-3f);
  b.Frames(31);  // a new loop starts from the start again
  EXPECT_LT(merge.LocalPosition().x, g.mergeTarget * 0.2f);
  b.Cell(1).element->itemLevel = 1;  // as a merge leaves it
  b.Frames(2);
  EXPECT_FALSE(Shown(*g.mergeFinger));
  engine::Transform& equip = g.equipFinger->GetTransform();
  b.Frames(45);  // half of 1.5 s, the default easing
  // (started inside a physics step of the frame before: within a frame's worth)
  EXPECT_NEAR(equip.LocalPosition().y, g.equipTarget * engine::EaseValue(engine::kDefaultEase, 0.5f), 0.12f);
  b.Frames(46);
  EXPECT_LT(equip.LocalPosition().y, g.equipTarget * 0.2f);
}

TEST_F(FirstRun, EachStepWaitsForItsConditionAndChecksAtOnceWhenStarted) {
  b.Build();
  Grid& g = *b.grid;
  g.TutorialButton();
  g.TutorialButton();
  b.Seconds(1);
  EXPECT_EQ(Look(), "button+ finger- merge+ equip- click- hints- shop- taps- bin- ");
  b.Item(0).itemLevel = 1;
  b.world.Step(0.02f);  // one physics step
  EXPECT_EQ(Look(), "button+ finger- merge- equip+ click- hints- shop- taps- bin- ");
  b.Seconds(1);
  b.runner->clothesLevel = 1;
  b.world.Step(0.02f);
  EXPECT_EQ(Look(), "button+ finger- merge- equip- click+ hints+ shop- taps+ bin- ");
}

TEST_F(FirstRun, AStepWhoseConditionHoldsMovesOnInsideTheCallThatStartsIt) {
  b.Build();
  Grid& g = *b.grid;
  b.Item(1).itemLevel = 1;
  b.runner->clothesLevel = 1;
  g.TutorialMerge();
  EXPECT_EQ(Look(), "button+ finger+ merge- equip- click+ hints+ shop- taps+ bin- ");
}

TEST_F(FirstRun, TheFourthTapEndsItAndEveryTapRestartsTheBoost) {
  b.Build();
  Grid& g = *b.grid;
  g.TutorialMerge();
  b.Item(0).itemLevel = 1;
  b.runner->clothesLevel = 1;
  b.world.Step(0.02f);
  ASSERT_TRUE(Shown(*g.clickFinger));
  // The fixture's boost lasts 1 s: taps 0.8 s apart keep it going, each from its own tap.
  for (int tap = 1; tap <= 3; ++tap) {
    g.ClickButton();
    EXPECT_TRUE(b.controller->IsRoutineRunning("BoostRoutine")) << "tap " << tap;
    b.Seconds(0.8);
    EXPECT_TRUE(b.controller->IsRoutineRunning("BoostRoutine")) << "restarted by tap " << tap;
    EXPECT_FLOAT_EQ(b.runner->mAnimator->Speed(), 1.4f);
    EXPECT_TRUE(Shown(*g.clickFinger)) << "tap " << tap;
  }
  b.Seconds(0.3);
  EXPECT_FALSE(b.controller->IsRoutineRunning("BoostRoutine")) << "1.1 s after the last tap";
  g.ClickButton();
  EXPECT_EQ(g.counter, 4);
  b.world.Step(0.02f);
  EXPECT_EQ(Look(), "button- finger- merge- equip- click- hints- shop+ taps+ bin+ ");
  // After the end the tap control still counts and boosts.
  b.Seconds(2);
  g.ClickButton();
  EXPECT_EQ(g.counter, 5);
  EXPECT_TRUE(b.controller->IsRoutineRunning("BoostRoutine"));
}

TEST_F(FirstRun, TapsPastFourBetweenTwoChecksNeverEndIt) {
  // The count is compared by equality: five taps before the next check miss the fourth.
  b.Build();
  Grid& g = *b.grid;
  b.Item(0).itemLevel = 1;
  b.runner->clothesLevel = 1;
  g.TutorialMerge();
  for (int i = 0; i < 5; ++i) g.ClickButton();
  b.Seconds(1);
  EXPECT_TRUE(Shown(*g.clickFinger));
  EXPECT_FALSE(Shown(*g.addButton));
}

}  // namespace
