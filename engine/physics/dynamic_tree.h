// Broad phase: a bounding-volume tree over fattened boxes that follows moving colliders
// (a leaf is re-inserted only when its object leaves its fat box) and keeps itself balanced
// by rotations. Every node also carries the union of its leaves' layer bits, so a query with
// a layer mask skips whole subtrees. Ray and box queries visit leaves through a callback.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/aabb.h"

namespace engine {

class DynamicTree {
 public:
  static constexpr int kNull = -1;

  // Returns the leaf id. `fat` is stored as given (the caller fattens).
  int Insert(const Aabb& fat, int userData, uint32_t layerBits);
  void Remove(int leaf);
  // Replaces the leaf's box (re-inserting it).
  void Move(int leaf, const Aabb& fat);
  void SetLayerBits(int leaf, uint32_t layerBits);

  const Aabb& FatBounds(int leaf) const { return nodes_[leaf].box; }
  int UserData(int leaf) const { return nodes_[leaf].userData; }
  int Height() const { return root_ == kNull ? 0 : nodes_[root_].height; }
  int LeafCount() const { return leafCount_; }

  // Calls visit(userData) for each leaf whose fat box overlaps `box` and whose layer is in
  // `mask`. visit returns false to stop.
  template <class Visit>
  void Query(const Aabb& box, uint32_t mask, Visit&& visit) const {
    if (root_ == kNull) return;
    int stack[128];
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
      const Node& n = nodes_[stack[--top]];
      if (!(n.layerBits & mask) || !n.box.Overlaps(box)) continue;
      if (n.IsLeaf()) {
        if (!visit(n.userData)) return;
      } else if (top + 2 <= 128) {
        stack[top++] = n.child1;
        stack[top++] = n.child2;
      } else {
        QueryDeep(n.child1, box, mask, visit);
        QueryDeep(n.child2, box, mask, visit);
      }
    }
  }

  // Ray origin + t * dir for t in [0, maxT]. Calls visit(userData, maxT&) for leaves whose fat
  // box the ray enters before the current maxT, nearer subtrees first; visit may shrink maxT
  // (closest-hit search) and returns false to stop.
  template <class Visit>
  void Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxT, uint32_t mask, Visit&& visit) const {
    if (root_ == kNull) return;
    const glm::vec3 inv = Aabb::SafeInverse(dir);
    struct Entry {
      int node;
      float t;
    };
    Entry stack[128];
    int top = 0;
    {
      const Node& r = nodes_[root_];
      if (!(r.layerBits & mask)) return;
      const float t = r.box.RayEntry(origin, inv, maxT);
      if (t < 0) return;
      stack[top++] = {root_, t};
    }
    while (top > 0) {
      const Entry e = stack[--top];
      if (e.t > maxT) continue;
      const Node& n = nodes_[e.node];
      if (n.IsLeaf()) {
        if (!visit(n.userData, maxT)) return;
        continue;
      }
      const Node& c1 = nodes_[n.child1];
      const Node& c2 = nodes_[n.child2];
      const float t1 = (c1.layerBits & mask) ? c1.box.RayEntry(origin, inv, maxT) : -1;
      const float t2 = (c2.layerBits & mask) ? c2.box.RayEntry(origin, inv, maxT) : -1;
      if (top + 2 > 128) {
        // Only a degenerate tree gets this deep; finish the subtree by recursion.
        if (t1 >= 0) RaycastDeep(n.child1, origin, inv, maxT, mask, visit);
        if (t2 >= 0) RaycastDeep(n.child2, origin, inv, maxT, mask, visit);
        continue;
      }
      // Push the farther child first so the nearer one is visited first (selects rather
      // than branches: the comparison is unpredictable).
      const bool hit1 = t1 >= 0, hit2 = t2 >= 0;
      if (hit1 && hit2) {
        const bool swap = t2 < t1;
        stack[top++] = {swap ? n.child1 : n.child2, swap ? t1 : t2};
        stack[top++] = {swap ? n.child2 : n.child1, swap ? t2 : t1};
      } else if (hit1 || hit2) {
        stack[top++] = {hit1 ? n.child1 : n.child2, hit1 ? t1 : t2};
      }
    }
  }

  // Rebuilds the whole tree top-down by the surface-area heuristic (same leaf ids). Insertion
  // one by one gives a valid but looser tree; a rebuild after many insertions makes queries
  // visit fewer nodes.
  void Rebuild();
  // Insertions (and moves) since the last rebuild.
  int InsertsSinceRebuild() const { return insertsSinceRebuild_; }

  // Checks parent links, heights, enclosing boxes and layer unions (tests).
  bool Validate() const;

 private:
  struct alignas(64) Node {
    Aabb box;
    int parent = kNull;  // next free node while free
    int child1 = kNull;
    int child2 = kNull;
    int height = 0;  // leaf 0, free -1
    int userData = -1;
    uint32_t layerBits = 0;
    bool IsLeaf() const { return child1 == kNull; }
  };

  template <class Visit>
  bool QueryDeep(int id, const Aabb& box, uint32_t mask, Visit& visit) const {
    const Node& n = nodes_[id];
    if (!(n.layerBits & mask) || !n.box.Overlaps(box)) return true;
    if (n.IsLeaf()) return visit(n.userData);
    return QueryDeep(n.child1, box, mask, visit) && QueryDeep(n.child2, box, mask, visit);
  }
  template <class Visit>
  bool RaycastDeep(int id, const glm::vec3& origin, const glm::vec3& inv, float& maxT, uint32_t mask,
                   Visit& visit) const {
    const Node& n = nodes_[id];
    if (!(n.layerBits & mask) || n.box.RayEntry(origin, inv, maxT) < 0) return true;
    if (n.IsLeaf()) return visit(n.userData, maxT);
    return RaycastDeep(n.child1, origin, inv, maxT, mask, visit) &&
           RaycastDeep(n.child2, origin, inv, maxT, mask, visit);
  }

  int Allocate();
  void Free(int id);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int a);
  void Refit(int from);
  bool ValidateNode(int id, int parent, int& leaves) const;
  int BuildRange(int* leaves, int count, int parent);

  std::vector<Node> nodes_;
  int root_ = kNull;
  int freeList_ = kNull;
  int leafCount_ = 0;
  int insertsSinceRebuild_ = 0;
};

}  // namespace engine
