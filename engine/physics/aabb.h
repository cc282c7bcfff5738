// Axis-aligned box in world space: the bounds the broad phase sorts colliders by.
#pragma once

#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Aabb {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{-std::numeric_limits<float>::max()};

  static Aabb FromCenterExtents(const glm::vec3& center, const glm::vec3& extents) {
    return {center - extents, center + extents};
  }
  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }
  void Grow(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Grow(const Aabb& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
  }
  Aabb Expanded(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
  bool Contains(const Aabb& b) const {
    return min.x <= b.min.x && min.y <= b.min.y && min.z <= b.min.z && max.x >= b.max.x && max.y >= b.max.y &&
           max.z >= b.max.z;
  }
  bool Overlaps(const Aabb& b) const {
    return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y && min.z <= b.max.z &&
           max.z >= b.min.z;
  }
  // Half the surface area (the tree's cost measure; the factor 2 does not change choices).
  float HalfArea() const {
    const glm::vec3 d = max - min;
    return d.x * d.y + d.y * d.z + d.z * d.x;
  }
  // Entry distance of the ray origin + t * dir over [0, tMax], or a negative value when the
  // ray misses. `invDir` is 1 / dir per axis (infinite for a zero component).
  float RayEntry(const glm::vec3& origin, const glm::vec3& invDir, float tMax) const {
    float t0 = 0, t1 = tMax;
    for (int i = 0; i < 3; ++i) {
      float a = (min[i] - origin[i]) * invDir[i];
      float b = (max[i] - origin[i]) * invDir[i];
      // 0 * inf gives NaN when the origin lies on a slab face of a parallel ray: treat as inside.
      if (a != a) a = -std::numeric_limits<float>::infinity();
      if (b != b) b = std::numeric_limits<float>::infinity();
      if (a > b) std::swap(a, b);
      t0 = a > t0 ? a : t0;
      t1 = b < t1 ? b : t1;
      if (t0 > t1) return -1;
    }
    return t0;
  }
};

inline Aabb Union(const Aabb& a, const Aabb& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace engine
