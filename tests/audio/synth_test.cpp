/*
 * Checks synthesis by measuring the rendered samples rather than comparing them with stored audio:
 * RMS stands for the level and rising zero crossings for the pitch. A tone test fills a
 * ToneSettings, renders it with Synth::Tone and measures windows of the clip through the two
 * helpers. The envelope is tested both as a plain function of time and by its effect on a rendered
 * tone. Mixing and normalizing use tiny clips at 100 Hz, so the expected samples can be worked out
 * by hand.
 */
#include "engine/audio/synth.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_error.h"

namespace {

using engine::AudioClip;
using engine::Envelope;
using engine::Synth;
using engine::ToneSettings;
using engine::Waveform;

// RMS of the samples in [from, to) seconds.
float Rms(const AudioClip& clip, double from, double to) {
  const auto s = clip.Samples();
  const auto a = static_cast<std::size_t>(from * clip.SampleRate());
  // The end is clamped to the clip, so a window reaching past it is measured over the samples that
  // exist; an empty window gives 0 instead of a division by zero.
  const auto b = std::min(s.size(), static_cast<std::size_t>(to * clip.SampleRate()));
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += s[i] * s[i];
  return b > a ? static_cast<float>(std::sqrt(sum / (b - a))) : 0.0f;
}

// Rising zero crossings per second in [from, to): the fundamental of a clean tone.
double RisingCrossingsPerSecond(const AudioClip& clip, double from, double to) {
  const auto s = clip.Samples();
  const auto a = static_cast<std::size_t>(from * clip.SampleRate());
  const auto b = std::min(s.size(), static_cast<std::size_t>(to * clip.SampleRate()));
  int n = 0;
  // Starts at a + 1 because each step looks back one sample. Zero counts as risen, so going from
  // negative to 0 to positive is one crossing, not two.
  for (std::size_t i = a + 1; i < b; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  // Divides by the window asked for, not the clamped one, so the window must lie inside the clip.
  // Counts are whole: a 0.3 s window resolves the pitch in steps of about 3.3 Hz, hence the
  // tolerance of 5 below.
  return n / (to - from);
}

struct WaveCase {
  Waveform waveform;
  float peakRatio;  // peak of the wave over its amplitude
  float rmsRatio;   // RMS of the steady part over its amplitude × sustain
};

class Tones : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Tones, HaveTheirLengthPeakPitchAndShape) {
  ToneSettings tone;
  tone.waveform = GetParam().waveform;
  tone.frequency = 441;
  tone.duration = 0.4f;
  tone.amplitude = 0.5f;
  // Full level holds from 0.01 s to 0.35 s, and the RMS and pitch windows below stay inside that
  // stretch.
  tone.envelope = {0.01f, 0.0f, 1.0f, 0.05f};
  const AudioClip clip = Synth::Tone(tone, "t");
  // 0.4 s at the default 44100 Hz; one period of 441 Hz is then exactly 100 samples.
  EXPECT_EQ(clip.FrameCount(), 17640u);
  EXPECT_NEAR(clip.Duration(), 0.4, 1e-9);
  EXPECT_NEAR(clip.Peak(), 0.5f * GetParam().peakRatio, 0.01f);
  EXPECT_NEAR(Rms(clip, 0.05, 0.3), 0.5f * GetParam().rmsRatio, 0.01f);
  EXPECT_NEAR(RisingCrossingsPerSecond(clip, 0.05, 0.35), 441, 5);
  EXPECT_NEAR(clip.Samples()[0], 0.0f, 1e-6f) << "starts from silence";
  // The release spans 2205 samples, so the last one, a step before the end, is at most 0.5 / 2205,
  // about 0.0002, even for a square.
  EXPECT_LT(std::abs(clip.Samples().back()), 0.002f) << "ends at silence";
}

// For a peak of 1 the RMS is 1/√2 for a sine, 1/√3 for a triangle or saw, and 1 for a square.
INSTANTIATE_TEST_SUITE_P(Waves, Tones,
                         ::testing::Values(WaveCase{Waveform::Sine, 1, 0.7071f},
                                           WaveCase{Waveform::Triangle, 1, 0.5774f},
                                           WaveCase{Waveform::Square, 1, 1},
                                           WaveCase{Waveform::Saw, 1, 0.5774f}));

struct EnvelopeCase {
  float time;
  float expected;
};

class EnvelopeShape : public ::testing::TestWithParam<EnvelopeCase> {};

// Attack 0.1, decay 0.1 to 0.5, release 0.2 of a 0.5 s tone: the release starts at 0.3.
TEST_P(EnvelopeShape, FollowsAttackDecaySustainRelease) {
  const Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
  EXPECT_NEAR(Synth::EnvelopeAt(e, 0.5f, GetParam().time), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Times, EnvelopeShape,
                         ::testing::Values(EnvelopeCase{0, 0}, EnvelopeCase{0.05f, 0.5f}, EnvelopeCase{0.1f, 1},
                                           EnvelopeCase{0.15f, 0.75f}, EnvelopeCase{0.25f, 0.5f},
                                           EnvelopeCase{0.3f, 0.5f}, EnvelopeCase{0.4f, 0.25f},
                                           EnvelopeCase{0.5f, 0}, EnvelopeCase{0.6f, 0}, EnvelopeCase{-1, 0}));

TEST(Envelope, ShortToneReleasesFromWhereItGot) {
  // 0.1 s tone, attack 0.2, release 0.05: the release starts at 0.05, halfway up the attack.
  const Envelope e{0.2f, 0.1f, 0.5f, 0.05f};
  // By 0.05 s the attack has reached 0.05 / 0.2 = 0.25, so the release falls from there and not
  // from the sustain level; half of it later 0.125 is left.
  EXPECT_NEAR(Synth::EnvelopeAt(e, 0.1f, 0.05f), 0.25f, 1e-5f);
  EXPECT_NEAR(Synth::EnvelopeAt(e, 0.1f, 0.075f), 0.125f, 1e-5f);
}

TEST(Synth, EnvelopeShapesTheRenderedTone) {
  ToneSettings tone;
  tone.duration = 0.5f;
  tone.amplitude = 0.4f;
  tone.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
  const AudioClip clip = Synth::Tone(tone);
  EXPECT_LT(Rms(clip, 0, 0.02), Rms(clip, 0.08, 0.1)) << "attack rises";
  EXPECT_NEAR(Rms(clip, 0.2, 0.3), 0.4f * 0.5f * 0.7071f, 0.01f) << "sustain level";
  EXPECT_GT(Rms(clip, 0.3, 0.35), Rms(clip, 0.45, 0.5)) << "release falls";
}

// The pitch at time t is 400 × 4^(t / 0.4), and each 40 ms window is compared with the pitch at
// its middle: 0.02 / 0.4 gives the exponent 0.05. One crossing more or less in such a window is 25
// Hz, so the tolerances are wide.
TEST(Synth, GlideMovesThePitchFromStartToEnd) {
  ToneSettings tone;
  tone.frequency = 400;
  tone.endFrequency = 1600;
  tone.duration = 0.4f;
  tone.envelope = {0, 0, 1, 0};
  const AudioClip clip = Synth::Tone(tone);
  // Exponential: 400 Hz, 800 at the middle, 1600 at the end.
  EXPECT_NEAR(RisingCrossingsPerSecond(clip, 0.0, 0.04), 400 * std::pow(4.0, 0.05), 40);
  EXPECT_NEAR(RisingCrossingsPerSecond(clip, 0.18, 0.22), 800, 40);
  EXPECT_NEAR(RisingCrossingsPerSecond(clip, 0.36, 0.4), 400 * std::pow(4.0, 0.95), 80);
}

TEST(Synth, NoiseIsSeededAndMixesIn) {
  ToneSettings tone;
  tone.waveform = Waveform::Noise;
  tone.duration = 0.1f;
  tone.envelope = {0, 0, 1, 0};
  const AudioClip a = Synth::Tone(tone);
  const AudioClip b = Synth::Tone(tone);
  tone.seed = 7;
  const AudioClip c = Synth::Tone(tone);
  EXPECT_TRUE(std::equal(a.Samples().begin(), a.Samples().end(), b.Samples().begin()));
  EXPECT_FALSE(std::equal(a.Samples().begin(), a.Samples().end(), c.Samples().begin()));
  // Uniform values in ±A have an RMS of A/√3; with the default amplitude of 0.25 that is about
  // 0.144.
  EXPECT_NEAR(Rms(a, 0, 0.1), 0.25f / std::sqrt(3.0f), 0.01f) << "uniform noise at the amplitude";
  EXPECT_GT(RisingCrossingsPerSecond(a, 0, 0.1), 5000);

  ToneSettings clean;
  clean.frequency = 200;
  clean.duration = 0.2f;
  ToneSettings dirty = clean;
  dirty.noise = 0.2f;
  const AudioClip p = Synth::Tone(clean);
  const AudioClip d = Synth::Tone(dirty);
  // Near each crossing of the tone the noise flips the sign several times, which raises the count
  // though the pitch is unchanged.
  EXPECT_GT(RisingCrossingsPerSecond(d, 0.05, 0.15), RisingCrossingsPerSecond(p, 0.05, 0.15) * 2);
}

TEST(Synth, MixSumsPartsAtTheirOffsets) {
  const AudioClip one("one", 100, std::vector<float>(10, 0.25f));
  const AudioClip two("two", 100, std::vector<float>(10, 0.5f));
  // An offset of 0.05 s is 5 samples at 100 Hz, so the second part covers 5 to 14 and the mix is
  // 15 long. Sample 7 has both parts: 0.25 + 0.5 × 0.5. The null part is skipped, and its 9 s
  // offset must not lengthen the mix.
  const engine::MixPart parts[] = {{&one, 1, 0}, {&two, 0.5f, 0.05f}, {nullptr, 1, 9}};
  const AudioClip mix = Synth::Mix(parts, "chord");
  ASSERT_EQ(mix.FrameCount(), 15u);
  EXPECT_EQ(mix.SampleRate(), 100);
  EXPECT_FLOAT_EQ(mix.Samples()[0], 0.25f);
  EXPECT_FLOAT_EQ(mix.Samples()[7], 0.5f);
  EXPECT_FLOAT_EQ(mix.Samples()[12], 0.25f);

  const AudioClip other("other", 200, std::vector<float>(10, 0.1f));
  const engine::MixPart bad[] = {{&one, 1, 0}, {&other, 1, 0}};
  EXPECT_THROW(Synth::Mix(bad), engine::EngineError);
}

TEST(Synth, NormalizeScalesToThePeak) {
  AudioClip clip("c", 100, {0.1f, -0.2f, 0.05f});
  Synth::Normalize(clip, 0.5f);
  EXPECT_FLOAT_EQ(clip.Peak(), 0.5f);
  // The peak is the largest magnitude, 0.2 from the negative sample, so the gain is 2.5 and 0.1
  // becomes 0.25.
  EXPECT_FLOAT_EQ(clip.Samples()[0], 0.25f);
  AudioClip silent("s", 100, {0, 0});
  // Silence has no peak to scale from; it must stay 0, and a NaN from dividing by zero would fail
  // the check.
  Synth::Normalize(silent, 1);
  EXPECT_EQ(silent.Peak(), 0);
}

TEST(Synth, MajorScaleClimbsByTonesAndSemitones) {
  const float root = 440;
  // Seven degrees make an octave, and the octave must round down for negative degrees: -1 is
  // degree 6 of the octave below, 11 - 12 = -1 semitone.
  const int degrees[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, -1, -7};
  const int semitones[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 24, -1, -12};
  for (std::size_t i = 0; i < std::size(degrees); ++i)
    EXPECT_NEAR(Synth::MajorScaleFrequency(root, degrees[i]), root * std::pow(2.0f, semitones[i] / 12.0f), 1e-2f)
        << "degree " << degrees[i];
}

TEST(AudioClip, RejectsANonPositiveRate) {
  EXPECT_THROW(AudioClip("x", 0, {}), engine::EngineError);
  ToneSettings tone;
  tone.sampleRate = -5;
  EXPECT_THROW(Synth::Tone(tone), engine::EngineError);
}

}  // namespace
