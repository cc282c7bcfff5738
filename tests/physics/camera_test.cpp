/*
 * Checks the camera's mapping between world, screen and ray by round trips and by values worked
 * out by hand, then which camera counts as the main one. Tests that depend on pixels set the
 * shared screen size before they build a camera, since aspect and pixel coordinates follow from
 * it. Cameras are made as objects in the fixture's world, with the pose set before the component
 * is added. The choice of main camera depends on the tag, creation order, enabled state and the
 * current world.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/camera.h"
#include "physics_fixture.h"

using namespace engine;

namespace {
struct ScreenCase {
  int width, height;
};

// Removes from v its part along the ray, leaving the perpendicular offset. The ray counts as an
// endless line, so points behind its origin are measured too. For a ray from zero along z, the
// point (3, 4, 10) is at distance 5.
float DistanceToRay(const Ray& ray, const glm::vec3& p) {
  const glm::vec3 d = glm::normalize(ray.direction);
  const glm::vec3 v = p - ray.origin;
  return glm::length(v - d * glm::dot(v, d));
}
}  // namespace

class CameraTest : public PhysicsFixture {
 protected:
  Camera& MakeCamera(Camera::Projection projection, const glm::vec3& position, const glm::vec3& euler) {
    GameObject& o = world.CreateObject("camera");
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    Camera& c = o.AddComponent<Camera>();
    c.SetProjection(projection);
    return c;
  }
};

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraRoundTripTest, WorldToScreenToRayPassesThroughThePoint) {
  Screen::SetSize(GetParam().width, GetParam().height);
  const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 1, 8}, {0.3f, 6, -1}};
  for (Camera::Projection projection : {Camera::Projection::Perspective, Camera::Projection::Orthographic}) {
    Camera& cam = MakeCamera(projection, {2, 7, -12}, {25, -10, 5});
    for (const glm::vec3& p : points) {
      const glm::vec3 s = cam.WorldToScreenPoint(p);
      // This has to hold before the rest means anything: a point behind the camera would project
      // mirrored, and its ray would lead away from it.
      ASSERT_GT(s.z, 0) << "point in front of the camera";
      // Only x and y go in; the depth is dropped, so the ray must recover the point's line from
      // the pixel alone.
      const Ray ray = cam.ScreenPointToRay(glm::vec2(s));
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
      EXPECT_LT(DistanceToRay(ray, p), 1e-3f) << "screen " << GetParam().width << "x" << GetParam().height;
      // Back from the screen point at its depth lands on the point again.
      EXPECT_LT(glm::length(cam.ScreenToWorldPoint(s) - p), 1e-3f);
      // The ray starts on the near plane.
      const glm::vec3 forward = cam.GetTransform().Forward();
      // Depth is measured along the view axis, so this holds for slanted rays too, although their
      // origins lie farther than NearClip from the camera.
      EXPECT_NEAR(glm::dot(ray.origin - cam.GetTransform().Position(), forward), cam.NearClip(), 1e-4f);
    }
    // Each projection gets a camera of its own, and cam must not be used once its owner has been
    // destroyed.
    world.Destroy(cam.Owner());
    world.Step(0.016f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraRoundTripTest,
                         ::testing::Values(ScreenCase{540, 960}, ScreenCase{1080, 1920}, ScreenCase{1536, 2048},
                                           ScreenCase{1920, 1080}, ScreenCase{333, 777}),
                         [](const auto& info) {
                           // Gives test names such as 540x960. The x keeps to the letters and
                           // digits that the test framework accepts in names.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(CameraTest, ProjectionFollowsOpenGlClipConventions) {
  Screen::SetSize(800, 400);
  Camera& cam = MakeCamera(Camera::Projection::Perspective, {0, 0, 0}, {0, 0, 0});
  cam.SetNearClip(1);
  cam.SetFarClip(100);
  cam.SetFieldOfView(90);
  // Taken by value after the clip planes and field of view are set, so moving the camera further
  // down does not alter it.
  const glm::mat4 vp = cam.ViewProjection();
  auto ndc = [&](const glm::vec3& p) {
    const glm::vec4 c = vp * glm::vec4(p, 1);
    // Dividing by w is the perspective step; without it the values would still be in clip space.
    return glm::vec3(c) / c.w;
  };
  // Looking along +Z: the near plane maps to depth -1, the far plane to +1.
  EXPECT_NEAR(ndc({0, 0, 1}).z, -1, 1e-5f);
  EXPECT_NEAR(ndc({0, 0, 100}).z, 1, 1e-4f);
  // 90 degrees vertically: at depth 10 the top edge is y = 10; aspect 2: the right edge x = 20.
  EXPECT_NEAR(ndc({0, 10, 10}).y, 1, 1e-5f);
  EXPECT_NEAR(ndc({20, 0, 10}).x, 1, 1e-5f);
  // +X is to the right of the screen, +Y up: the screen origin is bottom-left.
  const glm::vec3 right = cam.WorldToScreenPoint({20, -10, 10});
  EXPECT_NEAR(right.x, 800, 1e-3f);
  EXPECT_NEAR(right.y, 0, 1e-3f);
  // The third component is the distance along the view axis in world units, not the -1 to 1 clip
  // depth.
  EXPECT_NEAR(right.z, 10, 1e-5f);
  // The view matrix is the inverse of the camera's pose.
  cam.GetTransform().SetPosition({1, 2, 3});
  cam.GetTransform().SetEulerAngles({0, 90, 0});
  const glm::vec4 seen = cam.ViewMatrix() * glm::vec4(1 + 5, 2, 3, 1);  // 5 ahead (+X after the turn)
  EXPECT_NEAR(seen.x, 0, 1e-5f);
  EXPECT_NEAR(seen.z, 5, 1e-5f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  Screen::SetSize(500, 1000);
  Camera& cam = MakeCamera(Camera::Projection::Orthographic, {0, 0, -10}, {0, 0, 0});
  cam.SetOrthographicSize(4);
  const glm::vec3 top = cam.WorldToScreenPoint({2, 4, 0});  // aspect 0.5: half width 2
  EXPECT_NEAR(top.x, 500, 1e-3f);
  EXPECT_NEAR(top.y, 1000, 1e-3f);
  const Ray a = cam.ScreenPointToRay({0, 0}), b = cam.ScreenPointToRay({500, 1000});
  EXPECT_NEAR(glm::dot(a.direction, glm::vec3(0, 0, 1)), 1, 1e-6f);  // parallel rays
  // The two corner rays start as far apart as the view is wide and high: 2 * 4 = 8 high, and 8 *
  // 0.5 = 4 wide.
  EXPECT_NEAR(b.origin.x - a.origin.x, 4, 1e-5f);
  EXPECT_NEAR(b.origin.y - a.origin.y, 8, 1e-5f);
}

TEST_F(CameraTest, ViewportTakesAPartOfTheScreen) {
  Screen::SetSize(1000, 500);
  Camera& cam = MakeCamera(Camera::Projection::Perspective, {0, 0, -10}, {0, 0, 0});
  // The rectangle is x, y, width and height as fractions of the screen. On 1000 x 500 that is 500
  // pixels from the left, 500 wide and 500 high, hence an aspect of 1.
  cam.SetViewport({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(cam.PixelRect(), glm::vec4(500, 0, 500, 500));
  EXPECT_FLOAT_EQ(cam.Aspect(), 1);
  const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
  // A point on the view axis falls in the middle of the viewport, not of the screen: 500 + 500 / 2
  // = 750.
  EXPECT_NEAR(centre.x, 750, 1e-3f);
  EXPECT_NEAR(centre.y, 250, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraTaggedOneElseTheFirstCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& plain = MakeCamera(Camera::Projection::Perspective, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(), &plain);
  Camera& tagged = MakeCamera(Camera::Projection::Perspective, {0, 0, 0}, {0, 0, 0});
  tagged.Owner().SetTag("MainCamera");
  Camera& later = MakeCamera(Camera::Projection::Perspective, {0, 0, 0}, {0, 0, 0});
  later.Owner().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &tagged);
  tagged.Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), &later);
  tagged.Owner().SetActive(true);  // creation order, not enable order, decides
  EXPECT_EQ(Camera::Main(), &tagged);
  later.SetEnabled(false);
  tagged.SetEnabled(false);
  // With both tagged cameras disabled, the untagged one is the fallback again.
  EXPECT_EQ(Camera::Main(), &plain);
  {
    // While this second world exists it is the one searched, and it holds no camera. Leaving the
    // block destroys it, and the check that follows shows the fixture's world answering again.
    World other;  // another world's cameras are not this one's
    EXPECT_EQ(Camera::Main(), nullptr);
  }
  EXPECT_EQ(Camera::Main(), &plain);
}
