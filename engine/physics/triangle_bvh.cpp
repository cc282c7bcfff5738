#include "engine/physics/triangle_bvh.h"

#include <algorithm>

namespace engine {

void TriangleBvh::Build(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
  nodes_.clear();
  order_.clear();
  const uint32_t count = static_cast<uint32_t>(indices.size() / 3);
  if (count == 0) return;
  std::vector<Aabb> boxes(count);
  std::vector<glm::vec3> centers(count);
  order_.resize(count);
  for (uint32_t t = 0; t < count; ++t) {
    Aabb b;
    for (int k = 0; k < 3; ++k) b.Grow(vertices[indices[3 * t + k]]);
    boxes[t] = b;
    centers[t] = b.Center();
    order_[t] = t;
  }
  nodes_.reserve(2 * count);
  nodes_.push_back({});
  nodes_[0].first = 0;
  nodes_[0].count = count;
  Split(0, boxes, centers, 0);
  // The reserve covers the deepest possible tree; leaves of up to four triangles use about a
  // third of it, and the tree lives as long as its mesh.
  nodes_.shrink_to_fit();
}

void TriangleBvh::Split(uint32_t index, const std::vector<Aabb>& boxes, const std::vector<glm::vec3>& centers,
                        int depth) {
  Node& node = nodes_[index];
  Aabb box, centerBox;
  for (uint32_t i = 0; i < node.count; ++i) {
    box.Grow(boxes[order_[node.first + i]]);
    centerBox.Grow(centers[order_[node.first + i]]);
  }
  node.box = box;
  // Depth 30 keeps the query stacks (64 entries) from overflowing: each level pushes 2.
  if (node.count <= 4 || depth >= 30) return;
  const glm::vec3 extent = centerBox.max - centerBox.min;
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  if (extent[axis] <= 0) return;  // all centres coincide: keep one leaf
  const uint32_t first = node.first, count = node.count;
  const uint32_t mid = count / 2;
  std::nth_element(order_.begin() + first, order_.begin() + first + mid, order_.begin() + first + count,
                   [&](uint32_t a, uint32_t b) { return centers[a][axis] < centers[b][axis]; });
  const uint32_t left = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[left].first = first;
  nodes_[left].count = mid;
  nodes_[left + 1].first = first + mid;
  nodes_[left + 1].count = count - mid;
  nodes_[index].first = left;
  nodes_[index].count = 0;
  Split(left, boxes, centers, depth + 1);
  Split(left + 1, boxes, centers, depth + 1);
}

}  // namespace engine
