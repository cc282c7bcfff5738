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

// Sampling with a remembered key interval gives exactly the values of a fresh search, whether
// the times step forward within an interval, into the next one, over several, backwards, across
// a jump (two keys at one time) or outside the keys.
TEST(AnimationCurve, SamplingWithAnIntervalHintGivesTheSameValuesAsASearch) {
  for (Interpolation interpolation : {Interpolation::Linear, Interpolation::Smooth, Interpolation::Step}) {
    SCOPED_TRACE(static_cast<int>(interpolation));
    AnimationCurve curve({{0, {0, 1, 2}}, {0.3f, {1, 0, 4}}, {0.5f, {2, 5, 1}}, {0.5f, {-2, 3, 0}}, {0.9f, {4, 4, 4}},
                          {1.2f, {0, 2, 9}}},
                         interpolation);
    const float times[] = {0.01f, 0.02f, 0.31f, 0.32f, 0.5f, 0.51f, 1.1f, 0.05f, 0.49f, -1, 0.7f, 2, 0.6f, 0.3f, 0};
    std::size_t hint = 0;
    for (float t : times) {
      SCOPED_TRACE(t);
      EXPECT_EQ(curve.Evaluate(t, hint), curve.Evaluate(t));
    }
    std::size_t farOff = 1000;  // a hint from another curve
    EXPECT_EQ(curve.Evaluate(0.7f, farOff), curve.Evaluate(0.7f));
  }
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
