/*
 * Checks where rect transforms place their objects: from anchors, pivot, size delta and anchored
 * position to a rectangle on the screen, and back from a moved Transform or a screen point. The
 * fixture's canvas covers a 540 x 960 screen, so with a scale factor of 1 canvas units are pixels.
 * Results are often read straight after a setter, without a frame in between, so reading must
 * bring the layout up to date by itself.
 */
#include <gtest/gtest.h>

#include "engine/physics/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "ui_fixture.h"

using namespace engine;

class RectTransformTest : public UiFixture {
 protected:
  // Screen rectangle of `o` (overlay canvas: pixels).
  static RectTransform::Rect OnScreen(GameObject& o) { return o.GetComponent<RectTransform>()->ScreenRect(); }
};

// One row of the layout table. Anchors are fractions of the parent; the anchored position runs
// from the anchor point to the pivot, and the size delta is added to the span between the anchors.
struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  RectTransform::Rect expected;  // screen pixels on the 540 x 960 screen
};

class RectLayoutTest : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheRectangleOnTheScreen) {
  const LayoutCase& c = GetParam();
  GameObject& o = world.CreateObject("o", &canvasObject->GetTransform());
  auto& r = RectTransform::Ensure(o);
  r.SetAnchors(c.anchorMin, c.anchorMax);
  r.SetPivot(c.pivot);
  r.SetSizeDelta(c.sizeDelta);
  r.SetAnchoredPosition(c.anchoredPosition);
  const RectTransform::Rect s = OnScreen(o);
  EXPECT_NEAR(s.min.x, c.expected.min.x, 1e-3f) << c.name;
  EXPECT_NEAR(s.min.y, c.expected.min.y, 1e-3f) << c.name;
  EXPECT_NEAR(s.size.x, c.expected.size.x, 1e-3f) << c.name;
  EXPECT_NEAR(s.size.y, c.expected.size.y, 1e-3f) << c.name;
  // The Transform carries the pivot in screen pixels.
  const glm::vec3 p = o.GetTransform().Position();
  // For the top-right row: 450 + 1 * 80 = 530, which is the right edge at 540 moved by -10.
  EXPECT_NEAR(p.x, c.expected.min.x + c.pivot.x * c.expected.size.x, 1e-3f) << c.name;
  EXPECT_NEAR(p.y, c.expected.min.y + c.pivot.y * c.expected.size.y, 1e-3f) << c.name;
  EXPECT_EQ(r.AnchoredPosition(), c.anchoredPosition) << c.name;
}

// Stretch with margins: the anchors span 540 x 960, the delta makes it 500 x 860, and centred on
// (270, 480) that starts at (20, 50). Top bar: both anchors and the pivot are at y = 960, so a
// height of 120 starts at 840.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{220, 455}, {100, 50}}},
        LayoutCase{"centred moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50},
                   {{230, 435}, {100, 50}}},
        LayoutCase{"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {{5, 5}, {100, 50}}},
        LayoutCase{"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40},
                   {{450, 910}, {80, 40}}},
        LayoutCase{"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {540, 960}}},
        LayoutCase{"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100},
                   {{20, 50}, {500, 860}}},
        LayoutCase{"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {{0, 840}, {540, 120}}},
        LayoutCase{"left half, pivot left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {10, 0}, {0, 0}, {{10, 0}, {270, 960}}}),
    [](const auto& info) {
      std::string s = info.param.name;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(RectTransformTest, ChildrenLayOutInTheirParentsRectangle) {
  GameObject& panel = world.CreateObject("panel", &canvasObject->GetTransform());
  auto& pr = RectTransform::Ensure(panel);
  pr.SetAnchors({0, 0}, {0, 0});
  pr.SetPivot({0, 0});
  pr.SetSizeDelta({200, 100});
  pr.SetAnchoredPosition({100, 100});
  GameObject& child = world.CreateObject("child", &panel.GetTransform());
  auto& cr = RectTransform::Ensure(child);
  cr.SetAnchors({1, 0}, {1, 1});  // the panel's right edge, full height
  cr.SetPivot({1, 0.5f});
  cr.SetSizeDelta({30, -20});
  const RectTransform::Rect s = OnScreen(child);
  // The panel spans (100, 100) to (300, 200). The child's right edge is at 300, so it starts at
  // 270; its height is 100 - 20 = 80 around y = 150, so it starts at 110.
  EXPECT_EQ(s.min, glm::vec2(270, 110));
  EXPECT_EQ(s.size, glm::vec2(30, 80));
  // Resizing the parent moves the child with its anchors.
  pr.SetSizeDelta({300, 100});
  EXPECT_EQ(OnScreen(child).min, glm::vec2(370, 110));
  // SetSize keeps the anchors and fits the size delta to them.
  cr.SetSize({50, 50});
  // Width: the anchors share one x, so the delta is the size. Height: they span the panel's 100,
  // so 50 - 100 = -50.
  EXPECT_EQ(cr.SizeDelta(), glm::vec2(50, -50));
  EXPECT_EQ(OnScreen(child).size, glm::vec2(50, 50));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject& o = world.CreateObject("o", &canvasObject->GetTransform());
  auto& r = RectTransform::Ensure(o);
  r.SetAnchoredPosition({10, 10});
  o.GetTransform().SetPosition({300, 500, 0});  // screen pixels on an overlay canvas
  // The anchor is the centre, (270, 480), so (300, 500) reads as (30, 20), even before the next
  // frame.
  EXPECT_EQ(r.AnchoredPosition(), glm::vec2(30, 20));
  world.Step(0.016f);  // the layout pass adopts it and keeps it
  EXPECT_EQ(r.AnchoredPosition(), glm::vec2(30, 20));
  EXPECT_EQ(glm::vec2(o.GetTransform().Position()), glm::vec2(300, 500));
}

TEST_F(RectTransformTest, ScaleFactorAndScreenSizeChangesAreFollowedAtTheNextLayout) {
  auto& scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  GameObject& bar = world.CreateObject("bar", &canvasObject->GetTransform());
  auto& r = RectTransform::Ensure(bar);
  r.SetAnchors({0, 1}, {1, 1});
  r.SetPivot({0.5f, 1});
  r.SetSizeDelta({0, 200});  // 200 reference units tall
  world.Step(0.016f);
  // 540 / 1080 and 960 / 1920 are both 0.5, so the match value plays no part. The bar is then 100
  // pixels tall and starts at 960 - 100 = 860.
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(OnScreen(bar).min, glm::vec2(0, 860));
  EXPECT_EQ(OnScreen(bar).size, glm::vec2(540, 100));
  Screen::SetSize(1080, 1920);
  world.Step(0.016f);
  EXPECT_EQ(OnScreen(bar).min, glm::vec2(0, 1720));
  EXPECT_EQ(OnScreen(bar).size, glm::vec2(1080, 200));
}

TEST_F(RectTransformTest, RotationAndScaleOfTheTransformApplyAboutThePivot) {
  GameObject& o = world.CreateObject("o", &canvasObject->GetTransform());
  auto& r = RectTransform::Ensure(o);
  r.SetSizeDelta({100, 20});
  o.GetTransform().SetLocalEulerAngles({0, 0, 90});
  o.GetTransform().SetLocalScale({2, 1, 1});
  // Scale first makes it 200 x 20, then the quarter turn stands it up. Hence (0, 95) is inside,
  // with 100 to each end, and (30, 0) is outside, with only 10 to each side.
  const RectTransform::Rect s = OnScreen(o);
  EXPECT_NEAR(s.size.x, 20, 1e-3f);
  EXPECT_NEAR(s.size.y, 200, 1e-3f);
  EXPECT_TRUE(r.ContainsScreenPoint(Centre({0, 95})));
  EXPECT_FALSE(r.ContainsScreenPoint(Centre({30, 0})));
}

TEST_F(RectTransformTest, ScreenPointToLocalPointWithAndWithoutACamera) {
  GameObject& o = world.CreateObject("o", &canvasObject->GetTransform());
  auto& r = RectTransform::Ensure(o);
  r.SetAnchoredPosition({50, 0});
  glm::vec2 local;
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPoint(r, Centre({60, 5}), nullptr, local));
  // Relative to the pivot, which sits 50 right of the centre.
  EXPECT_EQ(local, glm::vec2(10, 5));
  // A world-space rectangle seen through a camera.
  GameObject& cam = world.CreateObject("cam");
  cam.GetTransform().SetPosition({0, 0, -10});
  Camera& camera = cam.AddComponent<Camera>();
  GameObject& board = world.CreateObject("board");
  board.AddComponent<Canvas>(Canvas::Mode::World);
  auto& br = RectTransform::Ensure(board);
  board.GetTransform().SetPosition({2, 1, 0});
  // The point is projected and cast back by the same camera, so local is (3, 3) - (2, 1) = (1, 2).
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPoint(br, glm::vec2(camera.WorldToScreenPoint({3, 3, 0})), &camera, local));
  EXPECT_NEAR(local.x, 1, 1e-3f);
  EXPECT_NEAR(local.y, 2, 1e-3f);
}

TEST_F(RectTransformTest, SwitchingToWorldSpaceGivesTheObjectItsOwnPoseBack) {
  GameObject& board = world.CreateObject("board");
  board.GetTransform().SetPosition({1, 2, 3});
  Canvas& c = board.AddComponent<Canvas>();  // an overlay at first: placed on the screen
  // The overlay takes the Transform over and puts it at half of 540 x 960; the pose set before
  // must be kept aside for the switch to world space.
  EXPECT_EQ(board.GetTransform().Position(), glm::vec3(270, 480, 0));
  c.SetMode(Canvas::Mode::World);
  EXPECT_EQ(board.GetTransform().Position(), glm::vec3(1, 2, 3));
}
