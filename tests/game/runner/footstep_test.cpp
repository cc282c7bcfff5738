/*
 * Checks that a foot landing on the treadmill pays income, respects its cool-down and floats a
 * popup, and how the popup formats amounts. Feet extends the shared board scene with a mill, an
 * untagged floor and two feet, and moves a foot's trigger box down and up to make a step. The
 * payment passes through the foot trigger to the gold count, the store and the label, and a copy
 * of the popup template shows the amount. The last test uses the template alone.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "../board/board_fixture.h"
#include "engine/anim/animation_clip.h"
#include "engine/physics/box_collider.h"
#include "game/runner/collectable.h"
#include "game/runner/foot_trigger.h"

using Shop = board_fixture::Board;
using engine::SettingsStore;

namespace {

// A popup template: a world text and a disabled animation controller whose one clip of
// 0.5 s ends with the "OnAnimationEnd" event.
Collectable& PopupTemplate(engine::World& w) {
  auto& t = w.CreateTemplate("Popup");
  auto& popup = t.AddComponent<Collectable>();
  popup.numberText = &t.AddComponent<engine::WorldText>();
  auto graph = std::make_shared<engine::AnimationGraph>();
  auto clip = std::make_shared<engine::AnimationClip>("float", false);
  clip->AddTrack("", engine::AnimatedProperty::LocalScale, {{0, glm::vec3(1)}, {0.5f, glm::vec3(1.2f)}});
  // Placed at the very end of the 0.5 s clip. With destroyDelay on top, a popup lasts about 0.75
  // s.
  clip->AddEvent(0.5f, "OnAnimationEnd");
  graph->AddState("Float", clip);
  auto& animator = t.AddComponent<engine::AnimationController>(graph);
  // Left off so that the clip does not run on its own. A popup from a paid step is expected to
  // have it enabled.
  animator.SetEnabled(false);
  popup.textAnimator = &animator;
  popup.destroyDelay = 0.25f;
  return popup;
}

struct Feet : board_fixture::Board {
  // Hides the base Build() and calls it with a builder that adds the feet, the mill and the floor
  // to the board. The feet pointers are null until then.
  void Build() {
    Board::Build([this](engine::World& w) {
      Collectable& popup = PopupTemplate(w);
      auto& mill = w.CreateObject("Treadmill");
      // Apart from its name and place, the tag is all that distinguishes the mill from the floor,
      // which has an identical collider.
      mill.SetTag("Mill");
      mill.GetTransform().SetPosition({20, 0, 0});
      mill.AddComponent<engine::BoxCollider>().SetSize({4, 0.2f, 4});
      auto& other = w.CreateObject("Floor");
      other.GetTransform().SetPosition({30, 0, 0});
      other.AddComponent<engine::BoxCollider>().SetSize({4, 0.2f, 4});
      for (int i = 0; i < 2; ++i) {
        auto& foot = w.CreateObject(i == 0 ? "LeftFoot" : "RightFoot");
        foot.GetTransform().SetPosition(Up(i));
        auto& box = foot.AddComponent<engine::BoxCollider>();
        box.SetSize({0.3f, 0.3f, 0.3f});
        box.SetTrigger(true);
        auto& trigger = foot.AddComponent<FootTrigger>();
        trigger.coolDown = 0.3f;
        // Both feet share the one template, and a paid step puts a copy of it into the scene.
        trigger.popupPref = &popup;
        trigger.popupPosition = {0, 1, 0};
        feet[i] = &trigger;
      }
    });
  }
  static glm::vec3 Up(int i) { return {20.0f + i, 2, 0}; }
  // At a height of 0.1 the 0.3 box reaches down to -0.05, below the mill's top at 0.1, so they
  // overlap. Up() at height 2 is well clear. Both feet, at x = 20 and 21, stay over the mill,
  // which spans 18 to 22.
  static glm::vec3 Down(int i) { return {20.0f + i, 0.1f, 0}; }
  // One footfall of foot i: down for a few physics steps, then up again.
  void Step(int i, glm::vec3 down) {
    feet[i]->GetTransform().SetPosition(down);
    world.Step(0.04f);
    feet[i]->GetTransform().SetPosition(Up(i));
    world.Step(0.04f);
  }
  FootTrigger* feet[2] = {};
};

TEST(Footsteps, EachStepOnTheMillPaysTheIncomeAndStoresIt) {
  Feet f;
  // The income is stored before the scene is built, so it is there for whatever reads it at load.
  SettingsStore::SetInt("IncomeValue", 3);
  f.Build();
  f.Frames(1);
  // Feet alternate left and right. Four paid steps at 3 each give 12.
  for (int n = 0; n < 4; ++n) {
    f.Step(n % 2, Feet::Down(n % 2));
    f.Seconds(0.35);  // past the cool-down
  }
  EXPECT_EQ(f.gm->currentGold, 4 * 3);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 12);
  EXPECT_EQ(SettingsStore::GetInt("IncomeValue"), 3);
  EXPECT_EQ(f.ui->currentGoldText->text, "12");
}

TEST(Footsteps, CoolDownIsPerFootAndOtherCollidersPayNothing) {
  Feet f;
  f.Build();
  f.Frames(1);
  f.Step(0, Feet::Down(0));
  // This step starts 0.08 s after the first one, well inside the cool-down.
  f.Step(0, Feet::Down(0));  // within 0.3 s: the same foot pays nothing
  // No income is stored in this test, and a step then pays 1.
  EXPECT_EQ(f.gm->currentGold, 1);
  f.Step(1, Feet::Down(1));  // the other foot has its own cool-down
  EXPECT_EQ(f.gm->currentGold, 2);
  // Waits out the cool-down, so that the missing tag is the sole reason the next step pays
  // nothing.
  f.Seconds(0.4);
  f.Step(0, {30, 0.1f, 0});  // a collider without the "Mill" tag
  EXPECT_EQ(f.gm->currentGold, 2);
  EXPECT_TRUE(f.feet[0]->mCollider->IsTrigger());
}

TEST(Footsteps, APaidStepFloatsAPopupThatGoesAfterItsAnimation) {
  Feet f;
  SettingsStore::SetInt("IncomeValue", 7);
  f.Build();
  f.Frames(1);
  f.Step(0, Feet::Down(0));
  std::vector<Collectable*> popups = f.world.FindComponents<Collectable>();
  // One result: the search returns the copy in the scene and not the template it came from.
  ASSERT_EQ(popups.size(), 1u);
  engine::Handle<engine::GameObject> popup(popups[0]->Owner());
  EXPECT_EQ(popups[0]->numberText->text, "+$7");
  EXPECT_EQ(popups[0]->numberText->color, popups[0]->positive);
  EXPECT_TRUE(popups[0]->textAnimator->Enabled());
  const glm::vec3 spawn = Feet::Down(0) + glm::vec3(0, 1, 0);
  // The popup may be shifted by up to one unit from the foot's position plus popupPosition, hence
  // a distance check and not equality.
  EXPECT_LE(glm::length(popups[0]->GetTransform().Position() - spawn), 1.0f + 1e-4f);
  // About 0.65 s after the step, the popup is past the 0.5 s clip but short of 0.75 s. Another 0.4
  // s takes it beyond that.
  f.Seconds(0.6);
  EXPECT_TRUE(popup);  // the animation has ended; the popup lingers destroyDelay
  f.Seconds(0.4);
  EXPECT_FALSE(popup);
}

TEST(Collectable, InitShowsTruncatedAmountsWithTheirColours) {
  struct Case {
    float value;
    const char* text;
    bool negative;
  };
  engine::World w;
  Collectable& popup = PopupTemplate(w);
  // Fractions are cut towards zero, so -2.7 shows "-2" and not "-3". Zero counts as positive, and
  // negative amounts carry no dollar sign. One popup serves all the cases, so each Init() must
  // replace the colour left by the one before.
  for (Case c : {Case{2.7f, "+$2", false}, Case{-2.7f, "-2", true}, Case{0, "+$0", false}, Case{1234, "+$1234", false}}) {
    popup.Init(c.value);
    EXPECT_EQ(popup.numberText->text, c.text);
    EXPECT_EQ(popup.numberText->color, c.negative ? popup.negative : popup.positive) << c.value;
  }
  popup.InitG(5.9f);
  EXPECT_EQ(popup.numberText->text, "+5");
  EXPECT_EQ(popup.numberText->color, glm::vec4(0, 1, 0, 1));
  popup.InitLevel();
  EXPECT_EQ(popup.numberText->text, "TAP");
  // Off-white, never pure white.
  const glm::vec4 tap = popup.numberText->color;
  EXPECT_GT(std::min({tap.r, tap.g, tap.b}), 0.9f);
  EXPECT_LT(std::max({tap.r, tap.g, tap.b}), 1.0f);
}

}  // namespace
