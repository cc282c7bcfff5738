// Procedural sound synthesis, so content makes its short clips in code: tones of a few
// waveforms with an ADSR envelope, an optional pitch glide and a share of noise; mixing of
// clips with gains and start offsets; normalising; musical scale steps.
// Everything is deterministic: the same settings (noise seed included) give the same samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

// Seconds, and the sustain level 0..1. The release ends at the end of the tone; when the
// tone is shorter than attack + decay + release, the release starts from wherever the
// envelope has got to, so every tone ends at silence (no click).
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.6f;
  float release = 0.08f;
};

struct ToneSettings {
  Waveform waveform = Waveform::Sine;
  float frequency = 440;    // Hz at the start
  float endFrequency = 0;   // Hz at the end, reached along an exponential glide; 0: no glide
  float duration = 0.2f;    // seconds, release included
  float amplitude = 0.25f;  // peak gain (quiet by default: several sounds may overlap)
  float noise = 0;          // 0..1: share of white noise mixed into the waveform
  Envelope envelope;
  int sampleRate = 44100;
  uint32_t seed = 1;        // noise generator seed
};

struct MixPart {
  const AudioClip* clip = nullptr;
  float gain = 1;
  float offset = 0;  // seconds from the start of the mix
};

class Synth {
 public:
  static AudioClip Tone(const ToneSettings& tone, std::string name = "tone");
  // Sums the parts at their offsets; the result is as long as the latest part's end. All
  // parts must share one sample rate (EngineError otherwise); null clips are skipped.
  static AudioClip Mix(std::span<const MixPart> parts, std::string name = "mix");
  // Scales the clip so its peak is `peak` (a silent clip stays silent).
  static void Normalize(AudioClip& clip, float peak);
  // Envelope gain 0..1 at `time` seconds of a tone lasting `duration`.
  static float EnvelopeAt(const Envelope& envelope, float duration, float time);
  // Frequency of the major-scale step `degree` above `rootHz` (0 = root, 7 = one octave up;
  // negative degrees go down).
  static float MajorScaleFrequency(float rootHz, int degree);
};

}  // namespace engine
