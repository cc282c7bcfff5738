/*
 * Drives a button with simulated touches and checks when it clicks, what stops it from clicking
 * and which tint its image shows. SetUp builds one 100 x 60 button in the middle of the canvas and
 * counts its clicks; the tests then press, move and release through the fixture's touch object,
 * which also runs the frames. Positions are offsets from the centre, so the button covers -50..50
 * by -30..30.
 */
#include <gtest/gtest.h>

#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "ui_fixture.h"

using namespace engine;

class ButtonTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Made without a probe, so the button's own events leave no lines in the journal that Take()
    // returns.
    buttonObject = &Element("button", nullptr, {0, 0}, {100, 60}, false);
    button = &buttonObject->AddComponent<Button>();
    image = buttonObject->GetComponent<Image>();
    button->onClick.Subscribe([this] { ++clicks; });
  }
  GameObject* buttonObject = nullptr;
  Button* button = nullptr;
  Image* image = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnReleaseInside) {
  touch.Press(Centre());
  EXPECT_EQ(clicks, 0);  // not on the press
  touch.MoveTo(Centre({40, 20}));  // still inside
  touch.Release();
  EXPECT_EQ(clicks, 1);
  // One unit inside the lower left corner, since the half size is 50 x 30.
  touch.Tap(Centre({-49, -29}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, NoClickWhenReleasedOutsideOrCancelledOrPressedElsewhere) {
  touch.Press(Centre());
  touch.MoveTo(Centre({200, 0}));
  touch.Release();
  EXPECT_EQ(clicks, 0);
  touch.Press(Centre());
  touch.Cancel();
  EXPECT_EQ(clicks, 0);
  touch.Press(Centre({200, 0}));  // a press that began off the button
  touch.MoveTo(Centre());
  touch.Release();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NotInteractableButtonsTakePressesButDoNotClick) {
  // A panel below a second button: a non-interactable button still keeps presses from it.
  GameObject& panel = Element("panel", nullptr, {0, 300}, {300, 300});
  GameObject& upper = Element("upper", &panel, {0, 0}, {100, 60}, false);
  Button& b = upper.AddComponent<Button>();
  int upperClicks = 0;
  b.onClick.Subscribe([&] { ++upperClicks; });
  b.interactable = false;
  touch.Tap(Centre({0, 300}));
  EXPECT_EQ(upperClicks, 0);
  // The panel is the button's parent, so it is entered and left, but never pressed.
  EXPECT_EQ(Take(), (Lines{"panel enter", "panel exit"}));
  // The same tap now clicks, which shows that the flag alone held the first one back.
  b.interactable = true;
  touch.Tap(Centre({0, 300}));
  EXPECT_EQ(upperClicks, 1);
}

TEST_F(ButtonTest, AlphaGroupsAboveDecideInteractability) {
  // The group sits on the canvas, an ancestor; the button's own flag is left alone, so the refusal
  // comes from above.
  auto& group = canvasObject->AddComponent<AlphaGroup>();
  group.interactable = false;
  EXPECT_FALSE(button->CanInteract());
  touch.Tap(Centre());
  EXPECT_EQ(clicks, 0);
  group.interactable = true;
  touch.Tap(Centre());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintShowsNormalPressedAndDisabled) {
  // One frame first, so the tint has been applied before it is read.
  world.Step(0.016f);
  EXPECT_EQ(image->tint, button->normalTint);
  touch.Press(Centre());
  EXPECT_EQ(image->tint, button->pressedTint);
  touch.MoveTo(Centre({200, 0}));  // held, but off the button
  EXPECT_EQ(image->tint, button->normalTint);
  touch.MoveTo(Centre());  // back over it
  EXPECT_EQ(image->tint, button->pressedTint);
  touch.Release();
  EXPECT_EQ(image->tint, button->normalTint);
  button->interactable = false;
  world.Step(0.016f);  // followed within the frame
  EXPECT_EQ(image->tint, button->disabledTint);
  EXPECT_EQ(image->EffectiveColor(), button->disabledTint);  // white image times the tint
}

TEST_F(ButtonTest, EveryListenerRunsInOrderAndACopyStartsWithoutListeners) {
  std::vector<int> order;
  button->onClick.Subscribe([&] { order.push_back(1); });
  button->onClick.Subscribe([&] { order.push_back(2); });
  touch.Tap(Centre());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(clicks, 1);
  GameObject& copy = world.Instantiate(*buttonObject);
  // The original has three handlers by now: the counter from SetUp and the two above.
  EXPECT_EQ(copy.GetComponent<Button>()->onClick.HandlerCount(), 0u);
  EXPECT_EQ(copy.GetComponent<Button>()->normalTint, button->normalTint);
}
