// Merges several meshes into one, each part placed by its own transform and tinted by its own
// colour: content models clothes, shoes, cans and props from primitives this way, and the
// result draws as one mesh (one draw call per material).
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace engine {

class MeshCombiner {
 public:
  // The part is copied. A mirroring transform (negative scale) keeps the faces outward.
  MeshCombiner& Add(const Mesh& part, const glm::mat4& transform, const glm::vec4& color = glm::vec4(1));
  // Position, Euler rotation in degrees (the engine's Z-then-X-then-Y order) and scale.
  MeshCombiner& Add(const Mesh& part, const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0),
                    const glm::vec3& scale = glm::vec3(1), const glm::vec4& color = glm::vec4(1));

  std::size_t PartCount() const { return parts_.size(); }
  // The merged mesh: vertices and indices of the parts in the order they were added.
  Mesh Build() const;

 private:
  struct Part {
    Mesh mesh;
    glm::mat4 transform;
    glm::vec4 color;
  };
  std::vector<Part> parts_;
};

}  // namespace engine
