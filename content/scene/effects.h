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

enum class Sound { Merge, Trash, Boost, Button };
inline constexpr int kSoundCount = 4;
// The synthesised clip of `sound`, made once per process and shared.
std::shared_ptr<const engine::AudioClip> SoundClip(Sound sound);
// A hidden object that sounds `sound` whenever it is shown.
engine::GameObject& SoundObject(engine::World& world, const char* name, Sound sound);

}  // namespace content
