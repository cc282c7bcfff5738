// Particle effects and short synthesised sounds of the shipped scene.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "engine/audio/audio_clip.h"

#include "engine/anim/particle_effect.h"
#include "engine/core/world.h"

namespace content {

// A one-shot burst of `count` sparks in `color` (stars for merges, puffs for the trash).
engine::ParticleEffect& Burst(engine::World& world, const char* name, engine::Transform* parent, const glm::vec4& color,
                              int count, float speed);
// A looping stream of streaks around the runner (wind), not playing until asked.
engine::ParticleEffect& Wind(engine::World& world, const char* name, engine::Transform* parent);

enum class Sound { Merge, Trash, Boost, Button, Equip, Bonk };
inline constexpr int kSoundCount = 6;
// Merge chimes, one per tier within a kind (0..6).
inline constexpr int kChimeTiers = 7;
// The synthesised clip of `sound`, made once per process and shared.
std::shared_ptr<const engine::AudioClip> SoundClip(Sound sound);
// The merge chime of `tier` (clamped to 0..6): a rising major third whose notes climb the
// C major scale with the tier, so a higher merge rings higher. Made once per tier.
std::shared_ptr<const engine::AudioClip> MergeChimeClip(int tier);
// A hidden object that sounds `clip` whenever it is shown.
engine::GameObject& SoundObject(engine::World& world, const char* name, std::shared_ptr<const engine::AudioClip> clip);
// A hidden object that sounds `sound` whenever it is shown.
engine::GameObject& SoundObject(engine::World& world, const char* name, Sound sound);

}  // namespace content
