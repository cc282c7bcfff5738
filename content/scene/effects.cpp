/*
 * Sets up particle emitters and synthesised clips that stay idle until other code triggers them.
 * Burst and Wind return a configured emitter and leave starting it to the caller. Clips come from
 * two process-wide caches, one by sound and one by chime tier, and compute their samples on first
 * play, so asking for one early costs little. SoundObject wraps a clip in an inactive object, and
 * activating that object is what plays it.
 */
#include "content/scene/effects.h"

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"

namespace content {

// The sparks all leave at time 0 and the particle cap equals `count`, so the whole burst fits and
// nothing follows it. `speed` is the top speed: 5 gives sparks between 3 and 5.
engine::ParticleEffect& Burst(engine::World& world, const char* name, engine::Transform* parent, const glm::vec4& color,
                              int count, float speed) {
  auto& fx = world.CreateObject(name, parent).AddComponent<engine::ParticleEffect>();
  fx.playOnEnable = false;
  fx.looping = false;
  fx.duration = 0.6f;
  fx.emissionRate = 0;
  fx.bursts = {{0, count}};
  fx.maxParticles = count;
  fx.lifetime = {0.45f, 0.7f};
  fx.speed = {speed * 0.6f, speed};
  fx.size = {0.12f, 0.22f};
  fx.color = {color, glm::vec4(1.0f, 0.96f, 0.7f, 1)};
  fx.shape = engine::ParticleShape::Sphere;
  fx.radius = 0.2f;
  fx.gravity = {0, -4, 0};
  fx.sizeOverLife = {{0, 1}, {1, 0.2f}};
  fx.colorOverLife = {{0, glm::vec4(1)}, {0.7f, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
  return fx;
}

engine::ParticleEffect& Wind(engine::World& world, const char* name, engine::Transform* parent) {
  auto& fx = world.CreateObject(name, parent).AddComponent<engine::ParticleEffect>();
  fx.playOnEnable = false;
  fx.looping = true;
  // Sky-blue streaks, big and many enough to read on the light room as rushing air.
  fx.emissionRate = 70;
  // At 70 streaks a second living at most 0.45 s, about 32 are alive at once, so this cap does not
  // thin the stream.
  fx.maxParticles = 120;
  fx.lifetime = {0.3f, 0.45f};
  fx.speed = {6, 9};
  fx.size = {0.14f, 0.24f};
  fx.color = {glm::vec4(0.50f, 0.78f, 1.0f, 0.95f), glm::vec4(0.78f, 0.90f, 1.0f, 0.95f)};
  fx.shape = engine::ParticleShape::Cone;
  fx.axis = {-1, 0, 0};
  fx.coneAngle = 12;
  fx.radius = 1.0f;
  fx.colorOverLife = {{0, glm::vec4(1, 1, 1, 0)}, {0.2f, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
  return fx;
}

std::shared_ptr<const engine::AudioClip> MergeChimeClip(int tier) {
  using engine::Synth;
  static std::shared_ptr<const engine::AudioClip> chimes[kChimeTiers];
  // Out-of-range tiers share the end chimes: -3 becomes 0 and 9 becomes 6, which keeps the index
  // inside the array.
  const int t = tier < 0 ? 0 : (tier >= kChimeTiers ? kChimeTiers - 1 : tier);
  auto& chime = chimes[t];
  if (chime) return chime;
  engine::ToneSettings a;
  a.waveform = engine::Waveform::Triangle;
  a.frequency = Synth::MajorScaleFrequency(523.25f, t);
  a.duration = 0.18f;
  a.amplitude = 0.22f;
  engine::ToneSettings b = a;
  // Two scale steps above the first note: tier 0 pairs steps 0 and 2, tier 6 pairs 6 and 8, which
  // runs past the seven steps of one octave.
  b.frequency = Synth::MajorScaleFrequency(523.25f, t + 2);
  b.duration = 0.25f;
  const std::string name = "merge" + std::to_string(t + 1);
  // Made when first played: the scene holds every tier's chime from its start.
  chime = std::make_shared<engine::AudioClip>(engine::AudioClip::MadeOnFirstUse(name, a.sampleRate, [a, b, name] {
    // Runs after MergeChimeClip has returned, hence the captures by value. Both tones have the
    // sample rate announced for the clip because `b` was copied from `a`.
    engine::AudioClip first = Synth::Tone(a), second = Synth::Tone(b);
    const engine::MixPart parts[] = {{&first, 1, 0}, {&second, 1, 0.08f}};
    return Synth::Mix(parts, name);
  }));
  return chime;
}

namespace {
// Cases other than Merge only fill in settings, and the shared tail turns them into a clip. Merge
// leaves early with the cached chime of tier 0, so that sound and the lowest chime are one object.
std::shared_ptr<const engine::AudioClip> MakeClip(Sound sound) {
  using engine::Synth;
  engine::ToneSettings tone;
  switch (sound) {
    case Sound::Merge:
      return MergeChimeClip(0);
    case Sound::Trash:
      tone.waveform = engine::Waveform::Sine;
      tone.frequency = 220;
      tone.endFrequency = 110;
      tone.duration = 0.22f;
      tone.noise = 0.35f;
      break;
    case Sound::Boost:
      tone.waveform = engine::Waveform::Saw;
      tone.frequency = 180;
      tone.endFrequency = 720;
      tone.duration = 0.45f;
      tone.amplitude = 0.15f;
      tone.noise = 0.2f;
      break;
    case Sound::Button:
      tone.waveform = engine::Waveform::Sine;
      tone.frequency = 988;
      tone.endFrequency = 1319;
      tone.duration = 0.12f;
      break;
    case Sound::Equip:  // a whoosh: breathy noise gliding up, soft at both ends
      tone.waveform = engine::Waveform::Sine;
      tone.frequency = 300;
      tone.endFrequency = 1200;
      tone.duration = 0.32f;
      tone.amplitude = 0.2f;
      tone.noise = 0.75f;
      tone.envelope = {0.09f, 0.08f, 0.7f, 0.16f};
      break;
    case Sound::Bonk:  // a soft low knock dropping in pitch
      tone.waveform = engine::Waveform::Triangle;
      tone.frequency = 190;
      tone.endFrequency = 120;
      tone.duration = 0.16f;
      tone.amplitude = 0.3f;
      tone.envelope = {0.003f, 0.05f, 0.3f, 0.08f};
      break;
  }
  // Made when first played (sound starts only with the player's first touch anyway).
  return std::make_shared<engine::AudioClip>(
      engine::AudioClip::MadeOnFirstUse("tone", tone.sampleRate, [tone] { return Synth::Tone(tone); }));
}
}  // namespace

std::shared_ptr<const engine::AudioClip> SoundClip(Sound sound) {
  static std::shared_ptr<const engine::AudioClip> clips[kSoundCount];
  // The enum value is the index, so a new sound needs kSoundCount raised with it, and a case in
  // MakeClip to get settings of its own.
  auto& clip = clips[static_cast<int>(sound)];
  if (!clip) clip = MakeClip(sound);
  return clip;
}

engine::GameObject& SoundObject(engine::World& world, const char* name, Sound sound) {
  return SoundObject(world, name, SoundClip(sound));
}

engine::GameObject& SoundObject(engine::World& world, const char* name, std::shared_ptr<const engine::AudioClip> clip) {
  auto& object = world.CreateObject(name);
  auto& source = object.AddComponent<engine::AudioSource>();
  source.clip = std::move(clip);
  source.playOnEnable = true;
  source.volume = 0.6f;
  object.SetActive(false);
  return object;
}

}  // namespace content
