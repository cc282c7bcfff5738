// Sprites by name for the canvas: UI images name their sprite ("Panel", "Coin") and the
// renderer looks the texture up here. Content registers its procedural textures at scene
// build time. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

class SpriteLibrary {
 public:
  // Replaces a sprite of the same name; a null texture removes it.
  static void Register(std::string name, std::shared_ptr<Texture> texture);
  // The sprite, or null when no sprite has that name.
  static std::shared_ptr<Texture> Find(std::string_view name);
  static bool Contains(std::string_view name) { return Find(name) != nullptr; }
  static void Clear();

 private:
  static std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Sprites();
};

}  // namespace engine
