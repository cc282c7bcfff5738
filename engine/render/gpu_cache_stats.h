// What the renderer's GPU cache holds and how much it has churned: the soak's view of video
// memory. Plain figures, no GL, so code without a renderer (the bot's journal) can carry them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct GpuCacheStats {
  std::size_t meshes = 0, textures = 0;  // live GPU copies
  std::size_t bytes = 0;                 // their buffer and texel storage
  std::uint64_t created = 0;             // copies made (meshes and textures)
  std::uint64_t refreshed = 0;           // uploads into an existing copy after a change
  std::uint64_t freed = 0;               // copies freed because their resource was gone
  std::size_t attributeBytesFreed = 0;   // CPU mesh attributes left to GPU copies so far
};

}  // namespace engine
