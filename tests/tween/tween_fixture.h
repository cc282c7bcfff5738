// A small world for tween tests: frames of a fixed, exactly representable length.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tween_functions.h"

namespace engine::test {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.125f;

  // Frames of kFrame seconds (unscaled) until `seconds` have passed.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(kFrame);
  }
  Transform& NewTransform(const char* name = "target", glm::vec3 position = glm::vec3(0)) {
    Transform& t = world.CreateObject(name).GetTransform();
    t.SetLocalPosition(position);
    return t;
  }

  World world;
};

inline void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::test
