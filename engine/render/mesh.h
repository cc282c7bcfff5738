// Triangle mesh data on the CPU: positions, normals, UVs, vertex colours and indices. The GL
// renderer uploads it on first use and again whenever Version() changes.
//
// Contracts: every vertex array that is not empty has one entry per position (normals, UVs
// and colours may be left empty: the renderer then uses up, (0,0) and white); indices come in
// threes, each below VertexCount(). Triangles are wound so that cross(b - a, c - a) points
// out of the surface (along the normals).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/resource_id.h"

namespace engine {

struct MeshBounds {
  glm::vec3 min{0};
  glm::vec3 max{0};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

class Mesh {
 public:
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<std::uint32_t> indices;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return positions.empty() || indices.empty(); }

  // Throws EngineError naming the fault when the contracts above do not hold.
  void Validate() const;
  // Axis-aligned box around the positions (zero box when empty).
  MeshBounds Bounds() const;

  // Appends `other` transformed by `transform` (normals by its inverse transpose), every
  // vertex colour multiplied by `color`. Missing arrays on either side are filled with their
  // defaults so the result keeps every array it or `other` had.
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1), const glm::vec4& color = glm::vec4(1));
  // Sets every vertex colour (fills the colour array).
  void SetColor(const glm::vec4& color);
  // Flat-shading helper for content: smooth normals from the triangles (area weighted).
  void RecalculateNormals();

  // Set on meshes whose normals, uvs and colours nothing reads or changes on the CPU once
  // they are built (content's shared models). A GPU cache that is allowed to (the native
  // app's) then keeps those three arrays only in its GPU copy, and hands them back, read from
  // that copy, before it lets the copy go. Positions and indices always stay on the CPU:
  // bounds, culling and picking read them. A draw-only mesh must not change once drawn.
  bool drawOnly = false;
  // For GPU caches: frees the normals, uvs and colours (memory and all) once they are in a
  // GPU copy, and puts them back. Appending a mesh whose arrays are away throws EngineError.
  void ReleaseAttributes();
  void RestoreAttributes(std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs, std::vector<glm::vec4> colors);
  bool AttributesReleased() const { return attributesReleased_; }

  // Call after changing the arrays of a mesh that has already been drawn.
  void MarkChanged() { ++version_; }
  std::uint64_t Version() const { return version_; }
  // Identity for GPU caches (a copy of a mesh is another mesh).
  std::uint64_t Id() const { return id_.Value(); }
  // Expires when this resource is destroyed: its GPU copy is freed then.
  std::weak_ptr<const void> Lifetime() const { return id_.Lifetime(); }

 private:
  void FillDefaults();
  std::uint64_t version_ = 1;
  bool attributesReleased_ = false;
  ResourceId id_;
};

}  // namespace engine
