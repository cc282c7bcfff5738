// The triangles of a mesh collider in the mesh's local space, their bounds and their
// bounding-volume tree: immutable once made, so every collider of the same shape (the same
// model on many board cells, a template and its copies) shares one copy of the triangles and
// one tree. The tree is built at the first query that needs it, not when the mesh is made: a
// scene holds many shapes that nothing ever touches (the hidden tiers of every board item),
// and building theirs would only delay the scene's first frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/aabb.h"
#include "engine/physics/triangle_bvh.h"

namespace engine {

class CollisionMesh {
 public:
  // Three vertex indices per triangle. Throws EngineError when the index count is not a
  // multiple of three or an index is past the vertices.
  static std::shared_ptr<const CollisionMesh> Create(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  // The same over arrays that `owner` holds (a render mesh's, say) instead of a copy: the
  // shape keeps `owner` alive, and the arrays must not change while it lives. Same checks.
  static std::shared_ptr<const CollisionMesh> Borrow(std::shared_ptr<const void> owner,
                                                     std::span<const glm::vec3> vertices,
                                                     std::span<const uint32_t> indices);

  std::span<const glm::vec3> Vertices() const { return vertices_; }
  std::span<const uint32_t> Indices() const { return indices_; }
  std::size_t TriangleCount() const { return indices_.size() / 3; }
  // Of the vertices the triangles use.
  const Aabb& Bounds() const { return bounds_; }

  // The tree, built on the first call. The physics world runs on one thread.
  const TriangleBvh& Tree() const;
  bool TreeBuilt() const { return treeBuilt_; }

 private:
  CollisionMesh() = default;
  // Checks the indices and finds the bounds of the arrays set.
  void Validate();

  std::vector<glm::vec3> ownVertices_;
  std::vector<uint32_t> ownIndices_;
  std::shared_ptr<const void> owner_;
  std::span<const glm::vec3> vertices_;
  std::span<const uint32_t> indices_;
  Aabb bounds_;
  mutable TriangleBvh tree_;
  mutable bool treeBuilt_ = false;
};

}  // namespace engine
