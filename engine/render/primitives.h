// Procedural meshes for content to model with: every primitive is centred on the origin,
// Y up, with outward normals, UVs in [0, 1] and white vertex colours (tint them with
// Mesh::SetColor or when merging with MeshCombiner). Segment counts are clamped to small
// sane minimums; sizes must be positive (EngineError otherwise).
#pragma once

#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine {

class Primitives {
 public:
  // Flat-shaded box with 4 vertices per face.
  static Mesh Box(const glm::vec3& size = glm::vec3(1));
  // Box whose edges and corners are rounded with `radius` (clamped to half the smallest
  // side); `segments` steps per rounded edge.
  static Mesh RoundedBox(const glm::vec3& size = glm::vec3(1), float radius = 0.1f, int segments = 3);
  static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along Y, with flat caps.
  static Mesh Cylinder(float radius = 0.5f, float height = 1, int segments = 24);
  // Along Y; `height` is the whole length, caps included (at least 2 * radius).
  static Mesh Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 12);
  // Base of `radius` at y = -height/2, apex at +height/2.
  static Mesh Cone(float radius = 0.5f, float height = 1, int segments = 24);
  // In XZ facing +Y; v runs along +Z (a belt scrolls its texture along its length).
  static Mesh Plane(float width = 1, float depth = 1, int segmentsX = 1, int segmentsZ = 1);
  // Round plate in XZ facing +Y; UVs map the unit square onto it (centre at (0.5, 0.5)).
  static Mesh Disc(float radius = 0.5f, int segments = 32);
  // Ring around Y in the XZ plane.
  static Mesh Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int majorSegments = 32,
                    int minorSegments = 12);
};

}  // namespace engine
