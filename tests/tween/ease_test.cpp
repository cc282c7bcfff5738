// Every easing curve against reference values of its closed form (computed independently in
// double precision) and against the symmetries that tie in, out and in-out together.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/tween/ease.h"

namespace engine {
namespace {

// Checks EaseValue from independent sides. Each table row drives two parameterised tests: one
// compares interior points with stored numbers within a tolerance, the other demands equality
// without tolerance at and beyond the ends. A plain test then makes sure the table has a row for
// each curve up to kEaseCount. The last test needs no table: it derives out and in-out values from
// other EaseValue calls, so it catches curves of one family that disagree.
constexpr std::array<float, 6> kT = {0.1f, 0.25f, 0.5f, 0.6f, 0.75f, 0.9f};

struct EaseCase {
  Ease ease;
  // Serves as the test's name suffix too, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Entry i belongs to kT[i]: changing a sample point means recomputing that column in every row.
  std::array<double, 6> expected;  // the closed form at kT
};

const EaseCase kCases[] = {
    {Ease::Linear, "Linear", {0.1, 0.25, 0.5, 0.6, 0.75, 0.9}},
    {Ease::InQuad, "InQuad", {0.01, 0.0625, 0.25, 0.36, 0.5625, 0.81}},
    {Ease::OutQuad, "OutQuad", {0.19, 0.4375, 0.75, 0.84, 0.9375, 0.99}},
    {Ease::InOutQuad, "InOutQuad", {0.02, 0.125, 0.5, 0.68, 0.875, 0.98}},
    {Ease::InCubic, "InCubic", {0.001, 0.015625, 0.125, 0.216, 0.421875, 0.729}},
    {Ease::OutCubic, "OutCubic", {0.271, 0.578125, 0.875, 0.936, 0.984375, 0.999}},
    {Ease::InOutCubic, "InOutCubic", {0.004, 0.0625, 0.5, 0.744, 0.9375, 0.996}},
    {Ease::InQuart, "InQuart", {0.0001, 0.00390625, 0.0625, 0.1296, 0.31640625, 0.6561}},
    {Ease::OutQuart, "OutQuart", {0.3439, 0.68359375, 0.9375, 0.9744, 0.99609375, 0.9999}},
    {Ease::InOutQuart, "InOutQuart", {0.0008, 0.03125, 0.5, 0.7952, 0.96875, 0.9992}},
    {Ease::InQuint, "InQuint", {1e-05, 0.0009765625, 0.03125, 0.07776, 0.237304688, 0.59049}},
    {Ease::OutQuint, "OutQuint", {0.40951, 0.762695312, 0.96875, 0.98976, 0.999023438, 0.99999}},
    {Ease::InOutQuint, "InOutQuint", {0.00016, 0.015625, 0.5, 0.83616, 0.984375, 0.99984}},
    {Ease::InSine, "InSine", {0.0123116594, 0.0761204675, 0.292893219, 0.412214748, 0.617316568, 0.843565535}},
    {Ease::OutSine, "OutSine", {0.156434465, 0.382683432, 0.707106781, 0.809016994, 0.923879533, 0.987688341}},
    {Ease::InOutSine, "InOutSine", {0.0244717419, 0.146446609, 0.5, 0.654508497, 0.853553391, 0.975528258}},
    {Ease::InExpo, "InExpo", {0.001953125, 0.00552427173, 0.03125, 0.0625, 0.176776695, 0.5}},
    {Ease::OutExpo, "OutExpo", {0.5, 0.823223305, 0.96875, 0.984375, 0.994475728, 0.998046875}},
    {Ease::InOutExpo, "InOutExpo", {0.001953125, 0.015625, 0.5, 0.875, 0.984375, 0.998046875}},
    {Ease::InCirc, "InCirc", {0.00501256289, 0.0317541634, 0.133974596, 0.2, 0.338562172, 0.564110106}},
    {Ease::OutCirc, "OutCirc", {0.435889894, 0.661437828, 0.866025404, 0.916515139, 0.968245837, 0.994987437}},
    {Ease::InOutCirc, "InOutCirc", {0.0101020514, 0.0669872981, 0.5, 0.8, 0.933012702, 0.989897949}},
    {Ease::InBack, "InBack", {-0.01431422, -0.0641365625, -0.0876975, -0.02902752, 0.182590312, 0.59117202}},
    {Ease::OutBack, "OutBack", {0.40882798, 0.817409688, 1.0876975, 1.09935168, 1.06413656, 1.01431422}},
    {Ease::InOutBack, "InOutBack", {-0.037518552, -0.0996818437, 0.5, 0.910074208, 1.09968184, 1.03751855}},
    {Ease::InElastic, "InElastic", {0.001953125, -0.00552427173, -0.015625, -0.03125, 0.0883883476, -0.25}},
    {Ease::OutElastic, "OutElastic", {1.25, 0.911611652, 1.015625, 0.984375, 1.00552427, 0.998046875}},
    {Ease::InOutElastic, "InOutElastic", {0.000339156597, 0.0119694444, 0.5, 1.11746158, 0.988030556, 0.999660843}},
    {Ease::InBounce, "InBounce", {0.011875, 0.02734375, 0.234375, 0.09, 0.52734375, 0.924375}},
    {Ease::OutBounce, "OutBounce", {0.075625, 0.47265625, 0.765625, 0.7725, 0.97265625, 0.988125}},
    {Ease::InOutBounce, "InOutBounce", {0.03, 0.1171875, 0.5, 0.65125, 0.8828125, 0.97}},
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, MatchesClosedFormAtSamplePoints) {
  const EaseCase& c = GetParam();
  for (std::size_t i = 0; i < kT.size(); ++i)
    EXPECT_NEAR(EaseValue(c.ease, kT[i]), c.expected[i], 2e-6) << c.name << " at t = " << kT[i];
}

TEST_P(EaseTable, EndsAreExact) {
  const EaseCase& c = GetParam();
  // A formula alone may miss the end: InExpo follows 2^(10(t - 1)), which is 1/1024 at t = 0, not
  // 0.
  EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f) << c.name;
  EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f) << c.name;
  // Progress outside [0, 1] is held at the ends.
  EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f) << c.name;
  EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EaseTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ease, TableCoversEveryCurve) {
  std::array<bool, kEaseCount> seen{};
  // A curve without a row leaves its slot false and is reported by name below. The index is
  // unchecked, so kEaseCount must exceed every enumerator used here.
  for (const EaseCase& c : kCases) seen[static_cast<int>(c.ease)] = true;
  for (int i = 0; i < kEaseCount; ++i) EXPECT_TRUE(seen[i]) << EaseName(static_cast<Ease>(i));
  EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
}

// out(t) = 1 - in(1 - t); in-out is in on the first half and out on the second, each
// compressed to half the time and half the height.
TEST(Ease, OutAndInOutMirrorIn) {
  for (int family = 0; family < 10; ++family) {
    // Relies on the enum's order: Linear is 0, then each family takes three values as in, out,
    // in-out. Family 7 thus covers 22 to 24; a curve inserted in between would pair the wrong
    // ones.
    const auto in = static_cast<Ease>(1 + 3 * family);
    const auto out = static_cast<Ease>(2 + 3 * family);
    const auto inOut = static_cast<Ease>(3 + 3 * family);
    for (int i = 1; i < 20; ++i) {
      const float t = i / 20.0f;
      EXPECT_NEAR(EaseValue(out, t), 1.0f - EaseValue(in, 1.0f - t), 2e-6f) << EaseName(out) << " t=" << t;
      // The in-out halves of the back and elastic families use their own constants.
      if (family == 7 || family == 8) continue;
      // t = 0.5 takes the second branch, where out(0) adds nothing. For quad, t = 0.25 gives
      // in(0.5) / 2 = 0.125 and t = 0.75 gives 0.5 + out(0.5) / 2 = 0.875.
      const float expected = t < 0.5f ? EaseValue(in, 2 * t) / 2 : 0.5f + EaseValue(out, 2 * t - 1) / 2;
      EXPECT_NEAR(EaseValue(inOut, t), expected, 2e-6f) << EaseName(inOut) << " t=" << t;
    }
  }
}

}  // namespace
}  // namespace engine
