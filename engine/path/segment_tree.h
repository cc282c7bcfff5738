// A static bounding-volume tree over the segments of a polyline, for nearest-point queries:
// the segment nearest to a point is found by visiting boxes nearest first and skipping every
// box farther than the best segment so far, so a query touches a few dozen segments of a
// path of many thousands instead of all of them.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class SegmentTree {
 public:
  struct Nearest {
    int segment = -1;  // segment i runs from point i to point i + 1; -1 with fewer than 2 points
    float t = 0;       // 0..1 along that segment
    float distanceSq = 0;
  };

  // Segments between consecutive points. The points are copied.
  void Build(const std::vector<glm::vec3>& points);
  // The nearest segment; ties go to the lower segment index.
  Nearest FindNearest(const glm::vec3& point) const;
  std::size_t NodeCount() const { return nodes_.size(); }

 private:
  struct Node {
    glm::vec3 min;
    int32_t first;  // leaf: first entry of order_; inner: index of the left child (right = left + 1)
    glm::vec3 max;
    int32_t count;  // leaf: number of segments; inner: 0
  };
  void BuildNode(int index, int begin, int end);

  std::vector<glm::vec3> points_;
  std::vector<int32_t> order_;  // segment indices, grouped by leaf
  std::vector<glm::vec3> centres_;
  std::vector<Node> nodes_;
};

}  // namespace engine
