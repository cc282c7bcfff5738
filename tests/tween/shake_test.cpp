// Position shakes: they stay within their strength, return the object exactly to where the
// shake started, draw from the shared random generator, and obey randomness and fading.
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

class Shake : public TweenTest {
 protected:
  // Local positions frame by frame (small frames so the path is sampled finely).
  std::vector<glm::vec3> Record(Transform& t, float seconds, float frame = 1.0f / 64) {
    std::vector<glm::vec3> path;
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) {
      world.Step(frame);
      path.push_back(t.LocalPosition());
    }
    return path;
  }
};

TEST_F(Shake, StaysWithinStrengthAndReturnsExactlyHome) {
  Random::Seed(7);
  const glm::vec3 home(3, 1, -2);
  Transform& camera = NewTransform("camera", home);
  TweenHandle h = TweenShakePosition(camera, 1, glm::vec3(0.3f, 0.2f, 0.1f), 6, 90);
  const auto path = Record(camera, 1);
  float largest = 0;
  for (const glm::vec3& p : path) {
    const glm::vec3 d = glm::abs(p - home);
    EXPECT_LE(d.x, 0.3f + 1e-5f);
    EXPECT_LE(d.y, 0.2f + 1e-5f);
    EXPECT_LE(d.z, 0.1f + 1e-5f);
    largest = std::max(largest, glm::length(p - home));
  }
  EXPECT_GT(largest, 0.05f);
  EXPECT_EQ(camera.LocalPosition(), home);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(Shake, SameSeedSamePathOtherSeedOtherPath) {
  Transform& a = NewTransform("a");
  Random::Seed(42);
  TweenShakePosition(a, 0.5f, 1, 10, 90);
  const auto first = Record(a, 0.5f);
  Random::Seed(42);
  TweenShakePosition(a, 0.5f, 1, 10, 90);
  EXPECT_EQ(Record(a, 0.5f), first);
  Random::Seed(43);
  TweenShakePosition(a, 0.5f, 1, 10, 90);
  EXPECT_NE(Record(a, 0.5f), first);
}

TEST_F(Shake, NoRandomnessShakesAlongOneLine) {
  Random::Seed(3);
  Transform& t = NewTransform();
  TweenShakePosition(t, 1, 1, 6, 0).SetEase(Ease::Linear);
  const auto path = Record(t, 1);
  glm::vec3 axis(0);
  for (const glm::vec3& p : path)
    if (glm::length(p) > glm::length(axis)) axis = p;
  axis = glm::normalize(axis);
  bool sawBothSides[2] = {false, false};
  for (const glm::vec3& p : path) {
    EXPECT_NEAR(glm::length(glm::cross(p, axis)), 0.0f, 1e-4f);
    if (glm::length(p) > 0.1f) sawBothSides[glm::dot(p, axis) > 0] = true;
  }
  EXPECT_TRUE(sawBothSides[0] && sawBothSides[1]);
}

TEST_F(Shake, FadingOutShrinksTheLaterSwings) {
  Random::Seed(11);
  Transform& t = NewTransform();
  TweenShakePosition(t, 1, 1, 8, 45, false, true).SetEase(Ease::Linear);
  const auto path = Record(t, 1);
  const std::size_t quarter = path.size() / 4;
  float early = 0, late = 0;
  for (std::size_t i = 0; i < quarter; ++i) early = std::max(early, glm::length(path[i]));
  for (std::size_t i = 3 * quarter; i < path.size(); ++i) late = std::max(late, glm::length(path[i]));
  EXPECT_GT(early, 2 * late);
}

TEST_F(Shake, SnappingKeepsWholeUnits) {
  Random::Seed(5);
  Transform& t = NewTransform("t", {1, 2, 3});
  TweenShakePosition(t, 1, 3, 10, 90, true);
  for (const glm::vec3& p : Record(t, 1)) EXPECT_EQ(p, glm::round(p));
}

TEST_F(Shake, KillWithCompleteReturnsHome) {
  // The camera's boost: a running shake is killed with complete before the camera moves on.
  const glm::vec3 home(0, 5, -10);
  Transform& camera = NewTransform("camera", home);
  TweenShakePosition(camera, 2, 0.3f, 6, 0);
  Record(camera, 0.3f);
  EXPECT_NE(camera.LocalPosition(), home);
  KillTweens(camera, true);
  EXPECT_EQ(camera.LocalPosition(), home);
}

TEST_F(Shake, ShakesAroundWhereItIsWhenTheDelayEnds) {
  Transform& t = NewTransform();
  TweenShakePosition(t, 0.5f, 0.1f).SetDelay(0.25f);
  Record(t, 0.125f);
  t.SetLocalPosition({5, 0, 0});
  for (const glm::vec3& p : Record(t, 0.625f)) EXPECT_NEAR(glm::length(p - glm::vec3(5, 0, 0)), 0, 0.18f);
  EXPECT_EQ(t.LocalPosition(), glm::vec3(5, 0, 0));
}

// A camera moving in for a boost while it shakes: the move reaches its end whichever of the
// two was started first, with the shake's offset around the moving position meanwhile.
class ShakeOverMove : public Shake, public ::testing::WithParamInterface<bool> {};

TEST_P(ShakeOverMove, TheMoveReachesItsEndWithTheShakeOnTop) {
  const bool shakeFirst = GetParam();
  Random::Seed(9);
  const glm::vec3 home(0, 5, -10), target(0, 3, -6);
  Transform& camera = NewTransform("camera", home);
  if (shakeFirst) TweenShakePosition(camera, 1, 0.08f, 4, 0, false, true);
  TweenLocalMove(camera, target, 0.5f).SetEase(Ease::Linear);
  if (!shakeFirst) TweenShakePosition(camera, 1, 0.08f, 4, 0, false, true);
  const auto path = Record(camera, 0.5f);
  // Halfway through the move the camera is near the middle of its way, not near home.
  EXPECT_NEAR(glm::length(path[path.size() / 2 - 1] - (home + target) * 0.5f), 0, 0.09f);
  EXPECT_NEAR(glm::length(camera.LocalPosition() - target), 0, 0.081f);
  Record(camera, 0.6f);
  EXPECT_EQ(camera.LocalPosition(), target);
}

INSTANTIATE_TEST_SUITE_P(BothStartOrders, ShakeOverMove, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ShakeFirst" : "MoveFirst"; });

TEST_F(Shake, KilledWithoutCompletingTakesItsOffsetAway) {
  // A button's refusal shake cut short by a press pulse must not leave the button shifted.
  const glm::vec3 home(2, 0, 0);
  Transform& button = NewTransform("button", home);
  TweenShakePosition(button, 0.3f, glm::vec3(12, 0, 0), 20, 0, false, true);
  Record(button, 0.05f);
  ASSERT_NE(button.LocalPosition(), home);
  KillTweens(button, false);
  EXPECT_EQ(button.LocalPosition(), home);
}

TEST_F(Shake, CodeThatPlacesTheObjectMovesTheShakesCentre) {
  Random::Seed(4);
  Transform& t = NewTransform("t");
  TweenShakePosition(t, 1, 0.1f, 10, 90);
  Record(t, 0.25f);
  t.SetLocalPosition({0, 7, 0});  // e.g. a follow script placing it
  for (const glm::vec3& p : Record(t, 0.5f)) EXPECT_LE(glm::length(p - glm::vec3(0, 7, 0)), 0.18f);
  Record(t, 0.4f);
  EXPECT_EQ(t.LocalPosition(), glm::vec3(0, 7, 0));
}

}  // namespace
}  // namespace engine::test
