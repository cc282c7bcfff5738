// A static bounding-volume tree over a mesh's triangles in the mesh's local space, built
// once per mesh, so ray and box queries against large meshes visit few triangles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/aabb.h"

namespace engine {

class TriangleBvh {
 public:
  // `indices` holds three vertex indices per triangle (already validated).
  void Build(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices);
  bool Empty() const { return nodes_.empty(); }
  const Aabb& Bounds() const { return nodes_.front().box; }

  // visit(triangleIndex) for triangles whose box overlaps `box`; returns false to stop.
  template <class Visit>
  void Query(const Aabb& box, Visit&& visit) const {
    if (nodes_.empty()) return;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = nodes_[stack[--top]];
      if (!n.box.Overlaps(box)) continue;
      if (n.count > 0) {
        for (uint32_t i = 0; i < n.count; ++i)
          if (!visit(order_[n.first + i])) return;
      } else {
        stack[top++] = n.first;
        stack[top++] = n.first + 1;
      }
    }
  }

  // visit(triangleIndex, maxT&) for triangles whose box the ray origin + t * dir enters
  // before maxT; visit may shrink maxT.
  template <class Visit>
  void Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxT, Visit&& visit) const {
    if (nodes_.empty()) return;
    const glm::vec3 inv = Aabb::SafeInverse(dir);
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = nodes_[stack[--top]];
      if (n.box.RayEntry(origin, inv, maxT) < 0) continue;
      if (n.count > 0) {
        for (uint32_t i = 0; i < n.count; ++i) visit(order_[n.first + i], maxT);
      } else {
        stack[top++] = n.first;
        stack[top++] = n.first + 1;
      }
    }
  }

 private:
  struct Node {
    Aabb box;
    uint32_t first = 0;  // first child (children are adjacent) or first entry of order_
    uint32_t count = 0;  // triangles in a leaf; 0 for an inner node
  };
  void Split(uint32_t node, const std::vector<Aabb>& boxes, const std::vector<glm::vec3>& centers, int depth);

  std::vector<Node> nodes_;
  std::vector<uint32_t> order_;
};

}  // namespace engine
