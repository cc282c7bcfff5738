// How a surface looks: base colour, an optional texture with tiling and named scrolling
// offsets, lit or unlit shading, and transparency. Materials are shared between renderers
// (std::shared_ptr); the renderer batches draws by material, so sharing one is cheaper.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  // The texture property the renderer samples the main texture with.
  static constexpr const char* kMainTexture = "_MainTexture";

  Material() = default;
  explicit Material(const glm::vec4& color, bool lit = true) : color(color), lit(lit) {}

  std::string name;
  glm::vec4 color{1};  // multiplies the texture and the vertex colours
  std::shared_ptr<Texture> texture;  // optional
  glm::vec2 textureScale{1, 1};  // UV tiling of the main texture
  bool lit = true;  // one directional light + ambient; unlit shows the colour as is
  // Drawn after the opaque pass, sorted back to front, blended, without depth writes.
  bool transparent = false;
  bool cullBackFaces = true;
  // Ties break the back-to-front order of transparent draws: higher draws later (on top).
  int renderQueue = 0;

  // Offsets by texture property name; a property never set reads (0, 0). The renderer
  // applies the kMainTexture offset to the main texture's UVs.
  void SetTextureOffset(const std::string& property, const glm::vec2& offset) { offsets_[property] = offset; }
  glm::vec2 GetTextureOffset(const std::string& property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? glm::vec2(0) : it->second;
  }
  const std::map<std::string, glm::vec2>& TextureOffsets() const { return offsets_; }

 private:
  std::map<std::string, glm::vec2> offsets_;
};

}  // namespace engine
