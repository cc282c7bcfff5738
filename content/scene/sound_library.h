// The scene's audio manager: the game's synthesised sounds under the names "Merge", "Trash",
// "Boost", "Button", "Equip" and "Bonk", for code and tools that play a sound by name.
#pragma once

#include "engine/core/world.h"
#include "game/services/audio_manager.h"

namespace content {

Main::Scripts::GamePlay::SoundSystem::AudioManager& BuildAudioManager(engine::World& world);

}  // namespace content
