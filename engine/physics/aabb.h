// Axis-aligned box in world space: the bounds the broad phase sorts colliders by.
#pragma once

#include <algorithm>
#include <cmath>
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
  // 1 / dir per axis with zero components replaced by a huge finite value, so that the slab
  // test below never computes 0 * infinity.
  static glm::vec3 SafeInverse(const glm::vec3& dir) {
    glm::vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] != 0 ? 1 / dir[i] : (std::signbit(dir[i]) ? -1e30f : 1e30f);
    return inv;
  }
  // Entry distance of the ray origin + t * dir over [0, tMax], or a negative value when the
  // ray misses. `invDir` comes from SafeInverse(dir).
  float RayEntry(const glm::vec3& origin, const glm::vec3& invDir, float tMax) const {
    const glm::vec3 a = (min - origin) * invDir;
    const glm::vec3 b = (max - origin) * invDir;
    const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    const float t0 = std::max(std::max(lo.x, lo.y), std::max(lo.z, 0.0f));
    const float t1 = std::min(std::min(hi.x, hi.y), std::min(hi.z, tMax));
    return t0 <= t1 ? t0 : -1.0f;
  }
};

inline Aabb Union(const Aabb& a, const Aabb& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace engine
