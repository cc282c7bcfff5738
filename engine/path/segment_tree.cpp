/*
 * Builds a binary tree of boxes over a polyline's segments and searches it for the segment nearest
 * to a point. Build() copies the points and lets BuildNode() reorder order_ so that each leaf owns
 * one contiguous range of segment indices. FindNearest() walks the nodes with a small stack and
 * only reads, so the tree holds until the next Build(). Distances stay squared throughout, which
 * keeps their order without square roots.
 */
#include "engine/path/segment_tree.h"

#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr int kLeafSize = 4;

// On each axis at most one of the two differences is positive, and inside the box none is. For a
// box from 0 to 2 and p at 5 the axis adds 3 squared, 9.
float BoxDistanceSq(const glm::vec3& p, const glm::vec3& min, const glm::vec3& max) {
  const glm::vec3 d = glm::max(glm::max(min - p, p - max), glm::vec3(0));
  return glm::dot(d, d);
}

}  // namespace

void SegmentTree::Build(const std::vector<glm::vec3>& points) {
  points_ = points;
  nodes_.clear();
  order_.clear();
  centres_.clear();
  if (points_.size() < 2) return;
  const int segments = static_cast<int>(points_.size()) - 1;
  order_.resize(segments);
  centres_.resize(segments);
  for (int i = 0; i < segments; ++i) {
    order_[i] = i;
    centres_[i] = (points_[i] + points_[i + 1]) * 0.5f;
  }
  nodes_.reserve(2 * static_cast<std::size_t>(segments));
  nodes_.push_back({});
  BuildNode(0, 0, segments);
  centres_.clear();
  centres_.shrink_to_fit();
}

// Fills node `index` for order_[begin, end) and builds its children after it.
void SegmentTree::BuildNode(int index, int begin, int end) {
  glm::vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
  glm::vec3 cmin = min, cmax = max;
  for (int i = begin; i < end; ++i) {
    const int s = order_[i];
    min = glm::min(min, glm::min(points_[s], points_[s + 1]));
    max = glm::max(max, glm::max(points_[s], points_[s + 1]));
    cmin = glm::min(cmin, centres_[s]);
    cmax = glm::max(cmax, centres_[s]);
  }
  nodes_[index].min = min;
  nodes_[index].max = max;
  if (end - begin <= kLeafSize) {
    nodes_[index].first = begin;
    nodes_[index].count = end - begin;
    return;
  }
  const glm::vec3 extent = cmax - cmin;
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  const int mid = begin + (end - begin) / 2;
  // Splitting by count, not by position, halves the range even when centres coincide, so depth
  // stays near log2 of the segment count and the fixed stack in FindNearest() suffices. Ten
  // segments split 5 and 5, then 2 and 3.
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                   [&](int32_t a, int32_t b) { return centres_[a][axis] < centres_[b][axis]; });
  // Both children are added before either is built; otherwise the left subtree's nodes would land
  // between them and right = left + 1 would fail.
  const int left = static_cast<int>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[index].first = left;
  nodes_[index].count = 0;
  BuildNode(left, begin, mid);
  BuildNode(left + 1, mid, end);
}

SegmentTree::Nearest SegmentTree::FindNearest(const glm::vec3& p) const {
  Nearest best;
  if (nodes_.empty()) return best;
  best.distanceSq = std::numeric_limits<float>::infinity();
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[stack[--top]];
    // A box at exactly the best distance is still opened, since it may hold a lower segment index
    // that wins the tie.
    if (BoxDistanceSq(p, node.min, node.max) > best.distanceSq) continue;
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i) {
        const int s = order_[i];
        const glm::vec3 a = points_[s];
        const glm::vec3 ab = points_[s + 1] - a;
        const float lenSq = glm::dot(ab, ab);
        // For a segment from 0 to 4 on x and p at x = 1, t is 4 / 16 = 0.25; a zero-length segment
        // counts as its start point.
        const float t = lenSq > 0 ? glm::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 d = a + ab * t - p;
        const float distSq = glm::dot(d, d);
        if (distSq < best.distanceSq || (distSq == best.distanceSq && s < best.segment)) {
          best.distanceSq = distSq;
          best.segment = s;
          best.t = t;
        }
      }
      continue;
    }
    const int l = node.first, r = node.first + 1;
    const float dl = BoxDistanceSq(p, nodes_[l].min, nodes_[l].max);
    const float dr = BoxDistanceSq(p, nodes_[r].min, nodes_[r].max);
    // Nearer child on top of the stack, visited first.
    if (dl <= dr) {
      stack[top++] = r;
      stack[top++] = l;
    } else {
      stack[top++] = l;
      stack[top++] = r;
    }
  }
  return best;
}

}  // namespace engine
