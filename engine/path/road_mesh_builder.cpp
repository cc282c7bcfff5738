/*
 * Builds a road mesh along the path on the same object: a top strip with a left and a right vertex
 * per sampled point, plus side walls when there is a thickness. OnLateTick compares the current
 * inputs with those of the last build and calls Rebuild when they differ. Rebuild makes a new mesh
 * for the MeshRenderer and, if asked, gives the top strip to a MeshCollider, adding either
 * component where absent.
 */
#include "engine/path/road_mesh_builder.h"

#include <glm/geometric.hpp>

#include "engine/core/engine_error.h"
#include "engine/core/game_object.h"
#include "engine/path/path_component.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

void RoadMeshBuilder::OnLateTick() {
  const PathComponent* path = Owner().GetComponent<PathComponent>();
  if (!path || !path->HasPath()) return;
  // Late ticks run after every OnTick and before rendering, so a curve changed in a tick is drawn
  // with its new mesh in the same frame.
  if (hasBuilt_ && built_ == Wanted(path->Revision())) return;
  Rebuild();
}

void RoadMeshBuilder::Rebuild() {
  const PathComponent* path = Owner().GetComponent<PathComponent>();
  if (!path) throw EngineError("road mesh builder on '" + Owner().Name() + "' has no path component");
  // Recorded before the work, so a build that throws is not repeated every frame while the inputs
  // stay the same.
  built_ = Wanted(path->Revision());
  hasBuilt_ = true;
  const SampledPath& sampled = path->LocalPath();
  const std::size_t n = sampled.VertexCount();
  const float length = sampled.Length();
  const float half = roadWidth * 0.5f;

  auto mesh = std::make_shared<Mesh>();
  mesh->positions.reserve(n * (thickness > 0 ? 6 : 2));
  // Top surface: left and right edge per vertex.
  std::vector<glm::vec3> sides(n), ups(n);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 t = sampled.Tangents()[i];
    glm::vec3 side, up;
    if (flattenSurface) {
      // Crossing with world up keeps the side level, so the road does not bank; on a vertical
      // tangent the product vanishes and +x stands in.
      side = glm::cross(glm::vec3(0, 1, 0), t);
      side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    } else {
      side = glm::normalize(glm::cross(sampled.Normals()[i], t));
    }
    up = glm::normalize(glm::cross(t, side));
    sides[i] = side;
    ups[i] = up;
    // With length 20 and tiling 5, distance 8 gives v = 8 / 20 * 5 = 2.
    const float v = length > 0 ? sampled.Distances()[i] / length * textureTiling : 0;
    const glm::vec3 p = sampled.Points()[i];
    mesh->positions.push_back(p - side * half);
    mesh->positions.push_back(p + side * half);
    mesh->normals.push_back(up);
    mesh->normals.push_back(up);
    mesh->uvs.push_back({0, v});
    mesh->uvs.push_back({1, v});
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    // In this order the cross product of a triangle's first two edges points along up, matching
    // the normals.
    mesh->indices.insert(mesh->indices.end(), {l0, l1, r0, r0, l1, r1});
  }
  // Copied before the walls are appended, because the collider gets the top surface alone.
  const std::vector<glm::vec3> topVertices = mesh->positions;
  const std::vector<uint32_t> topIndices = mesh->indices;

  if (thickness > 0) {
    // Side walls, outward facing: top edge and bottom edge per vertex on each side.
    for (int s = 0; s < 2; ++s) {
      const float sign = s == 0 ? -1.0f : 1.0f;
      const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
      for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 edge = topVertices[2 * i + s];
        const glm::vec3 outward = sides[i] * sign;
        const float v = length > 0 ? sampled.Distances()[i] / length * textureTiling : 0;
        // The edge positions are repeated so that the walls can carry outward normals while the
        // top keeps its own.
        mesh->positions.push_back(edge);
        mesh->positions.push_back(edge - ups[i] * thickness);
        mesh->normals.push_back(outward);
        mesh->normals.push_back(outward);
        mesh->uvs.push_back({s == 0 ? 0.0f : 1.0f, v});
        mesh->uvs.push_back({s == 0 ? 0.0f : 1.0f, v});
      }
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const uint32_t t0 = base + 2 * i, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        if (s == 0)  // left wall faces -side
          mesh->indices.insert(mesh->indices.end(), {t0, b0, t1, t1, b0, b1});
        else
          mesh->indices.insert(mesh->indices.end(), {t0, t1, b0, b0, t1, b1});
      }
    }
  }
  mesh->Validate();
  mesh_ = mesh;

  if (!material) material = std::make_shared<Material>(glm::vec4(0.78f, 0.78f, 0.80f, 1));
  MeshRenderer* renderer = Owner().GetComponent<MeshRenderer>();
  if (!renderer) renderer = &Owner().AddComponent<MeshRenderer>();
  renderer->mesh = mesh_;
  renderer->material = material;

  if (buildCollider) {
    MeshCollider* collider = Owner().GetComponent<MeshCollider>();
    if (!collider) collider = &Owner().AddComponent<MeshCollider>();
    collider->SetMesh(topVertices, topIndices);
  }
}

}  // namespace engine
