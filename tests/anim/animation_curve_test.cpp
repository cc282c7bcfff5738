#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"

namespace {

using engine::AnimationCurve;
using engine::Interpolation;

struct CurveCase {
  const char* name;
  Interpolation interpolation;
  float time;
  float expected;
};

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

// Keys 0 -> 0, 1 -> 1, 2 -> 0 (given out of order on purpose).
TEST_P(CurveEvaluation, MatchesTheInterpolation) {
  const CurveCase& c = GetParam();
  AnimationCurve curve({{2, {0, 0, 0}}, {0, {0, 0, 0}}, {1, {1, 2, 3}}}, c.interpolation);
  const glm::vec3 v = curve.Evaluate(c.time);
  EXPECT_NEAR(v.x, c.expected, 1e-5f);
  EXPECT_NEAR(v.z, c.expected * 3, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveEvaluation,
    ::testing::Values(CurveCase{"LinearMid", Interpolation::Linear, 0.25f, 0.25f},
                      CurveCase{"LinearDown", Interpolation::Linear, 1.5f, 0.5f},
                      CurveCase{"BeforeFirstHolds", Interpolation::Linear, -3, 0},
                      CurveCase{"AfterLastHolds", Interpolation::Smooth, 9, 0},
                      CurveCase{"OnAKey", Interpolation::Smooth, 1, 1},
                      // Flat at the first key and at the peak: the Hermite basis 3s^2 - 2s^3.
                      CurveCase{"SmoothEasesOut", Interpolation::Smooth, 0.25f, 0.15625f},
                      CurveCase{"SmoothMidpoint", Interpolation::Smooth, 0.5f, 0.5f},
                      CurveCase{"StepHolds", Interpolation::Step, 0.99f, 0},
                      CurveCase{"StepNextKey", Interpolation::Step, 1.2f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurve, SmoothInnerKeyHasTheSlopeOfItsNeighbours) {
  // 0 -> 0, 1 -> 1, 2 -> 2 lies on a line: the smooth curve must stay on it.
  AnimationCurve curve({{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}}, {3, {3, 0, 0}}}, Interpolation::Smooth);
  EXPECT_NEAR(curve.Evaluate(1.5f).x, 1.5f, 1e-5f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndEmptyIsZero) {
  AnimationCurve curve;
  EXPECT_EQ(curve.Evaluate(1).x, 0);
  curve.AddKey(1, {10, 0, 0});
  curve.AddKey(0, {0, 0, 0});
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f).x, 5);
  EXPECT_FLOAT_EQ(curve.EndTime(), 1);
}

TEST(AnimationClip, LengthComesFromKeysAndEventsUnlessSet) {
  engine::AnimationClip clip("c");
  EXPECT_FLOAT_EQ(clip.Length(), engine::AnimationClip::kMinLength);
  clip.AddTrack("", engine::AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}});
  EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
  clip.AddEvent(0.75f, "Late");
  clip.AddEvent(0.25f, "Early");
  EXPECT_FLOAT_EQ(clip.Length(), 0.75f);
  EXPECT_EQ(clip.Events()[0].function, "Early");
  clip.SetLength(2);
  EXPECT_FLOAT_EQ(clip.Length(), 2);
}

}  // namespace
