// The shipped scene's synthesised sounds, measured from their samples: the merge chime climbs
// a major scale with the tier, and every clip stays short and quiet.
#include <cmath>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "content/scene/effects.h"

namespace {

// The pitch of a stretch of a clip, from its upward zero crossings (the chime's notes are
// plain triangle waves, so one upward crossing is one period).
double PitchHz(const engine::AudioClip& clip, double from, double to) {
  const auto samples = clip.Samples();
  const std::size_t a = static_cast<std::size_t>(from * clip.SampleRate());
  const std::size_t b = std::min(samples.size(), static_cast<std::size_t>(to * clip.SampleRate()));
  std::size_t first = 0, last = 0;
  int crossings = 0;
  for (std::size_t i = a + 1; i < b; ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(clip.SampleRate()) / static_cast<double>(last - first);
}

TEST(MergeChime, ItsPitchClimbsAMajorScaleWithTheTier) {
  // The C major scale from C5, in Hz, two octaves: the first note sits on the tier's degree,
  // the second a third above it.
  const double scale[] = {523.25, 587.33, 659.26, 698.46, 783.99, 880.00, 987.77,
                          1046.50, 1174.66, 1318.51, 1396.91};
  double previousFirst = 0, previousSecond = 0;
  for (int tier = 0; tier < content::kChimeTiers; ++tier) {
    SCOPED_TRACE("tier " + std::to_string(tier + 1));
    const auto clip = content::MergeChimeClip(tier);
    ASSERT_TRUE(clip);
    // The first note alone before the second starts (0.08 s); the second alone after the
    // first ends (0.18 s).
    const double first = PitchHz(*clip, 0.005, 0.075);
    const double second = PitchHz(*clip, 0.19, 0.30);
    EXPECT_NEAR(first, scale[tier], scale[tier] * 0.02);
    EXPECT_NEAR(second, scale[tier + 2], scale[tier + 2] * 0.02);
    EXPECT_GT(first, previousFirst);
    EXPECT_GT(second, previousSecond);
    previousFirst = first;
    previousSecond = second;
  }
  // Out-of-range tiers take the nearest chime rather than failing.
  EXPECT_EQ(content::MergeChimeClip(-3), content::MergeChimeClip(0));
  EXPECT_EQ(content::MergeChimeClip(40), content::MergeChimeClip(6));
}

TEST(SceneSounds, EveryClipIsShortAndQuiet) {
  for (int i = 0; i < content::kSoundCount; ++i) {
    SCOPED_TRACE("sound " + std::to_string(i));
    const auto clip = content::SoundClip(static_cast<content::Sound>(i));
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->Duration(), 0.05);
    EXPECT_LT(clip->Duration(), 0.5);
    EXPECT_GT(clip->Peak(), 0.05f);
    EXPECT_LE(clip->Peak(), 0.5f);
  }
}

}  // namespace
