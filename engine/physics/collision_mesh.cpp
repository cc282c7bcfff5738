#include "engine/physics/collision_mesh.h"

#include <string>

#include "engine/core/engine_error.h"

namespace engine {

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(std::vector<glm::vec3> vertices,
                                                           std::vector<uint32_t> indices) {
  if (indices.size() % 3 != 0)
    throw EngineError("mesh collider: " + std::to_string(indices.size()) + " indices is not whole triangles");
  for (uint32_t i : indices)
    if (i >= vertices.size())
      throw EngineError("mesh collider: index " + std::to_string(i) + " past " + std::to_string(vertices.size()) +
                        " vertices");
  std::shared_ptr<CollisionMesh> mesh(new CollisionMesh);
  mesh->vertices_ = std::move(vertices);
  mesh->indices_ = std::move(indices);
  for (uint32_t i : mesh->indices_) mesh->bounds_.Grow(mesh->vertices_[i]);
  return mesh;
}

const TriangleBvh& CollisionMesh::Tree() const {
  if (!treeBuilt_) {
    tree_.Build(vertices_, indices_);
    treeBuilt_ = true;
  }
  return tree_;
}

}  // namespace engine
