/*
 * Implements the CPU side of a triangle mesh: checking the array contracts, measuring, merging
 * other meshes in, recolouring and rebuilding normals. Edits that a drawn copy must follow end in
 * MarkChanged(), which raises the version that GPU caches compare. ReleaseAttributes() and
 * RestoreAttributes() are a pair around the time a GPU copy holds the normals, UVs and colours; in
 * between, Append() refuses to run on either mesh.
 */
#include "engine/render/mesh.h"

#include <string>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/engine_error.h"

namespace engine {

// An empty optional array passes, since size 0 means "use the default"; a partly filled one
// throws. Requiring every index to be below the position count also rejects any index at all on a
// mesh without positions.
void Mesh::Validate() const {
  const std::size_t n = positions.size();
  auto checkSize = [n](std::size_t size, const char* what) {
    if (size != 0 && size != n)
      throw EngineError(std::string("mesh has ") + std::to_string(size) + " " + what + " for " + std::to_string(n) +
                        " positions");
  };
  checkSize(normals.size(), "normals");
  checkSize(uvs.size(), "uvs");
  checkSize(colors.size(), "colours");
  if (indices.size() % 3 != 0)
    throw EngineError("mesh index count " + std::to_string(indices.size()) + " is not a multiple of 3");
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n)
      throw EngineError("mesh index " + std::to_string(indices[i]) + " at " + std::to_string(i) + " is past " +
                        std::to_string(n) + " vertices");
}

MeshBounds Mesh::Bounds() const {
  MeshBounds b;
  if (positions.empty()) return b;
  b.min = b.max = positions[0];
  for (const glm::vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::FillDefaults() {
  const std::size_t n = positions.size();
  // Only grows the arrays: entries already present keep their values, and the defaults go on the
  // end.
  if (normals.size() < n) normals.resize(n, glm::vec3(0, 1, 0));
  if (uvs.size() < n) uvs.resize(n, glm::vec2(0));
  if (colors.size() < n) colors.resize(n, glm::vec4(1));
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform, const glm::vec4& color) {
  // Must come before FillDefaults(), which cannot tell released arrays from empty ones and would
  // fill them with defaults.
  if (other.attributesReleased_ || attributesReleased_)
    throw EngineError("mesh attributes are held by a GPU copy: cannot append");
  other.Validate();
  FillDefaults();
  // Taken before any vertex is added, so the other mesh's index 0 maps to the first appended
  // vertex: with 4 vertices here, its triangle 0, 1, 2 becomes 4, 5, 6.
  const auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 halves
  // a normal's x, and the loop then restores unit length.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns the winding inside out; swap two corners to keep it outward.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1)));
    glm::vec3 n = i < other.normals.size() ? other.normals[i] : glm::vec3(0, 1, 0);
    n = normalMatrix * n;
    const float len = glm::length(n);
    normals.push_back(len > 0 ? n / len : glm::vec3(0, 1, 0));
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : glm::vec2(0));
    colors.push_back((i < other.colors.size() ? other.colors[i] : glm::vec4(1)) * color);
  }
  for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
    indices.push_back(base + other.indices[t]);
    indices.push_back(base + other.indices[t + (mirrored ? 2 : 1)]);
    indices.push_back(base + other.indices[t + (mirrored ? 1 : 2)]);
  }
  MarkChanged();
}

void Mesh::ReleaseAttributes() {
  // Swapping with empty vectors frees the storage (clear() would keep the capacity).
  std::vector<glm::vec3>().swap(normals);
  std::vector<glm::vec2>().swap(uvs);
  std::vector<glm::vec4>().swap(colors);
  attributesReleased_ = true;
}

// Leaves the version alone, as releasing does: moving the arrays between CPU and GPU is not an
// edit and should not cause another upload.
void Mesh::RestoreAttributes(std::vector<glm::vec3> n, std::vector<glm::vec2> uv, std::vector<glm::vec4> c) {
  normals = std::move(n);
  uvs = std::move(uv);
  colors = std::move(c);
  attributesReleased_ = false;
}

void Mesh::SetColor(const glm::vec4& color) {
  colors.assign(positions.size(), color);
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  Validate();
  // Starts from zero because each triangle adds to its three corners. Vertices that share a
  // position but not an index are not joined, so edges between them stay hard.
  normals.assign(positions.size(), glm::vec3(0));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const glm::vec3& a = positions[indices[t]];
    const glm::vec3& b = positions[indices[t + 1]];
    const glm::vec3& c = positions[indices[t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);  // length = twice the area: area weighting
    for (int k = 0; k < 3; ++k) normals[indices[t + k]] += n;
  }
  for (glm::vec3& n : normals) {
    // A vertex that no triangle uses, or whose sums cancel out, falls back to up instead of
    // dividing by zero.
    const float len = glm::length(n);
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
  }
  MarkChanged();
}

}  // namespace engine
