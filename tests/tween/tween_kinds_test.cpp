// What each kind of tween writes: positions (world, local, one axis), scales, rotations
// (shortest arc, through the angles, quaternions), values through callbacks and fields;
// relative ends, from-values and the moment the start value is read.
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

// The sine and cosine of 45 degrees. A forward vector turned by 45 degrees has these as its x and
// z, which is where a quarter turn stands at half time.
constexpr float kHalf = 0.70710678f;

// One row of the table: how to start a tween on a fresh child, how to read back the quantity it
// drives, and what that reading must be at half time and at the end.
struct KindCase {
  const char* name;
  std::function<TweenHandle(Transform&)> start;
  // The reader has to match the space the tween works in: under this parent a world x of 14 is a
  // local x of 2, so the wrong reader would fail a correct tween.
  std::function<glm::vec3(Transform&)> read;
  // Worked out from the child's start: world (10, 0, 0), local zero, scale one. A scale z going
  // from 1 to 0 is therefore 0.5 here.
  glm::vec3 half;  // after half the duration (linear easing)
  glm::vec3 end;
};

glm::vec3 World(Transform& t) { return t.Position(); }
glm::vec3 Local(Transform& t) { return t.LocalPosition(); }
glm::vec3 Scale(Transform& t) { return t.LocalScale(); }
// Rotations are judged by where +Z ends up, because a quaternion and its negation are the same
// rotation and would not compare equal. A turn of a degrees about Y gives (sin a, 0, cos a).
glm::vec3 Forward(Transform& t) { return t.Forward(); }

// The two 270-degree rows end facing the same way, so only their half values tell the modes apart:
// the shortest arc passes -45 degrees, (-kHalf, 0, kHalf), while Full passes 135, (kHalf, 0,
// -kHalf). The single-axis rows also check that the other two axes stay put.
const KindCase kKinds[] = {
    {"Move", [](Transform& t) { return TweenMove(t, {14, 4, 0}, 1); }, World, {12, 2, 0}, {14, 4, 0}},
    {"MoveX", [](Transform& t) { return TweenMoveX(t, 14, 1); }, World, {12, 0, 0}, {14, 0, 0}},
    {"MoveY", [](Transform& t) { return TweenMoveY(t, 4, 1); }, World, {10, 2, 0}, {10, 4, 0}},
    {"MoveZ", [](Transform& t) { return TweenMoveZ(t, -4, 1); }, World, {10, 0, -2}, {10, 0, -4}},
    {"LocalMove", [](Transform& t) { return TweenLocalMove(t, {2, 4, 0}, 1); }, Local, {1, 2, 0}, {2, 4, 0}},
    {"LocalMoveX", [](Transform& t) { return TweenLocalMoveX(t, 2, 1); }, Local, {1, 0, 0}, {2, 0, 0}},
    {"LocalMoveY", [](Transform& t) { return TweenLocalMoveY(t, 2, 1); }, Local, {0, 1, 0}, {0, 2, 0}},
    {"LocalMoveZ", [](Transform& t) { return TweenLocalMoveZ(t, 2, 1); }, Local, {0, 0, 1}, {0, 0, 2}},
    {"ScaleUniform", [](Transform& t) { return TweenScale(t, 3.0f, 1); }, Scale, {2, 2, 2}, {3, 3, 3}},
    {"ScaleVector", [](Transform& t) { return TweenScale(t, glm::vec3(3, 5, 0), 1); }, Scale, {2, 3, 0.5f}, {3, 5, 0}},
    {"ScaleX", [](Transform& t) { return TweenScaleX(t, 3, 1); }, Scale, {2, 1, 1}, {3, 1, 1}},
    {"ScaleY", [](Transform& t) { return TweenScaleY(t, 3, 1); }, Scale, {1, 2, 1}, {1, 3, 1}},
    {"ScaleZ", [](Transform& t) { return TweenScaleZ(t, 3, 1); }, Scale, {1, 1, 2}, {1, 1, 3}},
    {"LocalRotateQuarter", [](Transform& t) { return TweenLocalRotate(t, {0, 90, 0}, 1); }, Forward,
     {kHalf, 0, kHalf}, {1, 0, 0}},
    // 270 degrees is -90 the short way round.
    {"LocalRotateShortest", [](Transform& t) { return TweenLocalRotate(t, {0, 270, 0}, 1); }, Forward,
     {-kHalf, 0, kHalf}, {-1, 0, 0}},
    {"LocalRotateFull", [](Transform& t) { return TweenLocalRotate(t, {0, 270, 0}, 1, RotateMode::Full); }, Forward,
     {kHalf, 0, -kHalf}, {-1, 0, 0}},
    {"RotateWorld", [](Transform& t) { return TweenRotate(t, {0, 90, 0}, 1); }, Forward, {kHalf, 0, kHalf}, {1, 0, 0}},
    {"RotateQuaternion",
     [](Transform& t) { return TweenRotateQuaternion(t, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1); },
     Forward, {kHalf, 0, kHalf}, {1, 0, 0}},
    {"LocalRotateQuaternion",
     [](Transform& t) {
       // A quaternion end of -90 degrees passes -45 at half time, so x is negative both there and
       // at the end.
       return TweenLocalRotateQuaternion(t, glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)), 1);
     },
     Forward, {-kHalf, 0, kHalf}, {-1, 0, 0}},
};

// The target sits under a parent at (10, 0, 0) with scale 2, so world and local values differ.
class TweenKinds : public TweenTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  // World x is 10 + 2 * local x here. The parent is not turned, so world and local rotations agree
  // in this table; WorldRotationUnderATurnedParent covers the case where they differ.
  Transform& Child() {
    Transform& parent = NewTransform("parent", {10, 0, 0});
    parent.SetLocalScale(glm::vec3(2));
    Transform& child = world.CreateObject("child", &parent).GetTransform();
    return child;
  }
};

TEST_P(TweenKinds, ReachesHalfwayAndEnd) {
  const KindCase& c = GetParam();
  Transform& t = Child();
  // The half values assume linear progress. Without this the default out-quad would be three
  // quarters of the way at half time.
  TweenHandle h = c.start(t).SetEase(Ease::Linear);
  Run(0.5f);
  ExpectVec3Near(c.read(t), c.half);
  // Still being active here shows that the halfway value is a passing one and not an early finish.
  EXPECT_TRUE(h.IsActive());
  Run(0.5f);
  ExpectVec3Near(c.read(t), c.end);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(IsTweening(t));
}

// GoogleTest builds each test's name from the row's name, so the names must be unique and should
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Transform, TweenKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The child starts at a world yaw of 90 degrees, inherited from its parent, and goes to 180. Half
// time is 135 degrees, and the end needs a local yaw of only 180 - 90 = 90.
TEST_F(TweenTest, WorldRotationUnderATurnedParent) {
  Transform& parent = NewTransform("parent");
  parent.SetLocalEulerAngles({0, 90, 0});
  Transform& child = world.CreateObject("child", &parent).GetTransform();
  TweenRotate(child, {0, 180, 0}, 1).SetEase(Ease::Linear);
  Run(0.5f);
  ExpectVec3Near(child.Forward(), {kHalf, 0, -kHalf});
  Run(0.5f);
  ExpectVec3Near(child.Forward(), {0, 0, -1});
  ExpectVec3Near(child.LocalRotation() * glm::vec3(0, 0, 1), {1, 0, 0});
}

// Out-quad is 1 - (1 - t)^2, so half time gives 1 - 0.25 = 0.75, where linear would give 0.5.
TEST_F(TweenTest, NoEasingNamedUsesOutQuad) {
  Transform& t = NewTransform();
  TweenLocalMoveX(t, 1, 1);
  Run(0.5f);
  EXPECT_NEAR(t.LocalPosition().x, 0.75f, 1e-6f);  // out-quad at t = 0.5
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  Transform& t = NewTransform("t", {2, 0, 0});
  TweenLocalMove(t, {1, 0, 5}, 1).SetRelative();
  Transform& spin = NewTransform("spin");
  // As an absolute end, 360 degrees is the starting rotation and the shortest arc to it is no turn
  // at all. Made relative, the tween goes through the whole angle even though RotateMode::Full is
  // not named.
  TweenLocalRotate(spin, {0, 360, 0}, 1).SetRelative().SetEase(Ease::Linear);
  Run(0.5f);
  ExpectVec3Near(spin.Forward(), {0, 0, -1});  // half of a full turn
  Run(0.5f);
  ExpectVec3Near(t.LocalPosition(), {3, 0, 5});
  ExpectVec3Near(spin.Forward(), {0, 0, 1});
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAndEndsAtTheCurrentOne) {
  Transform& t = NewTransform("t", {1, 0, 0});
  // From swaps the ends: the tween runs from 5 back to the 1 it found. After the 0.5 s delay, half
  // the duration gives 5 + (1 - 5) * 0.5 = 3.
  TweenLocalMove(t, {5, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).From();
  ExpectVec3Near(t.LocalPosition(), {5, 0, 0});  // at once, before any frame
  Run(0.5f);
  ExpectVec3Near(t.LocalPosition(), {5, 0, 0});  // held through the delay
  Run(0.5f);
  ExpectVec3Near(t.LocalPosition(), {3, 0, 0});
  Run(0.5f);
  ExpectVec3Near(t.LocalPosition(), {1, 0, 0});
}

TEST_F(TweenTest, RelativeFromStartsAtAnOffset) {
  Transform& t = NewTransform("t", {1, 1, 1});
  // The offset is added to the current scale on every axis, 1 + 2 = 3. From writes its value at
  // once, so the tween is made relative before that call.
  TweenScale(t, 2.0f, 1).SetRelative().From();
  ExpectVec3Near(t.LocalScale(), {3, 3, 3});
  Run(1);
  ExpectVec3Near(t.LocalScale(), {1, 1, 1});
}

// The start value becomes 4, not 0, so half time gives 4 + (10 - 4) * 0.5 = 7. A start read at the
// call would give 5.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Transform& t = NewTransform();
  TweenLocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.25f);
  t.SetLocalPosition({4, 0, 0});  // moved by something else during the delay
  Run(0.25f);
  EXPECT_NEAR(t.LocalPosition().x, 4.0f, 1e-5f);
  Run(0.5f);
  EXPECT_NEAR(t.LocalPosition().x, 7.0f, 1e-5f);
}

// A component with values the game would tween through callbacks.
struct Gauge : Component {
  float level = 0;
  int count = 0;
  glm::vec2 anchor{0};
  // Starting from white lets the tween to (1, 0, 0, 0) lower green and alpha together, both 0.5 at
  // half time, while red holds still.
  glm::vec4 colour{1, 1, 1, 1};
};

TEST_F(TweenTest, ValueTweensThroughGetterAndSetter) {
  Gauge& g = world.CreateObject("gauge").AddComponent<Gauge>();
  g.level = 2;
  int reads = 0;
  // The callbacks capture locals by reference, so those must outlive the tween; it finishes within
  // this test. The gauge passed first is the owner the tween is bound to.
  TweenValue(g, [&] { ++reads; return g.level; }, [&](float v) { g.level = v; }, 6.0f, 1).SetEase(Ease::Linear);
  TweenValue(g, [&] { return g.anchor; }, [&](glm::vec2 v) { g.anchor = v; }, glm::vec2(-200, 100), 1)
      .SetEase(Ease::Linear);
  TweenValue(g, [&] { return g.colour; }, [&](const glm::vec4& v) { g.colour = v; }, glm::vec4(1, 0, 0, 0), 1)
      .SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_FLOAT_EQ(g.level, 4);
  EXPECT_FLOAT_EQ(g.anchor.x, -100);
  EXPECT_FLOAT_EQ(g.anchor.y, 50);
  EXPECT_FLOAT_EQ(g.colour.g, 0.5f);
  EXPECT_FLOAT_EQ(g.colour.a, 0.5f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(g.level, 6);
  // Compared exactly: the last write has to be the end value itself, with no rounding left over
  // from interpolation.
  EXPECT_EQ(g.colour, glm::vec4(1, 0, 0, 0));
  EXPECT_EQ(reads, 1);  // the start value is read once
}

// Eight frames of 0.875 each give 1, 2, 3, 4, 4, 5, 6, 7 after rounding. The setter runs every
// frame, even when the whole number has not changed, hence eight entries with 4 in there twice.
TEST_F(TweenTest, IntValueStepsThroughWholeNumbersAndLandsOnTheEnd) {
  Gauge& g = world.CreateObject("gauge").AddComponent<Gauge>();
  std::vector<int> seen;
  TweenValue(g, [&] { return g.count; }, [&](int v) { g.count = v; seen.push_back(v); }, 7, 1).SetEase(Ease::Linear);
  Run(1);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[3], 4);  // 3.5 rounds away from zero
  EXPECT_EQ(seen.back(), 7);
  EXPECT_EQ(g.count, 7);
}

TEST_F(TweenTest, IntValuesBeyondFloatPrecisionStayExact) {
  // Gold counts past 2^24 cannot be held by a float; the tween still lands on the exact end.
  Gauge& g = world.CreateObject("gauge").AddComponent<Gauge>();
  // This is 2^24 + 1, which a float would round to 16777216. The relative end is 16777217 + 3 =
  // 16777220.
  g.count = 16777217;
  TweenValue(g, [&] { return g.count; }, [&](int v) { g.count = v; }, 3, 1).SetRelative();
  Run(1);
  EXPECT_EQ(g.count, 16777220);
  TweenValue(g, [&] { return g.count; }, [&](int v) { g.count = v; }, 2147483000, 1).From();
  EXPECT_EQ(g.count, 2147483000);
  Run(0.5f);
  EXPECT_GT(g.count, 16777220);
  Run(0.5f);
  EXPECT_EQ(g.count, 16777220);
  g.count = 2147483000;
  // Only 647 separates start and end, and out-back is already past its end at half time, so the
  // unclamped value would not fit in an int.
  TweenValue(g, [&] { return g.count; }, [&](int v) { g.count = v; }, 2147483647, 0.5f).SetEase(Ease::OutBack);
  Run(0.25f);
  EXPECT_EQ(g.count, 2147483647);  // the overshoot is held at the largest int
}

TEST_F(TweenTest, FieldTweenWritesInPlace) {
  Gauge& g = world.CreateObject("gauge").AddComponent<Gauge>();
  g.level = 1;
  // This overload takes the field itself instead of callbacks, so the field must live as long as
  // its owner. In-quad at half time is 0.25, giving 1 - 0.25 = 0.75.
  TweenValue(g, g.level, 0.0f, 0.5f).SetEase(Ease::InQuad);
  Run(0.25f);
  EXPECT_FLOAT_EQ(g.level, 0.75f);
  Run(0.25f);
  EXPECT_EQ(g.level, 0.0f);
}

}  // namespace
}  // namespace engine::test
