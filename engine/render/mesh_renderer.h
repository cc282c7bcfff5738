// Draws a mesh with a material at its object's transform. Either may be null (then nothing is
// drawn). Copies of the object (templates) share the same mesh and material.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), material(std::move(material)) {}

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  // Hidden renderers are skipped; the object and component stay active.
  bool visible = true;
  // Per-renderer colour multiplier (fades, desaturated items) that keeps the shared
  // material and its batch.
  glm::vec4 tint{1};

  // Drawn this frame: enabled, on an active object, visible, with a mesh and a material.
  bool ShouldDraw() const { return visible && mesh && material && IsActiveAndEnabled(); }
};

}  // namespace engine
