// The vibration service: debug lines by impact strength, repeated calls spaced in real time
// (slow motion does not stretch them), and no haptic pulse at all.
#include "game/services/vibration_manager.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/haptics_recorder.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

using engine::HapticImpact;
using Main::Scripts::Managers::VibrationManager;

constexpr float kFrame = 1.0f / 60.0f;

class VibrationTest : public ::testing::Test {
 protected:
  ~VibrationTest() override { engine::Time::SetTimeScale(1); }
  // Steps `seconds` of frames and returns, for each new line equal to `text`, the real time
  // (since the test started) of the frame that wrote it.
  std::vector<double> RunAndCollect(double seconds, const char* text) {
    std::vector<double> at;
    std::size_t seen = log.Lines().size();
    const double start = engine::Time::UnscaledElapsed();
    for (int i = 0; i < seconds * 60 + 0.5; ++i) {
      world.Step(kFrame);
      for (; seen < log.Lines().size(); ++seen)
        if (log.Lines()[seen].text == text) at.push_back(engine::Time::UnscaledElapsed() - start);
    }
    return at;
  }

  engine::LogCapture log;
  engine::HapticsRecorder haptics;
  engine::World world;
};

TEST_F(VibrationTest, SingleImpactWritesTheStrengthsLineOnlyWhenAsked) {
  struct Case {
    HapticImpact impact;
    const char* line;
  } cases[] = {{HapticImpact::Light, "Detected Light Vibration."},
               {HapticImpact::Medium, "Detected Medium Vibration."},
               {HapticImpact::Heavy, "Detected Heavy Vibration."}};
  for (const Case& c : cases) {
    log.Clear();
    VibrationManager::SingleImpact(c.impact, true);
    EXPECT_EQ(log.CountExact(c.line), 1) << c.line;
    EXPECT_EQ(log.Lines().size(), 1u);
    VibrationManager::SingleImpact(c.impact, false);
    EXPECT_EQ(log.Lines().size(), 1u) << "shouldDebug false writes nothing";
  }
  EXPECT_TRUE(haptics.Pulses().empty()) << "the service sends no haptic pulse";
}

TEST_F(VibrationTest, MultipleImpactSpacesItsLinesInRealTimeUnderSlowMotion) {
  engine::Time::SetTimeScale(0.5f);
  VibrationManager::MultipleImpact(HapticImpact::Heavy, 3, 0.5f, true);
  const std::vector<double> at = RunAndCollect(2, "Detected Heavy Vibration.");
  ASSERT_EQ(at.size(), 3u);
  // Each within the frame its real-time delay ends in.
  const double expected[] = {0, 0.5, 1.0};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], expected[i], kFrame + 1e-6) << "call " << i;
  EXPECT_TRUE(haptics.Pulses().empty());
}

TEST_F(VibrationTest, MultipleImpactWithoutDebugOrWithoutAmountWritesNothing) {
  VibrationManager::MultipleImpact(HapticImpact::Medium, 3, 0.25f, false);
  VibrationManager::MultipleImpact(HapticImpact::Medium, 0, 0.25f, true);
  VibrationManager::MultipleImpact(HapticImpact::Medium, -2, 0.25f, true);
  RunAndCollect(1.5, "");
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
