/*
 * Checks where a haptic pulse ends up. A living recorder takes it first, then the platform hook if
 * one is set, and otherwise it becomes a log line; when haptics are disabled it goes nowhere. The
 * hook and the enabled switch are static state shared by the whole process, so the fixture puts
 * both back after each test. Recorders need no such reset, since they take effect and step aside
 * with their scope.
 */
#include "engine/audio/haptics.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/haptics_recorder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::HapticImpact;
using engine::Haptics;
using engine::HapticsRecorder;

// Lives outside the fixture because Hook is a free function and has no other place to leave what
// it got; SetUp empties it for each test.
std::vector<std::pair<HapticImpact, int>> hooked;
void Hook(HapticImpact impact, int ms) { hooked.emplace_back(impact, ms); }

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { hooked.clear(); }
  void TearDown() override {
    Haptics::SetPlatformHook(nullptr);
    Haptics::SetEnabled(true);
  }
};

TEST_F(HapticsTest, RecorderGetsEachPulseInOrderWithItsFrame) {
  engine::World world;
  HapticsRecorder recorder;
  engine::LogCapture log;
  Haptics::Medium();
  // One step moves the frame number from 0 to 1 and real time to 0.1 s, which the next pulses must
  // carry.
  world.Step(0.1f);
  Haptics::Heavy();
  Haptics::Pulse(HapticImpact::Medium);
  ASSERT_EQ(recorder.Pulses().size(), 3u);
  EXPECT_EQ(recorder.Pulses()[0].impact, HapticImpact::Medium);
  EXPECT_EQ(recorder.Pulses()[0].frame, 0);
  EXPECT_EQ(recorder.Pulses()[1].impact, HapticImpact::Heavy);
  EXPECT_EQ(recorder.Pulses()[1].frame, 1);
  EXPECT_NEAR(recorder.Pulses()[1].realSeconds, 0.1, 1e-6);
  EXPECT_EQ(recorder.Count(HapticImpact::Medium), 2);
  EXPECT_TRUE(log.Lines().empty()) << "recorded, not logged";
}

TEST_F(HapticsTest, NativeDefaultLogsOneLinePerPulse) {
  engine::LogCapture log;
  Haptics::Medium();
  Haptics::Heavy();
  Haptics::Heavy();
  EXPECT_EQ(log.CountExact("haptics: Medium impact"), 1);
  EXPECT_EQ(log.CountExact("haptics: Heavy impact"), 2);
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(HapticsTest, PlatformHookReplacesTheLogLineWithItsDuration) {
  engine::LogCapture log;
  Haptics::SetPlatformHook(&Hook);
  Haptics::Medium();
  Haptics::Heavy();
  ASSERT_EQ(hooked.size(), 2u);
  EXPECT_EQ(hooked[0], std::make_pair(HapticImpact::Medium, 20));
  EXPECT_EQ(hooked[1], std::make_pair(HapticImpact::Heavy, 40));
  EXPECT_TRUE(log.Lines().empty());
  {
    HapticsRecorder recorder;
    Haptics::Medium();
    EXPECT_EQ(recorder.Pulses().size(), 1u);
  }
  // Still the two pulses from before the recorder: the third one went to the recorder alone.
  EXPECT_EQ(hooked.size(), 2u) << "a recorder takes precedence over the hook";
}

TEST_F(HapticsTest, NestedRecordersRestoreTheOuterOne) {
  HapticsRecorder outer;
  {
    HapticsRecorder inner;
    Haptics::Heavy();
    EXPECT_EQ(inner.Pulses().size(), 1u);
  }
  // The inner recorder is gone by now, so this pulse must reach the outer one, which saw nothing
  // of the Heavy pulse before it.
  Haptics::Medium();
  ASSERT_EQ(outer.Pulses().size(), 1u);
  EXPECT_EQ(outer.Pulses()[0].impact, HapticImpact::Medium);
}

TEST_F(HapticsTest, DisabledDropsPulses) {
  HapticsRecorder recorder;
  // The switch comes before the recorder, so even a recorder sees nothing while it is off.
  Haptics::SetEnabled(false);
  Haptics::Heavy();
  EXPECT_TRUE(recorder.Pulses().empty());
  Haptics::SetEnabled(true);
  Haptics::Heavy();
  EXPECT_EQ(recorder.Pulses().size(), 1u);
}

TEST_F(HapticsTest, KindsHaveStableValuesAndNames) {
  EXPECT_EQ(static_cast<int>(HapticImpact::Light), 0);
  EXPECT_EQ(static_cast<int>(HapticImpact::Medium), 1);
  EXPECT_EQ(static_cast<int>(HapticImpact::Heavy), 2);
  EXPECT_EQ(Haptics::Name(HapticImpact::Light), "Light");
  EXPECT_EQ(Haptics::Name(HapticImpact::Heavy), "Heavy");
}

}  // namespace
