// A collider made of triangles in the object's local space (three vertex indices per
// triangle). Ray picks hit both faces unless SetTwoSided(false), when only front faces
// (clockwise seen from the ray, the left-handed convention) are hit. Trigger volumes and
// overlap queries test the triangles themselves (the surface, not an enclosed volume).
// Character movers collide with its triangles; a dynamic body does not use a mesh collider
// of its own for collision. The triangles live in a shared, immutable CollisionMesh (whose
// tree is built at the first query that reaches it): colliders of one shape, and a
// template's copies, share one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  // Throws EngineError when the index count is not a multiple of three or an index is out
  // of range (the collider keeps its previous mesh then).
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  // Shares `mesh` (null: no triangles).
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
  // The shared triangles; null until a mesh is set.
  const std::shared_ptr<const CollisionMesh>& Shape() const { return mesh_; }
  std::span<const glm::vec3> Vertices() const;
  std::span<const uint32_t> Indices() const;
  std::size_t TriangleCount() const { return mesh_ ? mesh_->TriangleCount() : 0; }
  bool TwoSided() const { return twoSided_; }
  void SetTwoSided(bool twoSided) { twoSided_ = twoSided; }

  // Whether the triangle tree has been built yet (by a ray pick or a contact query).
  bool TreeBuilt() const { return mesh_ && mesh_->TreeBuilt(); }

  // Its shape's tree, when not built yet.
  void OnWarmUp(WarmUp& warmUp) override;

  Aabb UpdateWorldShape(const glm::mat4& localToWorld) override;
  bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit) const override;
  void GatherPieces(const Aabb& region, std::vector<ConvexShape>& out) const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
  bool twoSided_ = true;
  glm::mat4 toWorld_{1};
  glm::mat4 toLocal_{1};
};

}  // namespace engine
