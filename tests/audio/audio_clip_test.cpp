// Clips made on first use: nothing is synthesised until the samples, the length or the
// duration are asked for, then exactly once, and the result is the clip the maker made.
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/synth.h"
#include "engine/core/engine_error.h"

namespace {

using engine::AudioClip;

engine::ToneSettings ShortTone() {
  engine::ToneSettings tone;
  tone.frequency = 660;
  tone.duration = 0.2f;
  tone.noise = 0.3f;
  return tone;
}

TEST(AudioClipMadeOnFirstUse, MakesItsSamplesOnceAtTheFirstReadAndMatchesTheMakersClip) {
  // Each way of asking for the samples makes them.
  const struct {
    const char* what;
    double (*read)(const AudioClip&);
  } reads[] = {
      {"Samples", [](const AudioClip& c) { return double(c.Samples().size()); }},
      {"FrameCount", [](const AudioClip& c) { return double(c.FrameCount()); }},
      {"Duration", [](const AudioClip& c) { return c.Duration() * c.SampleRate(); }},
      {"Peak", [](const AudioClip& c) { return c.Peak() > 0 ? double(c.FrameCount()) : -1.0; }},
  };
  const AudioClip eager = engine::Synth::Tone(ShortTone(), "blip");
  for (const auto& r : reads) {
    SCOPED_TRACE(r.what);
    int made = 0;
    const AudioClip lazy = AudioClip::MadeOnFirstUse("blip", 44100, [&] {
      ++made;
      return engine::Synth::Tone(ShortTone(), "blip");
    });
    EXPECT_FALSE(lazy.IsMade());
    EXPECT_EQ(lazy.Name(), "blip");
    EXPECT_EQ(lazy.SampleRate(), 44100);
    EXPECT_EQ(made, 0);  // neither the name nor the rate needs the samples

    EXPECT_NEAR(r.read(lazy), double(eager.FrameCount()), 0.5);
    EXPECT_TRUE(lazy.IsMade());
    EXPECT_EQ(made, 1);
    ASSERT_EQ(lazy.FrameCount(), eager.FrameCount());
    const auto a = lazy.Samples(), b = eager.Samples();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    EXPECT_FLOAT_EQ(lazy.Peak(), eager.Peak());
    EXPECT_EQ(made, 1);
  }
}

TEST(AudioClipMadeOnFirstUse, AMakerOfAnotherRateFailsOnceAndLeavesASilentClip) {
  int made = 0;
  const AudioClip clip = AudioClip::MadeOnFirstUse("odd", 44100, [&] {
    ++made;
    return AudioClip("odd", 22050, std::vector<float>(100, 0.5f));
  });
  EXPECT_THROW(clip.Samples(), engine::EngineError);
  EXPECT_TRUE(clip.IsMade());
  EXPECT_EQ(clip.FrameCount(), 0u);
  EXPECT_EQ(made, 1);
}

}  // namespace
