// A collider made of triangles in the object's local space (three vertex indices per
// triangle). Ray picks hit both faces unless SetTwoSided(false), when only front faces
// (clockwise seen from the ray, the left-handed convention) are hit. Trigger volumes and
// overlap queries test the triangles themselves (the surface, not an enclosed volume).
// Character movers collide with its triangles; a dynamic body does not use a mesh collider
// of its own for collision. The triangle tree is built at the first query that needs it, not
// in SetMesh: a scene holds many mesh colliders that nothing ever touches (the hidden tiers
// of every board item), and building theirs would only delay the scene's first frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/triangle_bvh.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  // Throws EngineError when the index count is not a multiple of three or an index is out
  // of range (the collider keeps its previous mesh then).
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  std::size_t TriangleCount() const { return indices_.size() / 3; }
  bool TwoSided() const { return twoSided_; }
  void SetTwoSided(bool twoSided) { twoSided_ = twoSided; }

  // Whether the triangle tree has been built yet (by a ray pick or a contact query).
  bool TreeBuilt() const { return treeBuilt_; }

  Aabb UpdateWorldShape(const glm::mat4& localToWorld) override;
  bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit) const override;
  void GatherPieces(const Aabb& region, std::vector<ConvexShape>& out) const override;

 private:
  const TriangleBvh& Tree() const;

  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
  bool twoSided_ = true;
  Aabb bounds_;  // of the triangles' vertices, local space
  // Built on first use from const queries; the physics world runs on one thread.
  mutable TriangleBvh bvh_;
  mutable bool treeBuilt_ = false;
  glm::mat4 toWorld_{1};
  glm::mat4 toLocal_{1};
};

}  // namespace engine
