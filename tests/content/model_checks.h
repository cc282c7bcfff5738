// Checks shared by the content model tests: what every model mesh must satisfy, and walks
// over the renderers under an object.
#pragma once

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace content_test {

// Triangles whose winding disagrees with their vertex normals (an inside-out part shows
// its back and is culled away). Degenerate slivers are ignored.
inline int InsideOutTriangles(const engine::Mesh& m) {
  int bad = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(face) < 1e-7f) continue;
    const glm::vec3 normal = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, normal) < 0) ++bad;
  }
  return bad;
}

// Vertex colours that are pure black or pure white (the art direction allows neither).
inline int PureBlackOrWhiteVertices(const engine::Mesh& m) {
  int bad = 0;
  for (const glm::vec4& c : m.colors) {
    const bool white = c.r >= 0.995f && c.g >= 0.995f && c.b >= 0.995f;
    const bool black = c.r <= 0.01f && c.g <= 0.01f && c.b <= 0.01f;
    if (white || black) ++bad;
  }
  return bad;
}

// Every mesh renderer on `root` and below (inactive ones too).
inline std::vector<engine::MeshRenderer*> RenderersUnder(const engine::GameObject& root) {
  std::vector<engine::MeshRenderer*> out;
  root.GetComponentsInChildren(out, true);
  return out;
}

// The contract of a content mesh: valid arrays, outward faces, allowed colours.
inline void ExpectSoundMesh(const engine::Mesh& m, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_FALSE(m.Empty());
  EXPECT_NO_THROW(m.Validate());
  EXPECT_EQ(InsideOutTriangles(m), 0);
  EXPECT_EQ(PureBlackOrWhiteVertices(m), 0);
}

}  // namespace content_test
