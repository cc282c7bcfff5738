/*
 * Stores copies of mesh parts with a transform and a tint each, then merges them in the order
 * added through Mesh::Append.
 */
#include "engine/render/mesh_combiner.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace engine {

MeshCombiner& MeshCombiner::Add(const Mesh& part, const glm::mat4& transform, const glm::vec4& color) {
  // Checked here so that a bad part throws at the call that adds it, not later in Build().
  part.Validate();
  parts_.push_back({part, transform, color});
  return *this;
}

MeshCombiner& MeshCombiner::Add(const Mesh& part, const glm::vec3& position, const glm::vec3& eulerDegrees,
                                const glm::vec3& scale, const glm::vec4& color) {
  // Read right to left: the part is scaled first, then rotated, then moved.
  const glm::mat4 m = glm::translate(glm::mat4(1), position) * glm::mat4_cast(EulerToQuat(eulerDegrees)) *
                      glm::scale(glm::mat4(1), scale);
  return Add(part, m, color);
}

Mesh MeshCombiner::Build() const {
  Mesh out;
  // These totals fit every array, because Append() writes defaults where a part lacks an
  // attribute.
  std::size_t vertices = 0, indices = 0;
  for (const Part& p : parts_) vertices += p.mesh.VertexCount(), indices += p.mesh.indices.size();
  out.positions.reserve(vertices);
  out.normals.reserve(vertices);
  out.uvs.reserve(vertices);
  out.colors.reserve(vertices);
  out.indices.reserve(indices);
  for (const Part& p : parts_) out.Append(p.mesh, p.transform, p.color);
  return out;
}

}  // namespace engine
