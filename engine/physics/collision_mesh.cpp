/*
 * Puts owned or borrowed triangle arrays behind the same two spans, so the checks, bounds and tree
 * code need not know which they have. Both factories set the spans, then validate, so a bad index
 * throws before a caller gets the mesh.
 */
#include "engine/physics/collision_mesh.h"

#include <string>

#include "engine/core/engine_error.h"

namespace engine {

void CollisionMesh::Validate() {
  if (indices_.size() % 3 != 0)
    throw EngineError("mesh collider: " + std::to_string(indices_.size()) + " indices is not whole triangles");
  for (uint32_t i : indices_) {
    if (i >= vertices_.size())
      throw EngineError("mesh collider: index " + std::to_string(i) + " past " + std::to_string(vertices_.size()) +
                        " vertices");
    // Growing by index keeps vertices that no triangle uses out of the bounds.
    bounds_.Grow(vertices_[i]);
  }
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(std::vector<glm::vec3> vertices,
                                                           std::vector<uint32_t> indices) {
  std::shared_ptr<CollisionMesh> mesh(new CollisionMesh);
  mesh->ownVertices_ = std::move(vertices);
  mesh->ownIndices_ = std::move(indices);
  // The spans point into the member vectors, so they are taken after the moves have filled those.
  mesh->vertices_ = mesh->ownVertices_;
  mesh->indices_ = mesh->ownIndices_;
  mesh->Validate();
  return mesh;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Borrow(std::shared_ptr<const void> owner,
                                                           std::span<const glm::vec3> vertices,
                                                           std::span<const uint32_t> indices) {
  std::shared_ptr<CollisionMesh> mesh(new CollisionMesh);
  mesh->owner_ = std::move(owner);
  mesh->vertices_ = vertices;
  mesh->indices_ = indices;
  mesh->Validate();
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
