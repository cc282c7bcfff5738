/*
 * Computes clips sample by sample. Tone runs an oscillator and a noise generator side by side,
 * blends them and shapes the result with EnvelopeAt; Mix adds finished clips together. Neither
 * limits samples to -1..1, and Normalize can rescale the result to a chosen peak.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine_error.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double Wave(Waveform waveform, double phase) {
  switch (waveform) {
    case Waveform::Sine: return std::sin(kTwoPi * phase);
    // Each starts at 0 and rises, like the sine, so tones start without a jump.
    case Waveform::Triangle: {
      // The shift puts phase 0 on the rising zero crossing: 4 * |0.75 - 0.5| - 1 = 0. Phase 0.25
      // wraps to 0 and gives the peak, 1.
      const double p = std::fmod(phase + 0.75, 1.0);
      return 4 * std::abs(p - 0.5) - 1;
    }
    case Waveform::Square: return phase < 0.5 ? 1.0 : -1.0;
    case Waveform::Saw: return 2 * std::fmod(phase + 0.5, 1.0) - 1;
    case Waveform::Noise: return 0;
  }
  return 0;
}

}  // namespace

float Synth::EnvelopeAt(const Envelope& e, float duration, float time) {
  // Also catches a negative duration, which the clamp below could not take as its upper bound.
  if (time < 0 || time > duration) return 0;
  const float release = std::clamp(e.release, 0.0f, duration);
  const float gate = duration - release;
  auto held = [&](float t) {
    if (t < e.attack) return e.attack > 0 ? t / e.attack : 1.0f;
    t -= e.attack;
    if (t < e.decay) return 1 + (e.sustain - 1) * (t / e.decay);
    return e.sustain;
  };
  if (time <= gate || release <= 0) return held(time);
  // Fades linearly from the level reached at the gate. With duration 0.2 and release 0.08 the gate
  // is 0.12; at 0.16 half is left, so a sustain of 0.6 gives 0.3.
  return held(gate) * (1 - (time - gate) / release);
}

AudioClip Synth::Tone(const ToneSettings& tone, std::string name) {
  if (tone.sampleRate <= 0) throw EngineError("tone \"" + name + "\": sample rate is not positive");
  const double duration = std::max(0.0f, tone.duration);
  const std::size_t count = static_cast<std::size_t>(std::llround(duration * tone.sampleRate));
  std::vector<float> samples(count);
  const double f0 = std::max(0.0f, tone.frequency);
  const double f1 = tone.endFrequency > 0 ? tone.endFrequency : f0;
  const bool glide = f0 > 0 && f1 != f0;
  const double noiseShare = std::clamp(tone.noise, 0.0f, 1.0f);
  uint32_t state = tone.seed ? tone.seed : 0x9E3779B9u;  // xorshift32 must not start at 0
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / tone.sampleRate;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the state onto -1..1: the largest value, 4294967295, gives 2 - 1 = 1.
    const double noise = static_cast<double>(state) / 2147483647.5 - 1.0;
    double value;
    if (tone.waveform == Waveform::Noise) {
      value = noise;
    } else {
      value = Wave(tone.waveform, phase) * (1 - noiseShare) + noise * noiseShare;
    }
    samples[i] = static_cast<float>(value * tone.amplitude *
                                    EnvelopeAt(tone.envelope, static_cast<float>(duration), static_cast<float>(t)));
    // Equal times give equal frequency ratios: a glide from 440 to 880 Hz passes about 622 Hz
    // halfway.
    const double f = glide ? f0 * std::pow(f1 / f0, duration > 0 ? t / duration : 0.0) : f0;
    // Adding up the phase keeps the wave continuous while the frequency changes; dropping whole
    // cycles keeps it in the 0..1 range Wave works on.
    phase += f / tone.sampleRate;
    phase -= std::floor(phase);
  }
  return AudioClip(std::move(name), tone.sampleRate, std::move(samples));
}

AudioClip Synth::Mix(std::span<const MixPart> parts, std::string name) {
  int rate = 0;
  std::size_t length = 0;
  for (const auto& part : parts) {
    if (!part.clip) continue;
    if (rate == 0) rate = part.clip->SampleRate();
    if (part.clip->SampleRate() != rate)
      throw EngineError("mix \"" + name + "\": clips of different sample rates (" + std::to_string(rate) + " and " +
                        std::to_string(part.clip->SampleRate()) + ")");
    const auto start = static_cast<std::size_t>(std::llround(std::max(0.0f, part.offset) * rate));
    length = std::max(length, start + part.clip->FrameCount());
  }
  if (rate == 0) rate = 44100;
  std::vector<float> samples(length, 0.0f);
  for (const auto& part : parts) {
    if (!part.clip) continue;
    // Rounded exactly as in the first pass, so the part ends within the length measured there.
    const auto start = static_cast<std::size_t>(std::llround(std::max(0.0f, part.offset) * rate));
    const auto source = part.clip->Samples();
    for (std::size_t i = 0; i < source.size(); ++i) samples[start + i] += source[i] * part.gain;
  }
  return AudioClip(std::move(name), rate, std::move(samples));
}

void Synth::Normalize(AudioClip& clip, float peak) {
  const float current = clip.Peak();
  if (current <= 0) return;
  const float scale = peak / current;
  for (float& s : clip.MutableSamples()) s *= scale;
}

float Synth::MajorScaleFrequency(float rootHz, int degree) {
  static constexpr int kSteps[7] = {0, 2, 4, 5, 7, 9, 11};
  // Rounds down for negative degrees, keeping step in 0..6. Degree -1 gives octave -1 and step 6,
  // so 11 - 12 = -1 semitone.
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - octave * 7;
  const int semitones = octave * 12 + kSteps[step];
  return rootHz * std::pow(2.0f, semitones / 12.0f);
}

}  // namespace engine
