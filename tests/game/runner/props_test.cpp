// The decorative props on a small world stepped at 1/60 s: the bob's path (a zero target
// stays put), the per-frame spin, and the swell's endless yoyo with its back-in dip.
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/runner/girl.h"
#include "game/runner/rotator.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Props : ::testing::Test {
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  engine::World world;
};

struct BobCase {
  const char* name;
  float target;
  // Expected local y offset at 0.5, 1.0, 1.5 and 2.0 s of a linear 1 s bob.
  float at[4];
};

TEST_F(Props, GirlBobsBetweenItsStartAndTargetWithoutEnd) {
  const BobCase cases[] = {
      {"zero target stays put", 0, {0, 0, 0, 0}},
      {"up", 2, {1, 2, 1, 0}},
      {"down", -0.5f, {-0.25f, -0.5f, -0.25f, 0}},
  };
  for (const BobCase& c : cases) {
    engine::GameObject& object = world.CreateObject(c.name);
    object.SetActive(false);
    object.GetTransform().SetLocalPosition({3, 1, -2});
    auto& girl = object.AddComponent<Girl>();
    girl.duration = 1;
    girl.target = c.target;
    girl.ease = engine::Ease::Linear;
    object.SetActive(true);  // creation now, with the fields in place
    EXPECT_EQ(girl.firstPos, glm::vec3(3, 1, -2)) << c.name;
    for (int i = 0; i < 4; ++i) {
      Frames(30);
      const glm::vec3 p = object.GetTransform().LocalPosition();
      EXPECT_NEAR(p.y - 1, c.at[i], 1e-3f) << c.name << " at " << (i + 1) * 0.5 << " s";
      EXPECT_FLOAT_EQ(p.x, 3) << c.name;
      EXPECT_FLOAT_EQ(p.z, -2) << c.name;
    }
  }
}

TEST_F(Props, RotatorAddsItsAnglesEveryFrameNotEverySecond) {
  engine::GameObject& object = world.CreateObject("fan");
  auto& rotator = object.AddComponent<Rotator>();
  rotator.angleSpeed = {0, 90, 0};
  const glm::vec3 forward[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
  for (int frame = 0; frame < 8; ++frame) {
    Frames(1);
    const glm::vec3 f = object.GetTransform().LocalRotation() * glm::vec3(0, 0, 1);
    const glm::vec3& want = forward[frame % 4];
    EXPECT_NEAR(f.x, want.x, 1e-4f) << "frame " << frame + 1;
    EXPECT_NEAR(f.y, want.y, 1e-4f) << "frame " << frame + 1;
    EXPECT_NEAR(f.z, want.z, 1e-4f) << "frame " << frame + 1;
  }
}

TEST_F(Props, RotatorSwellsToItsScaleAndBackWithoutEnd) {
  engine::GameObject& object = world.CreateObject("sign");
  object.GetTransform().SetLocalScale(glm::vec3(3));
  object.AddComponent<Rotator>();
  Frames(1);  // the first frame starts the swell
  const auto scale = [&] { return object.GetTransform().LocalScale(); };
  // Back-in easing pulls back first: a little below the scene scale early on.
  Frames(18);
  EXPECT_LT(scale().x, 3.0f);
  Frames(71);  // 1.5 s after the first frame
  EXPECT_NEAR(scale().x, 3.4f, 2e-3f);
  EXPECT_EQ(scale().x, scale().y);
  EXPECT_EQ(scale().y, scale().z);
  Frames(90);  // and back
  EXPECT_NEAR(scale().x, 3.0f, 2e-3f);
  Frames(90);  // again, without end
  EXPECT_NEAR(scale().x, 3.4f, 2e-3f);
  Frames(90 * 20);
  EXPECT_NEAR(scale().x, 3.4f, 2e-3f);
}

}  // namespace
