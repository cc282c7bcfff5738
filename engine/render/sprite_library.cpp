/*
 * Keeps one process-wide map from name to shared texture; a texture already found stays alive for
 * its holder after its entry is replaced or cleared.
 */
#include "engine/render/sprite_library.h"

namespace engine {

// Built on first use, so it exists however early a caller registers.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& SpriteLibrary::Sprites() {
  static std::map<std::string, std::shared_ptr<Texture>, std::less<>> sprites;
  return sprites;
}

void SpriteLibrary::Register(std::string name, std::shared_ptr<Texture> texture) {
  if (!texture) {
    Sprites().erase(name);
    return;
  }
  Sprites()[std::move(name)] = std::move(texture);
}

std::shared_ptr<Texture> SpriteLibrary::Find(std::string_view name) {
  auto& sprites = Sprites();
  auto it = sprites.find(name);
  return it == sprites.end() ? nullptr : it->second;
}

void SpriteLibrary::Clear() { Sprites().clear(); }

}  // namespace engine
