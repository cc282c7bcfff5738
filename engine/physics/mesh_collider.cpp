/*
 * Places a shared triangle mesh in the world and answers ray and contact queries on it.
 * UpdateWorldShape stores the object's matrix and its inverse, and both queries read them, so it
 * has to run after a pose change and before the next query. The queries take their input into
 * local space, let the mesh's tree pick candidate triangles and return results in world space.
 */
#include "engine/physics/mesh_collider.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/warm_up.h"
#include "engine/physics/shape_raycast.h"

namespace engine {
namespace {
// Transforms all eight corners, since a rotation can make any of them extreme. The bits of i
// choose the side per axis: i = 5 takes max x, min y and max z.
Aabb TransformBox(const glm::mat4& m, const Aabb& b) {
  Aabb out;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
    out.Grow(glm::vec3(m * glm::vec4(corner, 1)));
  }
  return out;
}
}  // namespace

void MeshCollider::OnWarmUp(WarmUp& warmUp) {
  if (!mesh_ || mesh_->TreeBuilt()) return;
  warmUp.Add(*this, mesh_.get(), [](void*, Component& collider) {
    // Shape() is read when the callback runs, so a mesh replaced or cleared since then is
    // respected.
    if (const auto& shape = static_cast<MeshCollider&>(collider).Shape()) shape->Tree();
  });
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
  SetMesh(CollisionMesh::Create(std::move(vertices), std::move(indices)));
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

std::span<const glm::vec3> MeshCollider::Vertices() const {
  return mesh_ ? mesh_->Vertices() : std::span<const glm::vec3>();
}

std::span<const uint32_t> MeshCollider::Indices() const {
  return mesh_ ? mesh_->Indices() : std::span<const uint32_t>();
}

Aabb MeshCollider::UpdateWorldShape(const glm::mat4& m) {
  toWorld_ = m;
  toLocal_ = glm::inverse(m);
  // Without triangles the bounds shrink to a single point at the object's position.
  if (!mesh_ || mesh_->Indices().empty()) return Aabb{glm::vec3(m[3]), glm::vec3(m[3])};
  // Exact bounds of the transformed vertices; cheaper than the box of a box for small meshes.
  const std::span<const glm::vec3> vertices = mesh_->Vertices();
  if (vertices.size() <= 64) {
    Aabb b;
    for (const glm::vec3& v : vertices) b.Grow(glm::vec3(m * glm::vec4(v, 1)));
    return b;
  }
  return TransformBox(m, mesh_->Bounds());
}

bool MeshCollider::RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                RaycastHit& hit) const {
  if (!mesh_) return false;
  const std::span<const glm::vec3> vertices = mesh_->Vertices();
  const std::span<const uint32_t> indices = mesh_->Indices();
  // In local space with the direction transformed but not renormalised, the ray parameter
  // is the same as in world space, so world distances are compared directly.
  const glm::vec3 o(toLocal_ * glm::vec4(origin, 1));
  // The w of 0 keeps translation out. For an object scaled by 2, a unit dir becomes 0.5 long, so a
  // hit 2 local units away has t = 4, its world distance.
  const glm::vec3 d(toLocal_ * glm::vec4(dir, 0));
  bool found = false;
  float bestT = maxDistance;
  glm::vec3 bestNormal(0);
  mesh_->Tree().Raycast(o, d, maxDistance, [&](uint32_t tri, float& maxT) {
    const glm::vec3& a = vertices[indices[3 * tri]];
    const glm::vec3& b = vertices[indices[3 * tri + 1]];
    const glm::vec3& c = vertices[indices[3 * tri + 2]];
    float t;
    glm::vec3 n;
    if (ShapeRaycast::Triangle(o, d, maxT, a, b, c, twoSided_, t, n) && (!found || t < bestT)) {
      found = true;
      bestT = t;
      bestNormal = n;
      // Passes the shorter limit back through the reference, so farther triangles no longer count.
      maxT = t;
    }
  });
  if (!found) return false;
  // Normals go to world space by the inverse transpose.
  glm::vec3 n = glm::transpose(glm::mat3(toLocal_)) * bestNormal;
  const float len = glm::length(n);
  // A zero-length normal cannot be normalised, so the reversed ray direction stands in.
  n = len > 0 ? n / len : -dir;
  // A back-face hit would otherwise report a normal pointing along the ray.
  if (glm::dot(n, dir) > 0) n = -n;
  hit.distance = bestT;
  hit.point = origin + dir * bestT;
  hit.normal = n;
  return true;
}

void MeshCollider::GatherPieces(const Aabb& region, std::vector<ConvexShape>& out) const {
  if (!mesh_) return;
  const std::span<const glm::vec3> vertices = mesh_->Vertices();
  const std::span<const uint32_t> indices = mesh_->Indices();
  // This box encloses the transformed region and may be larger, so pieces slightly outside the
  // region can be returned.
  const Aabb local = TransformBox(toLocal_, region);
  mesh_->Tree().Query(local, [&](uint32_t tri) {
    const glm::vec3 a(toWorld_ * glm::vec4(vertices[indices[3 * tri]], 1));
    const glm::vec3 b(toWorld_ * glm::vec4(vertices[indices[3 * tri + 1]], 1));
    const glm::vec3 c(toWorld_ * glm::vec4(vertices[indices[3 * tri + 2]], 1));
    // Appends without clearing, so pieces already in out are kept.
    out.push_back(ConvexShape::Triangle(a, b, c));
    return true;
  });
}

}  // namespace engine
