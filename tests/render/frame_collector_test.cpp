// What a frame would draw, collected from small scenes without GL: culling, the opaque
// runs by material and mesh (nearest first), transparent order, world labels, views and
// canvas order. Mesh items are told apart by their x position.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/render/frame/frame_collector.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/world_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace {

using engine::Material;
using engine::MeshRenderer;

// Both sides are equal, so the orthographic view spans the same -1 to 1 in x as in y. A box at x =
// 0.6 is inside it and one at x = 5 is not.
constexpr int kSize = 96;

// Owns a world and sets the static screen size for as long as it lives, so a test should hold one
// scene at a time. The returned references point into that world and end with it.
class FrameScene {
 public:
  FrameScene() {
    engine::Screen::SetSize(kSize, kSize);
    world_ = std::make_unique<engine::World>();
  }
  // The screen size is shared by the whole process, so it is put back for the next test. This body
  // runs before the members are destroyed, so the world is still alive here.
  ~FrameScene() { engine::Screen::Reset(); }

  engine::World& World() { return *world_; }

  // Orthographic camera looking down +Z from z = -10 over [-1, 1] x [-1, 1].
  engine::Camera& FrontCamera(float depth = 0) {
    engine::GameObject& o = world_->CreateObject("Camera");
    // Looking along +Z from here, a larger z means farther away: z = 1 lies 11 units from the
    // camera and z = 4 lies 14.
    o.GetTransform().SetPosition({0, 0, -10});
    auto& c = o.AddComponent<engine::Camera>();
    c.SetProjection(engine::Camera::Projection::Orthographic);
    c.SetOrthographicSize(1);
    c.SetDepth(depth);
    return c;
  }
  // Give each box in a scene its own x, since the expected lists know it by nothing else. Without
  // a mesh argument all boxes share one mesh, so the material alone decides which of them form a
  // run.
  MeshRenderer& Box(float x, float z, std::shared_ptr<Material> material, std::shared_ptr<engine::Mesh> mesh = nullptr) {
    engine::GameObject& o = world_->CreateObject("Box");
    o.GetTransform().SetPosition({x, 0, z});
    return o.AddComponent<MeshRenderer>(mesh ? mesh : box_, std::move(material));
  }
  std::shared_ptr<engine::Mesh> ball_ = std::make_shared<engine::Mesh>(engine::Primitives::Sphere(0.05f, 8, 6));

  // The collector and the list are new on each call, so no result carries over from an earlier
  // one.
  engine::FrameList Collect() {
    engine::FrameList list;
    engine::FrameCollector collector(*world_);
    collector.Collect(kSize, kSize, list);
    return list;
  }

 private:
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<engine::Mesh> box_ = std::make_shared<engine::Mesh>(engine::Primitives::Box(glm::vec3(0.05f)));
};

// Column 3 of a glm matrix is the translation, so this reads back the x passed to Box. The lists
// are compared exactly, without a tolerance.
std::vector<float> Xs(const std::vector<engine::MeshDraw>& items) {
  std::vector<float> xs;
  for (const engine::MeshDraw& d : items) xs.push_back(d.model[3].x);
  return xs;
}

std::shared_ptr<Material> Opaque(float r) { return std::make_shared<Material>(glm::vec4(r, 0.5f, 0.5f, 1)); }
// Alpha stays 1 here, so the flag alone must put the item in the transparent list.
std::shared_ptr<Material> SeeThrough() {
  auto m = std::make_shared<Material>(glm::vec4(0.5f, 0.5f, 0.9f, 1));
  m->transparent = true;
  return m;
}

struct MeshCase {
  // Becomes part of the gtest test name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::function<void(FrameScene&)> build;
  std::vector<float> opaque;       // x of each opaque item, in draw order
  std::vector<float> transparent;  // x of each transparent item, in draw order
  // Counts the boxes outside the view only; those that are hidden, disabled, inactive or without a
  // mesh do not add to it.
  int culled;
};

class MeshDrawList : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshDrawList, HoldsWhatTheCameraSeesInDrawOrder) {
  FrameScene scene;
  scene.FrontCamera();
  GetParam().build(scene);
  const engine::FrameList list = scene.Collect();
  ASSERT_EQ(list.views.size(), 1u);
  EXPECT_EQ(Xs(list.views[0].opaque), GetParam().opaque);
  EXPECT_EQ(Xs(list.views[0].transparent), GetParam().transparent);
  EXPECT_EQ(list.views[0].culled, GetParam().culled);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MeshDrawList,
    ::testing::Values(
        MeshCase{"HiddenDisabledOtherLayerAndOutOfViewAreLeftOut",
                 [](FrameScene& s) {
                   // Of seven boxes one is drawn, four drop out through their own state, and the
                   // last two fall outside the view, which gives culled = 2.
                   auto m = Opaque(0.9f);
                   s.Box(0.1f, 0, m);
                   s.Box(0.2f, 0, m).visible = false;
                   s.Box(0.3f, 0, m).SetEnabled(false);
                   s.Box(0.4f, 0, m).Owner().SetActive(false);
                   // Clears this renderer's pointer only; the scene still holds the shared mesh
                   // for the other boxes.
                   s.Box(0.5f, 0, m).mesh.reset();
                   s.Box(5.0f, 0, m);  // beside the view
                   s.Box(0.6f, -20, m);  // behind the camera
                 },
                 {0.1f}, {}, 2},
        MeshCase{"OpaqueRunsOfOneMaterialAndMeshNearestFirst",
                 [](FrameScene& s) {
                   // Runs are ordered by their nearest item: a with the ball at z 0.5, b at z 1,
                   // then a with the box at z 2. Box 0.4 at z 4 therefore draws before box 0.3 at
                   // z 2, because a run is not split.
                   auto a = Opaque(0.2f), b = Opaque(0.8f);
                   s.Box(0.1f, 3, a);
                   s.Box(0.2f, 1, b);
                   s.Box(0.3f, 2, a);
                   s.Box(0.4f, 4, b);
                   s.Box(0.5f, 0.5f, a, s.ball_);  // same material, another mesh: a run of its own
                 },
                 {0.5f, 0.2f, 0.4f, 0.3f, 0.1f}, {}, 0},
        MeshCase{"TransparentBackToFrontAndFadedTintsCountAsTransparent",
                 [](FrameScene& s) {
                   auto glass = SeeThrough();
                   s.Box(0.1f, 1, glass);
                   s.Box(0.2f, 3, glass);
                   // The material is opaque, but the tint's alpha of 0.5 moves the box to the
                   // transparent list. There it sorts by depth with the glass: z 3, 2, 1 gives
                   // 0.2, 0.3, 0.1.
                   s.Box(0.3f, 2, Opaque(0.5f)).tint.a = 0.5f;
                   s.Box(0.4f, 0, Opaque(0.5f));
                 },
                 {0.4f}, {0.2f, 0.3f, 0.1f}, 0}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(FrameViews, CamerasByDepthAndOnlyTheFirstClearsTheColour) {
  FrameScene scene;
  // The camera with the higher depth is created first, so creation order alone would fail the
  // test. Its mask has only bit 3 set.
  scene.FrontCamera(5).SetCullingMask(engine::LayerMask(1u << 3));
  scene.FrontCamera(-1);
  scene.Box(0.1f, 0, Opaque(0.5f)).Owner().SetLayer(3);
  scene.Box(0.2f, 0, Opaque(0.5f));
  const engine::FrameList list = scene.Collect();
  ASSERT_EQ(list.views.size(), 2u);
  EXPECT_EQ(list.views[0].camera.depth, -1);
  EXPECT_TRUE(list.views[0].camera.clearColorBuffer);
  // A second colour clear would wipe what the first camera drew.
  EXPECT_FALSE(list.views[1].camera.clearColorBuffer);
  EXPECT_EQ(Xs(list.views[0].opaque), (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(Xs(list.views[1].opaque), (std::vector<float>{0.1f})) << "the second camera sees layer 3 only";
}

TEST(FrameViews, WithoutACameraTheDefaultViewDrawsTheScene) {
  FrameScene scene;
  scene.Box(0, 0, Opaque(0.5f));
  // Built by hand instead of through Collect(), because the test compares against this collector's
  // own default clear colour.
  engine::FrameCollector collector(scene.World());
  engine::FrameList list;
  collector.Collect(kSize, kSize, list);
  ASSERT_EQ(list.views.size(), 1u);
  EXPECT_EQ(list.views[0].camera.clearColor, collector.defaultClearColor);
  EXPECT_EQ(list.views[0].opaque.size(), 1u);
}

TEST(FrameViews, WorldLabelsBecomeGlyphQuadsFarthestLabelFirst) {
  FrameScene scene;
  scene.FrontCamera();
  engine::GameObject& near = scene.World().CreateObject("Near");
  // The near label is created first, so the expected order can only come from distance: C at z 4,
  // then A and B at z 1.
  near.GetTransform().SetPosition({0, 0, 1});
  near.AddComponent<engine::WorldText>("AB", 0.3f);
  engine::GameObject& far = scene.World().CreateObject("Far");
  far.GetTransform().SetPosition({0, 0, 4});
  far.AddComponent<engine::WorldText>("C", 0.3f);
  scene.World().CreateObject("Empty").AddComponent<engine::WorldText>("", 0.3f);
  const engine::FrameList list = scene.Collect();
  const auto& quads = list.views[0].sprites;
  ASSERT_EQ(quads.size(), 3u) << "one quad per glyph, none for the empty label";
  EXPECT_FLOAT_EQ(quads[0].corners[0].z, 4);
  EXPECT_FLOAT_EQ(quads[2].corners[0].z, 1);
  for (const engine::WorldQuad& q : quads) {
    EXPECT_EQ(q.texture, engine::WorldSpriteTexture::Font);
    EXPECT_EQ(q.mode, 1);
  }
}

// Canvas items carry their graphic's red channel as a tag.
std::vector<float> Tags(const engine::CanvasDraws& canvas) {
  std::vector<float> tags;
  for (const engine::CanvasItem& item : canvas.items) tags.push_back(item.color.r);
  return tags;
}

// Both anchors sit at one point, so the rect does not stretch with its parent and keeps its 20 by
// 10 size, which the canvas test checks.
engine::GameObject& Element(engine::World& world, engine::Transform& parent) {
  engine::GameObject& o = world.CreateObject("Element", &parent);
  engine::RectTransform& r = engine::RectTransform::Ensure(o);
  r.SetAnchors({0, 0}, {0, 0});
  r.SetPivot({0, 0});
  r.SetAnchoredPosition({4, 4});
  r.SetSize({20, 10});
  return o;
}

TEST(FrameCanvases, WorldCanvasesFirstThenOverlaysByDrawOrderItemsInHierarchyOrder) {
  FrameScene scene;
  scene.FrontCamera();
  engine::World& world = scene.World();
  // Builds a canvas holding a chain of images, each the child of the one before, with the first
  // tag outermost.
  auto overlay = [&](int order, std::vector<float> tags) -> engine::Canvas& {
    auto& canvas = world.CreateObject("Canvas").AddComponent<engine::Canvas>();
    canvas.SetDrawOrder(order);
    engine::Transform* parent = &canvas.GetTransform();
    for (float tag : tags) {
      engine::GameObject& e = Element(world, *parent);
      e.AddComponent<engine::Image>().color = glm::vec4(tag, 1, 1, 1);
      parent = &e.GetTransform();  // nested: a child draws after its parent
    }
    return canvas;
  };
  // Created with order 2 before order 1, so the overlays must be sorted to pass.
  overlay(2, {0.5f});
  overlay(1, {0.1f, 0.2f});
  // Order 9 would put this canvas last among overlays; world mode brings it to the front.
  engine::Canvas& worldCanvas = overlay(9, {0.7f});
  worldCanvas.SetMode(engine::Canvas::Mode::World);
  // All three canvases have the same name. The lookup is expected to give the first one created,
  // so the label joins tag 0.5 as a later sibling and draws after it.
  engine::GameObject& label = Element(world, world.FindObject("Canvas")->GetTransform());
  auto& text = label.AddComponent<engine::TextLabel>();
  text.text = "HI";
  text.color = glm::vec4(0.6f, 1, 1, 1);

  const engine::FrameList list = scene.Collect();
  ASSERT_EQ(list.canvases.size(), 3u);
  EXPECT_TRUE(list.canvases[0].depthTest) << "the world-space canvas draws first, depth-tested";
  EXPECT_EQ(Tags(list.canvases[0]), (std::vector<float>{0.7f}));
  EXPECT_FALSE(list.canvases[1].depthTest);
  EXPECT_EQ(Tags(list.canvases[1]), (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(Tags(list.canvases[2]), (std::vector<float>{0.5f, 0.6f}));
  EXPECT_EQ(list.canvases[2].items[1].kind, engine::CanvasItem::Kind::Text);
  EXPECT_EQ(list.canvases[2].items[1].text, "HI");
  EXPECT_EQ(list.canvases[1].items[0].frame.size, glm::vec2(20, 10));
}

}  // namespace
