// The scenes the program opens by name (`mergerun --scene NAME`, `?scene=NAME` on the page).
// The chosen scene's builder becomes scene index 0 of the world: the one scene that is loaded
// at start and reloaded by the game, so a reload stays in the chosen scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace content {

struct SceneEntry {
  std::string_view name;
  std::string_view summary;  // one line for --help
  void (*build)(engine::World&);
};

class SceneRegistry {
 public:
  // The scene opened when none is named: the merge game.
  static constexpr std::string_view kDefault = "main";

  // Every scene, the default first.
  static const std::vector<SceneEntry>& Entries();
  // The scene with that exact name, or null.
  static const SceneEntry* Find(std::string_view name);
  // Registers the named scene as scene index 0 of `world`; false, registering nothing, for a
  // name no scene has.
  static bool Register(engine::World& world, std::string_view name);
  // The names, comma-separated, for messages ("main, sample").
  static std::string NameList();
};

}  // namespace content
