// Layout is cached (sizes, and each canvas's laid-out tree) and recomputed only when one of
// its inputs changes. Each case changes one input after a frame has warmed the caches and
// checks that a stretched grandchild follows at once and after the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas_scaler.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// What a case may change.
struct Scene {
  GameObject& canvasObject;
  Canvas& canvas;
  GameObject& panel;  // holds the leaf
  GameObject& other;  // a second, 100 x 60 panel
  GameObject& leaf;
};

struct CacheCase {
  std::string name;
  std::function<void(Scene&)> change;
  glm::vec2 leafSize;    // in canvas units
  glm::vec2 leafPixels;  // on the screen
};

class LayoutCache : public UiFixture, public ::testing::WithParamInterface<CacheCase> {};

// A panel stretched over the canvas with a 20-unit margin, a leaf stretched over the panel
// with a 10-unit margin, and a second 100 x 60 panel.
TEST_P(LayoutCache, FollowsTheChangedInputAtOnceAndAfterAFrame) {
  GameObject& panel = Element("panel", nullptr, {0, 0}, {0, 0}, false);
  RectTransform& panelRect = *panel.GetComponent<RectTransform>();
  panelRect.SetAnchors({0, 0}, {1, 1});
  panelRect.SetSizeDelta({-40, -40});
  GameObject& other = Element("other", nullptr, {0, 0}, {100, 60}, false);
  GameObject& leaf = Element("leaf", &panel, {0, 0}, {0, 0}, false);
  RectTransform& leafRect = *leaf.GetComponent<RectTransform>();
  leafRect.SetAnchors({0, 0}, {1, 1});
  leafRect.SetSizeDelta({-20, -20});
  for (int i = 0; i < 2; ++i) world.Step(1.0f / 60.0f);
  ASSERT_EQ(leafRect.Size(), glm::vec2(540 - 60, 960 - 60));

  Scene scene{*canvasObject, *canvas, panel, other, leaf};
  GetParam().change(scene);
  EXPECT_EQ(leafRect.Size(), GetParam().leafSize) << "at once";
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(leafRect.Size(), GetParam().leafSize) << "after a frame";
  EXPECT_EQ(leafRect.ScreenRect().size, GetParam().leafPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LayoutCache,
    ::testing::Values(
        CacheCase{"ParentSize",
                  [](Scene& s) {
                    s.panel.GetComponent<RectTransform>()->SetSizeDelta({-140, -40});
                  },
                  {380, 900}, {380, 900}},
        CacheCase{"ScreenSize",
                  [](Scene&) { Screen::SetSize(270, 480); },
                  {270 - 60, 480 - 60}, {270 - 60, 480 - 60}},
        CacheCase{"CanvasScaleFactor",
                  [](Scene& s) { s.canvas.SetScaleFactor(2); },
                  {270 - 60, 480 - 60}, {2 * (270 - 60), 2 * (480 - 60)}},
        CacheCase{"ScalerAddedAndSet",
                  [](Scene& s) {
                    auto& scaler = s.canvasObject.AddComponent<CanvasScaler>();
                    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
                    scaler.SetReferenceResolution({1080, 1920});
                  },
                  {1080 - 60, 1920 - 60}, {(1080 - 60) / 2.0f, (1920 - 60) / 2.0f}},
        CacheCase{"Reparented",
                  [](Scene& s) {
                    s.leaf.GetTransform().SetParent(&s.other.GetTransform(), false);
                  },
                  {80, 40}, {80, 40}},
        CacheCase{"OwnAnchors",
                  [](Scene& s) {
                    s.leaf.GetComponent<RectTransform>()->SetAnchors({0, 0}, {0.5f, 1});
                  },
                  {250 - 20, 920 - 20}, {230, 900}}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return info.param.name; });

using LayoutCacheTest = UiFixture;

TEST_F(LayoutCacheTest, AMovedTransformIsAdoptedWhileTheLayoutStaysCached) {
  GameObject& o = Element("o", nullptr, {10, 0}, {50, 50}, false);
  world.Step(1.0f / 60.0f);
  o.GetTransform().SetLocalPosition({40, 5, 0});  // as a tween would
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(o.GetTransform().LocalPosition(), glm::vec3(40, 5, 0));
  EXPECT_EQ(o.GetComponent<RectTransform>()->AnchoredPosition(), glm::vec2(40, 5));
}

}  // namespace
