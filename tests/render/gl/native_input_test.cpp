/*
 * Feeds hand-built SDL events to the native input layer and checks what comes out at three stages.
 * Translate turns one event into an optional raw pointer in bottom-up drawable pixels, and an
 * empty result means the event is ignored. Assign then swaps SDL's arbitrary finger ids for small
 * reusable ones. The last test runs the whole path: Handle takes the event, a world step follows,
 * and the touch is read from PointerInput's static state.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/native_input.h"

#include "engine/ui/pointer_input.h"

namespace {

using engine::NativeInput;
using engine::PointerPhase;

// SDL gives finger coordinates as fractions of the window, 0 to 1 with y growing downward, so no
// pixel size is needed here.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL_Event is a union, so the branch must fill the member that matches `type`. The default
// `which` of 0 is an ordinary mouse; passing SDL_TOUCH_MOUSEID marks an event SDL derived from a
// touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.which = which;
  } else {
    e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
  }
  return e;
}

TEST(NativeInput, FingersBecomeBottomUpDrawablePixels) {
  const glm::ivec2 window(540, 960), drawable(1080, 1920);
  struct Case {
    Uint32 type;
    float x, y;
    PointerPhase phase;
    glm::vec2 pixels;
  };
  // x scales by the drawable width and y is flipped first: (0.25, 0.25) gives 0.25 * 1080 = 270
  // and (1 - 0.25) * 1920 = 1440.
  const Case cases[] = {
      {SDL_FINGERDOWN, 0.25f, 0.25f, PointerPhase::Down, {270, 1440}},
      {SDL_FINGERMOTION, 0.5f, 1.0f, PointerPhase::Move, {540, 0}},
      {SDL_FINGERUP, 1.0f, 0.0f, PointerPhase::Up, {1080, 1920}},
  };
  for (const Case& c : cases) {
    const auto p = NativeInput::Translate(Finger(c.type, 4242, c.x, c.y), window, drawable, false);
    ASSERT_TRUE(p.has_value());
    EXPECT_FALSE(p->mouse);
    EXPECT_EQ(p->finger, 4242);
    EXPECT_EQ(p->phase, c.phase);
    EXPECT_FLOAT_EQ(p->position.x, c.pixels.x);
    EXPECT_FLOAT_EQ(p->position.y, c.pixels.y);
  }
}

TEST(NativeInput, MouseIsAPointerOnlyWhileTheLeftButtonIsHeld) {
  const glm::ivec2 window(540, 960), drawable(540, 960);
  // The last argument says whether the left button is already held, so the same motion event is
  // dropped here and becomes a Move below.
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEMOTION, 10, 10), window, drawable, false)) << "hover";
  const auto down = NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), window, drawable, false);
  ASSERT_TRUE(down);
  EXPECT_TRUE(down->mouse);
  EXPECT_EQ(down->phase, PointerPhase::Down);
  EXPECT_FLOAT_EQ(down->position.x, 0.5f);  // pixel centres
  // The flip applies to the pixel centre: 960 - (0 + 0.5) = 959.5.
  EXPECT_FLOAT_EQ(down->position.y, 959.5f);
  const auto drag = NativeInput::Translate(Mouse(SDL_MOUSEMOTION, 100, 900), window, drawable, true);
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->phase, PointerPhase::Move);
  EXPECT_FLOAT_EQ(drag->position.y, 59.5f);
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), window, drawable, true)) << "second press";
  const auto up = NativeInput::Translate(Mouse(SDL_MOUSEBUTTONUP, 5, 5), window, drawable, true);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->phase, PointerPhase::Up);
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEBUTTONUP, 5, 5), window, drawable, false)) << "unpressed";
  // Mouse events SDL made from touches would count a touch twice.
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), window, drawable, false));
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEMOTION, 1, 1, SDL_TOUCH_MOUSEID), window, drawable, true));
}

TEST(NativeInput, HighDensityWindowsScaleMouseToDrawablePixels) {
  const auto p = NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 269, 479), {540, 960}, {1080, 1920}, false);
  ASSERT_TRUE(p);
  // The half pixel is added before scaling by 2: x is (269 + 0.5) * 2 = 539, and y is 1920 - (479
  // + 0.5) * 2 = 961.
  EXPECT_FLOAT_EQ(p->position.x, 539);
  EXPECT_FLOAT_EQ(p->position.y, 961);
}

TEST(NativeInput, FingersGetSmallIdsApartFromTheMouse) {
  engine::World world;
  NativeInput input(world, nullptr);
  auto raw = [](SDL_FingerID id, PointerPhase phase) { return engine::RawPointer{false, id, phase, {1, 2}}; };
  EXPECT_EQ(input.Assign({true, 0, PointerPhase::Down, {0, 0}})->id, NativeInput::kMousePointerId);
  // Fingers take the lowest free id from 1 up, whatever SDL's own number is.
  EXPECT_EQ(input.Assign(raw(900001, PointerPhase::Down))->id, 1);
  EXPECT_EQ(input.Assign(raw(77, PointerPhase::Down))->id, 2);
  EXPECT_EQ(input.Assign(raw(900001, PointerPhase::Move))->id, 1);
  // The lift still carries the finger's id; the id becomes free only after this event.
  EXPECT_EQ(input.Assign(raw(900001, PointerPhase::Up))->id, 1);
  // Id 1 is free again; the held finger keeps 2.
  EXPECT_EQ(input.Assign(raw(5, PointerPhase::Down))->id, 1);
  EXPECT_EQ(input.Assign(raw(77, PointerPhase::Move))->id, 2);
  // A finger the window never saw go down is dropped.
  EXPECT_FALSE(input.Assign(raw(31337, PointerPhase::Move)));
  EXPECT_FALSE(input.Assign(raw(31337, PointerPhase::Up)));
}

TEST(NativeInput, TouchesReachThePointerInputAndFocusLossCancelsThem) {
  engine::World world;
  NativeInput input(world, nullptr);
  input.SetDrawableSize(540, 960);
  input.Handle(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.25f));
  world.Step(1.0f / 60);
  ASSERT_EQ(engine::PointerInput::TouchCount(), 1);
  const engine::Touch& t = engine::PointerInput::Touches()[0];
  EXPECT_EQ(t.fingerId, 1);
  // 0.5 * 540 = 270 across, and (1 - 0.25) * 960 = 720 up from the bottom.
  EXPECT_FLOAT_EQ(t.position.x, 270);
  EXPECT_FLOAT_EQ(t.position.y, 720);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.Handle(focus);
  // Stops the test here if nothing was fed, since back() on an empty container is undefined.
  ASSERT_FALSE(input.Fed().empty());
  EXPECT_EQ(input.Fed().back().phase, PointerPhase::Cancel);
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_FALSE(engine::PointerInput::AnyPressed());
  // The finger's lift after the cancel is not a new event.
  input.Handle(Finger(SDL_FINGERUP, 12, 0.5f, 0.25f));
  // An Up that got through would now be the last entry, so a Cancel still at the back shows the
  // lift was dropped.
  EXPECT_EQ(input.Fed().back().phase, PointerPhase::Cancel);
}

}  // namespace
