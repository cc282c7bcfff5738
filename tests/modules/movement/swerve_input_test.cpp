// The input sources: the two swerve sources on the first touch, and the joystick; what each
// raises, in which order, with which values.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "modules/movement/input_listener.h"
#include "modules/movement/joystick_input.h"
#include "modules/movement/swerve_input_default.h"
#include "modules/movement/swerve_input_path.h"
#include "modules/movement/swipe_move.h"
#include "modules/movement/movement_fixture.h"

namespace {

using SwerveInputTest = MovementFixture;

// Journals each notification with its object's name; subscribes while enabled, as the
// template's listeners do.
class NamedListener : public engine::Component {
 public:
  // The journal is borrowed: it belongs to the fixture, and several listeners write to the same
  // one, which is what makes their order visible.
  explicit NamedListener(std::vector<std::string>* journal) : journal_(journal) {}
  void OnEnable() override {
    // Captured by value, so the handlers keep their own copy of the name and need not ask the
    // owner for it.
    const std::string name = Owner().Name();
    input_.Subscribe([this, name] { journal_->push_back(name + " pressed"); },
                     [this, name] { journal_->push_back(name + " released"); },
                     [this, name](glm::vec2) { journal_->push_back(name + " drag"); });
  }
  // The notification lists are static and the handlers hold this, so a subscription left behind
  // would call into a disabled or destroyed listener.
  void OnDisable() override { input_.Unsubscribe(); }

 private:
  std::vector<std::string>* journal_;
  InputListener input_;
};

TEST_F(SwerveInputTest, ListenersHearTheNotificationsInTheOrderTheySubscribed) {
  auto& a = world.CreateObject("A").AddComponent<NamedListener>(&journal);
  auto& b = world.CreateObject("B").AddComponent<NamedListener>(&journal);
  world.CreateObject("C").AddComponent<NamedListener>(&journal);
  // Raised directly, so no input source or frame takes part and only the order of subscription
  // decides the result.
  InputBase::OnInputPressed();
  EXPECT_EQ(Take(), (Lines{"A pressed", "B pressed", "C pressed"}));
  b.SetEnabled(false);
  InputBase::OnInputDrag({1, 0});
  EXPECT_EQ(Take(), (Lines{"A drag", "C drag"}));
  b.SetEnabled(true);  // subscribes again, now last
  // With A gone and B moved behind C, the list is C, B.
  a.SetEnabled(false);
  InputBase::OnInputReleased();
  EXPECT_EQ(Take(), (Lines{"C released", "B released"}));
}

TEST_F(SwerveInputTest, DefaultSendsTheFingersMovementPerFrameInPixels) {
  world.CreateObject("Input").AddComponent<SwerveInput_Default>();
  JournalInput();
  touch.Press({100, 300});
  EXPECT_EQ(Take(), (Lines{"pressed"})) << "the first drag comes in the next frame";
  // Each MoveTo runs a frame, so two moves and the still frame below give three drags.
  touch.MoveTo({130, 320});
  touch.MoveTo({125, 320});
  touch.Frames(1);  // held still
  ASSERT_EQ(Take(), (Lines{"drag", "drag", "drag"}));
  // Only the sideways part is sent: the finger also went up by 20, yet y is 0. At 60 frames per
  // second dt * 100 is about 1.67, past 1, so the movement arrives unsmoothed.
  EXPECT_EQ(drags[0], glm::vec2(30, 0));
  EXPECT_EQ(drags[1], glm::vec2(-5, 0));
  EXPECT_EQ(drags[2], glm::vec2(0, 0));
  touch.Release();
  EXPECT_EQ(Take(), (Lines{"released"}));
}

// Above 100 frames per second the default sensitivity smooths: t = dt * 100.
TEST_F(SwerveInputTest, DefaultSmoothsAtHighFrameRates) {
  auto& input = world.CreateObject("Input").AddComponent<SwerveInput_Default>();
  JournalInput();
  engine::TouchDriver fast(world, 1.0f / 200.0f);
  fast.Press({100, 300});
  fast.MoveTo({140, 300});  // raw 40, t 0.5
  fast.Frames(2);           // raw 0 twice
  ASSERT_EQ(drags.size(), 3u);
  // Each frame covers half the way from the last value to the raw one: 0 to 40 gives 20, then 20
  // to 0 gives 10, and 10 to 0 gives 5.
  EXPECT_NEAR(drags[0].x, 20.0f, 1e-4f);
  EXPECT_NEAR(drags[1].x, 10.0f, 1e-4f);
  EXPECT_NEAR(drags[2].x, 5.0f, 1e-4f);
  fast.Release();
  // The release clears the smoothed value, so nothing of this swipe is left for the next one.
  EXPECT_EQ(input.SwipeDelta(), 0.0f);
}

TEST_F(SwerveInputTest, CancelledTouchRaisesNothingAndOtherFingersAreIgnored) {
  world.CreateObject("Input").AddComponent<SwerveInput_Default>();
  JournalInput();
  touch.Press({100, 300});
  touch.Press({400, 300}, 1);
  touch.MoveTo({480, 200}, 1);
  // Empties the journal so that the last check sees only what the cancel raises. The values in
  // drags are kept, and the loop below reads them.
  Take();
  for (const glm::vec2& d : drags) EXPECT_EQ(d, glm::vec2(0, 0)) << "the second finger moved, not the first";
  touch.Cancel(0);
  EXPECT_EQ(Take(), (Lines{})) << "no release for a cancelled touch";
}

TEST_F(SwerveInputTest, PathSourceFollowsTheShareOfTheScreenWidthAtOnePerSecond) {
  auto& input = world.CreateObject("Input").AddComponent<SwerveInput_Path>();
  JournalInput();
  struct Case {
    float dx;  // pixels this frame on a 540-pixel screen
    float value;
  };
  // From 0: a target within one frame's step (1/60) is reached, a larger one is approached.
  const Case cases[] = {{5, 5 / 540.0f}, {54, 5 / 540.0f + 1 / 60.0f}, {-3000, 5 / 540.0f}, {0, 0}};
  touch.Press({100, 300});
  float x = 100;
  // The target is dx / 540, held within -1 and 1, and the value moves towards it by at most 1/60.
  // 5 px gives 0.0093 and is reached; 54 px gives 0.1, so the value gains one step, to 0.0259;
  // -3000 px takes that step back; 0 px is then close enough to be reached.
  for (const Case& c : cases) {
    x += c.dx;
    touch.MoveTo({x, 300});
    EXPECT_NEAR(input._horizontalValue, c.value, 1e-6f) << "dx " << c.dx;
    // The forward part of the drag is a constant 1, even in frames where the finger rests.
    EXPECT_EQ(drags.back(), glm::vec2(input._horizontalValue, 1));
  }
  // Fast swipes climb by 1/60 a frame; a finger held still then lets the value decay towards
  // 0 by the same step.
  for (int i = 0; i < 3; ++i) touch.MoveTo({x += 540, 300});
  // Three swipes of a full screen width each have target 1 but gain only one step a frame: 3/60 =
  // 0.05.
  EXPECT_NEAR(input._horizontalValue, 3 / 60.0f, 1e-6f);
  touch.Frames(2);
  EXPECT_NEAR(input._horizontalValue, 1 / 60.0f, 1e-6f);
  EXPECT_EQ(drags.back(), glm::vec2(input._horizontalValue, 1));
}

TEST_F(SwerveInputTest, PathSourceTargetIsClampedToOneForASwipeWiderThanTheScreen) {
  auto& input = world.CreateObject("Input").AddComponent<SwerveInput_Path>();
  JournalInput();
  engine::TouchDriver slow(world, 1.0f);  // one-second frames: every target is reached at once
  slow.Press({100, 300});
  // 800 px on a 540 px screen would be 1.48, so the target is cut to 1. The move to the same place
  // below has target 0, and the last one, 1800 px to the left, is cut to -1.
  slow.MoveTo({100 + 800, 300});
  EXPECT_EQ(input._horizontalValue, 1.0f);
  slow.MoveTo({100 + 800, 300});
  EXPECT_EQ(input._horizontalValue, 0.0f);
  slow.MoveTo({100 - 1000, 300});
  EXPECT_EQ(input._horizontalValue, -1.0f);
}

TEST_F(SwerveInputTest, PathSourceAdvancesOnlyWithADragListenerButStepsOnceOnRelease) {
  auto& input = world.CreateObject("Input").AddComponent<SwerveInput_Path>();
  JournalInput();
  touch.Press({100, 300});
  touch.MoveTo({154, 300});
  // The target was 54 / 540 = 0.1, but a single frame allows one step, so held is 1/60.
  const float held = input._horizontalValue;
  ASSERT_GT(held, 0);
  // Clears the press and drag heard so far, so that the release is the only entry when the journal
  // is read again.
  Take();
  StopJournal();  // no listener left
  // Press and release are heard again but drag is not, which is the one difference this test is
  // about.
  JournalInput(/*withDrag=*/false);
  touch.MoveTo({300, 300});
  touch.MoveTo({500, 300});
  EXPECT_EQ(input._horizontalValue, held) << "no drag listener: not advanced";
  touch.Release();
  EXPECT_EQ(Take(), (Lines{"released"}));
  // Release takes its step even without a drag listener. As held was one step above 0, it ends at
  // 0, and max keeps rounding from making the expected value negative.
  EXPECT_NEAR(input._horizontalValue, std::max(held - 1 / 60.0f, 0.0f), 1e-6f) << "one step towards 0";

  // The value is kept for the next touch.
  JournalInput();
  const float kept = input._horizontalValue;
  touch.Press({200, 300});
  // A press raises no drag in its own frame, so one more frame is needed; the finger rests, and
  // the kept value moves one step towards 0.
  touch.Frames(1);
  EXPECT_NEAR(drags.back().x, std::max(kept - 1 / 60.0f, 0.0f), 1e-6f);
}

TEST_F(SwerveInputTest, EveryEnabledListenerHearsTheInputAndADisabledOneDoesNot) {
  auto& a = world.CreateObject("A").AddComponent<SwipeMove>();
  auto& b = world.CreateObject("B").AddComponent<SwipeMove>();
  world.CreateObject("Input").AddComponent<SwerveInput_Default>();
  // Counted with both movers enabled, so the checks below hold whatever else is subscribed.
  const std::size_t listeners = InputBase::OnInputDrag.HandlerCount();
  b.SetEnabled(false);
  EXPECT_EQ(InputBase::OnInputDrag.HandlerCount(), listeners - 1);
  touch.Press({100, 300});
  touch.MoveTo({110, 300});
  EXPECT_TRUE(a.IsPressed());
  EXPECT_EQ(a.Direction(), glm::vec2(10, 0));
  EXPECT_FALSE(b.IsPressed());
  b.SetEnabled(true);
  // Switched on, off and on again: a subscription left over from an earlier round would push the
  // count above the first one.
  b.SetEnabled(false);
  b.SetEnabled(true);
  EXPECT_EQ(InputBase::OnInputDrag.HandlerCount(), listeners) << "enabled again: subscribed once";
  EXPECT_EQ(InputBase::OnInputPressed.HandlerCount(), listeners);
  touch.MoveTo({100, 300});
  // B came back in the middle of the touch and hears the drags from then on, without waiting for a
  // new press: 100 - 110 = -10.
  EXPECT_EQ(b.Direction(), glm::vec2(-10, 0));
}

TEST_F(SwerveInputTest, JoystickRaisesTheDragOfThePressPositionBeforeThePress) {
  engine::GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& base = world.CreateObject("Joystick", &canvas.GetTransform());
  // Half of the 200 px size is the full deflection, so 100 px from the centre gives 1.
  engine::RectTransform::Ensure(base).SetSizeDelta({200, 200});
  base.AddComponent<engine::Image>();
  auto& stick = base.AddComponent<JoystickInput>();
  JournalInput();
  // 60 right and 80 down of the centre, over the radius of 100, gives (0.6, -0.8). The drag comes
  // before the press, so a listener already has the direction when it hears the press; the swerve
  // sources send the press first.
  touch.Press({270 + 60, 480 - 80});  // the screen centre is (270, 480)
  EXPECT_EQ(Take(), (Lines{"drag", "pressed"}));
  EXPECT_NEAR(drags.back().x, 0.6f, 1e-4f);
  EXPECT_NEAR(drags.back().y, -0.8f, 1e-4f);
  touch.MoveTo({270 + 500, 480});
  EXPECT_EQ(drags.back(), glm::vec2(1, 0)) << "never beyond 1";
  touch.Release();
  // The drag in this list comes from the MoveTo above, as the journal was last emptied before it;
  // the release itself adds only its own entry.
  EXPECT_EQ(Take(), (Lines{"drag", "released"}));
  EXPECT_EQ(stick.Direction(), glm::vec2(0));
}

}  // namespace
