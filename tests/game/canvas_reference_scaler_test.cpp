#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "game/core/canvas_reference_scaler.h"

using namespace engine;

class CanvasReferenceScalerTest : public ::testing::Test {
 protected:
  void TearDown() override { Screen::Reset(); }
  // A canvas with a constant-pixel-size scaler and the reference scaler, created on a
  // screen of w x h; `configure` sets the scene fields before creation.
  template <class Configure>
  CanvasScaler& Build(int w, int h, Configure configure) {
    Screen::SetSize(w, h);
    GameObject& o = world.CreateObject("Canvas");
    o.SetActive(false);  // creation waits until the scene fields are set
    o.AddComponent<Canvas>();
    CanvasScaler& scaler = o.AddComponent<CanvasScaler>();
    configure(o.AddComponent<CanvasReferenceScaler>());
    o.SetActive(true);
    return scaler;
  }
  CanvasScaler& Build(int w, int h) {
    return Build(w, h, [](CanvasReferenceScaler&) {});
  }
  World world;
};

TEST_F(CanvasReferenceScalerTest, OnAScreenOfTheDesignSizeTheReferenceWidthIsThreeQuartersOver0_4618) {
  CanvasScaler& scaler = Build(1536, 2048);
  // 0.75 * 1536 / 0.4618 with 0.4618 taken as a float widened to double, rounded to float.
  EXPECT_EQ(scaler.ReferenceResolution(), glm::vec2(2494.58642578125f, 2048));
  EXPECT_EQ(scaler.UiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler.MatchWidthOrHeight(), 0);
}

struct ScreenCase {
  int width, height;
};
class CanvasReferenceScalerScreens : public CanvasReferenceScalerTest,
                                     public ::testing::WithParamInterface<ScreenCase> {};

// With the defaults the UI is sized by the screen's height: scale = H * 0.4618 / 1536.
TEST_P(CanvasReferenceScalerScreens, TheCanvasScaleFollowsTheScreenHeight) {
  const ScreenCase c = GetParam();
  Build(c.width, c.height);
  const Canvas* canvas = world.FindComponent<Canvas>();
  EXPECT_NEAR(canvas->ScaleFactor(), c.height * 0.4618 / 1536, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasReferenceScalerScreens,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{540, 960}, ScreenCase{1170, 2532},
                                           ScreenCase{1536, 2048}, ScreenCase{1920, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(CanvasReferenceScalerTest, AtAnAspectRatioOf0_4618TheReferenceWidthIs1536) {
  // 4618 x 10000 pixels: W / H is 0.4618 in double, but the divisor is the float constant.
  CanvasScaler& scaler = Build(4618, 10000);
  EXPECT_FLOAT_EQ(scaler.ReferenceResolution().x, 1536);
}

TEST_F(CanvasReferenceScalerTest, SceneFieldsAreCopiedIntoTheScaler) {
  CanvasScaler& scaler = Build(1080, 1920, [](CanvasReferenceScaler& r) {
    r.SetMainReferenceResolution({1000, 500});
    r.SetMatchWidthOrHeight(1);
    r.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
  });
  EXPECT_EQ(scaler.UiScaleMode(), CanvasScaler::ScaleMode::ConstantPhysicalSize);
  EXPECT_EQ(scaler.MatchWidthOrHeight(), 1);
  EXPECT_FLOAT_EQ(scaler.ReferenceResolution().x, static_cast<float>(1080.0 / 1920.0 * 1000 / double(0.4618f)));
  EXPECT_EQ(scaler.ReferenceResolution().y, 500);
}

TEST_F(CanvasReferenceScalerTest, ALaterScreenChangeIsNotFollowed) {
  CanvasScaler& scaler = Build(1080, 1920);
  const glm::vec2 before = scaler.ReferenceResolution();
  Screen::SetSize(1920, 1080);
  world.Step(0.016f);
  EXPECT_EQ(scaler.ReferenceResolution(), before);
}

TEST_F(CanvasReferenceScalerTest, WithoutACanvasScalerNothingHappens) {
  Screen::SetSize(1080, 1920);
  GameObject& o = world.CreateObject("Canvas");
  Canvas& canvas = o.AddComponent<Canvas>();
  o.AddComponent<CanvasReferenceScaler>();
  EXPECT_EQ(o.GetComponent<CanvasScaler>(), nullptr);
  EXPECT_EQ(canvas.ScaleFactor(), 1);
}
