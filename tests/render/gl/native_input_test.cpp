#include <gtest/gtest.h>

#include "engine/platform/native_input.h"

namespace {

using engine::NativeInput;
using engine::PointerPhase;

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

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

TEST(NativeInput, FingersKeepTheirIdsAndBecomeBottomUpPixels) {
  const glm::ivec2 window(540, 960), drawable(1080, 1920);
  struct Case {
    Uint32 type;
    SDL_FingerID id;
    float x, y;
    PointerPhase phase;
    glm::vec2 pixels;
  };
  const Case cases[] = {
      {SDL_FINGERDOWN, 7, 0.25f, 0.25f, PointerPhase::Down, {270, 1440}},
      {SDL_FINGERMOTION, 7, 0.5f, 1.0f, PointerPhase::Move, {540, 0}},
      {SDL_FINGERUP, 9, 1.0f, 0.0f, PointerPhase::Up, {1080, 1920}},
  };
  for (const Case& c : cases) {
    const auto s = NativeInput::Translate(Finger(c.type, c.id, c.x, c.y), window, drawable, false);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->id, c.id);
    EXPECT_EQ(s->phase, c.phase);
    EXPECT_FLOAT_EQ(s->position.x, c.pixels.x);
    EXPECT_FLOAT_EQ(s->position.y, c.pixels.y);
  }
}

TEST(NativeInput, MouseIsOnePointerWhileTheLeftButtonIsHeld) {
  const glm::ivec2 window(540, 960), drawable(540, 960);
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEMOTION, 10, 10), window, drawable, false)) << "hover";
  const auto down = NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), window, drawable, false);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->id, NativeInput::kMousePointerId);
  EXPECT_EQ(down->phase, PointerPhase::Down);
  EXPECT_FLOAT_EQ(down->position.x, 0.5f);  // pixel centres
  EXPECT_FLOAT_EQ(down->position.y, 959.5f);
  const auto drag = NativeInput::Translate(Mouse(SDL_MOUSEMOTION, 100, 900), window, drawable, true);
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->phase, PointerPhase::Move);
  EXPECT_FLOAT_EQ(drag->position.y, 59.5f);
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0), window, drawable, true)) << "second press";
  const auto up = NativeInput::Translate(Mouse(SDL_MOUSEBUTTONUP, 5, 5), window, drawable, true);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->phase, PointerPhase::Up);
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEBUTTONUP, 5, 5), window, drawable, false)) << "release unpressed";
}

TEST(NativeInput, MouseEventsMadeFromTouchesAreDropped) {
  const glm::ivec2 size(540, 960);
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), size, size, false));
  EXPECT_FALSE(NativeInput::Translate(Mouse(SDL_MOUSEMOTION, 1, 1, SDL_TOUCH_MOUSEID), size, size, true));
}

TEST(NativeInput, HighDensityWindowsScaleMouseToDrawablePixels) {
  const auto s = NativeInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, 269, 479), {540, 960}, {1080, 1920}, false);
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->position.x, 539);
  EXPECT_FLOAT_EQ(s->position.y, 961);
}

}  // namespace
