/*
 * Maintains a binary tree whose leaves are the inserted boxes and whose inner nodes hold the union
 * of their children's boxes and layer bits. A change links a leaf in or out, then Refit walks to
 * the root, rotating and recomputing on the way; Rebuild discards the inner nodes and makes new
 * ones top down. Nodes live in one vector and refer to each other by index, so a leaf's id
 * survives moves and rebuilds, but a reference may not survive Allocate.
 */
#include "engine/physics/dynamic_tree.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace engine {

int DynamicTree::Allocate() {
  if (freeList_ == kNull) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  const int id = freeList_;
  // Freed slots form a list linked through their parent field, so the link must be read before the
  // slot is reset.
  freeList_ = nodes_[id].parent;
  nodes_[id] = Node();
  return id;
}

void DynamicTree::Free(int id) {
  nodes_[id].parent = freeList_;
  // Height -1 marks the slot as free; Rebuild needs it to tell free slots from leaves, since
  // neither has children.
  nodes_[id].height = -1;
  nodes_[id].child1 = nodes_[id].child2 = kNull;
  freeList_ = id;
}

int DynamicTree::Insert(const Aabb& fat, int userData, uint32_t layerBits) {
  const int leaf = Allocate();
  Node& n = nodes_[leaf];
  n.box = fat;
  n.userData = userData;
  n.layerBits = layerBits;
  n.height = 0;
  // InsertLeaf may grow nodes_, so n must not be used after this call.
  InsertLeaf(leaf);
  ++leafCount_;
  return leaf;
}

void DynamicTree::Remove(int leaf) {
  RemoveLeaf(leaf);
  Free(leaf);
  --leafCount_;
}

void DynamicTree::Move(int leaf, const Aabb& fat) {
  RemoveLeaf(leaf);
  nodes_[leaf].box = fat;
  InsertLeaf(leaf);
}

void DynamicTree::SetLayerBits(int leaf, uint32_t layerBits) {
  nodes_[leaf].layerBits = layerBits;
  // A leaf at the root has no parent, and Refit then does nothing.
  Refit(nodes_[leaf].parent);
}

void DynamicTree::Refit(int index) {
  while (index != kNull) {
    // Balance may put another node at the top of this subtree, so the walk goes on from the index
    // it returns. Going bottom up means the children read here are already current.
    index = Balance(index);
    Node& n = nodes_[index];
    const Node& c1 = nodes_[n.child1];
    const Node& c2 = nodes_[n.child2];
    n.height = 1 + std::max(c1.height, c2.height);
    n.box = Union(c1.box, c2.box);
    n.layerBits = c1.layerBits | c2.layerBits;
    index = n.parent;
  }
}

void DynamicTree::InsertLeaf(int leaf) {
  ++insertsSinceRebuild_;
  if (root_ == kNull) {
    root_ = leaf;
    nodes_[leaf].parent = kNull;
    return;
  }
  // Find the best sibling by the surface-area heuristic, descending greedily.
  const Aabb box = nodes_[leaf].box;
  int index = root_;
  while (!nodes_[index].IsLeaf()) {
    const Node& n = nodes_[index];
    const float area = n.box.HalfArea();
    const float combined = Union(n.box, box).HalfArea();
    // Stopping here costs a new parent of area combined. Going deeper still enlarges this node,
    // and that growth is passed to both children as inheritance.
    const float cost = 2 * combined;
    const float inheritance = 2 * (combined - area);
    auto childCost = [&](int c) {
      const Node& child = nodes_[c];
      const float merged = Union(box, child.box).HalfArea();
      return child.IsLeaf() ? merged + inheritance : merged - child.box.HalfArea() + inheritance;
    };
    const float cost1 = childCost(n.child1);
    const float cost2 = childCost(n.child2);
    // If n has half area 10 and would grow to 12, cost is 24 and inheritance 4; a leaf child
    // merging to 9 costs 13, so the descent goes on.
    if (cost < cost1 && cost < cost2) break;
    index = cost1 < cost2 ? n.child1 : n.child2;
  }
  const int sibling = index;
  const int oldParent = nodes_[sibling].parent;
  // Allocate may move the vector, so box was copied and references to nodes are taken afterwards.
  const int newParent = Allocate();
  {
    Node& p = nodes_[newParent];
    p.parent = oldParent;
    p.box = Union(box, nodes_[sibling].box);
    p.height = nodes_[sibling].height + 1;
    p.child1 = sibling;
    p.child2 = leaf;
    p.layerBits = nodes_[sibling].layerBits | nodes_[leaf].layerBits;
  }
  if (oldParent != kNull) {
    Node& op = nodes_[oldParent];
    (op.child1 == sibling ? op.child1 : op.child2) = newParent;
  } else {
    root_ = newParent;
  }
  nodes_[sibling].parent = newParent;
  nodes_[leaf].parent = newParent;
  Refit(newParent);
}

void DynamicTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = kNull;
    return;
  }
  const int parent = nodes_[leaf].parent;
  const int grandParent = nodes_[parent].parent;
  // An inner node needs two children, so the parent is dropped and the sibling takes its place.
  const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
  if (grandParent != kNull) {
    Node& g = nodes_[grandParent];
    (g.child1 == parent ? g.child1 : g.child2) = sibling;
    nodes_[sibling].parent = grandParent;
    Free(parent);
    Refit(grandParent);
  } else {
    root_ = sibling;
    nodes_[sibling].parent = kNull;
    Free(parent);
  }
  // The slot stays allocated: Remove frees it, while Move links it in again.
  nodes_[leaf].parent = kNull;
}

// Rotates a subtree whose children's heights differ by more than one; returns the index of
// the subtree's new root.
int DynamicTree::Balance(int iA) {
  Node& A = nodes_[iA];
  if (A.IsLeaf() || A.height < 2) return iA;
  const int iB = A.child1, iC = A.child2;
  // Say B has height 0 and C height 2, with children of heights 1 and 0. C goes up and keeps the
  // taller child, A takes the shorter one, and the subtree's height falls from 3 to 2.
  const int balance = nodes_[iC].height - nodes_[iB].height;
  auto rotate = [&](int iUp, int iSide, bool upIsChild2) {
    // iUp (a child of A) becomes the subtree root; A takes one of iUp's children.
    Node& up = nodes_[iUp];
    const int iF = up.child1, iG = up.child2;
    up.child1 = iA;
    up.parent = A.parent;
    A.parent = iUp;
    if (up.parent != kNull) {
      Node& p = nodes_[up.parent];
      (p.child1 == iA ? p.child1 : p.child2) = iUp;
    } else {
      root_ = iUp;
    }
    Node& F = nodes_[iF];
    Node& G = nodes_[iG];
    const Node& side = nodes_[iSide];
    auto keep = [&](int iKeep, int iGive) {
      up.child2 = iKeep;
      if (upIsChild2) A.child2 = iGive;
      else A.child1 = iGive;
      nodes_[iGive].parent = iA;
      // A is recomputed before up, because up's box, bits and height include A's.
      A.box = Union(side.box, nodes_[iGive].box);
      A.layerBits = side.layerBits | nodes_[iGive].layerBits;
      A.height = 1 + std::max(side.height, nodes_[iGive].height);
      up.box = Union(A.box, nodes_[iKeep].box);
      up.layerBits = A.layerBits | nodes_[iKeep].layerBits;
      up.height = 1 + std::max(A.height, nodes_[iKeep].height);
    };
    if (F.height > G.height) keep(iF, iG);
    else keep(iG, iF);
    return iUp;
  };
  if (balance > 1) return rotate(iC, iB, true);    // C up; A keeps B
  if (balance < -1) return rotate(iB, iC, false);  // B up; A keeps C
  return iA;
}

void DynamicTree::Rebuild() {
  insertsSinceRebuild_ = 0;
  if (leafCount_ < 3) return;
  std::vector<int> leaves;
  leaves.reserve(leafCount_);
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    if (nodes_[i].height < 0) continue;  // free
    if (nodes_[i].IsLeaf()) leaves.push_back(i);
    else Free(i);
  }
  // A tree of n leaves has n - 1 inner nodes, the number just freed, so the build can reuse those
  // slots.
  root_ = BuildRange(leaves.data(), static_cast<int>(leaves.size()), kNull);
}

// Builds a subtree over `leaves[0..count)` and returns its root.
int DynamicTree::BuildRange(int* leaves, int count, int parent) {
  if (count == 1) {
    nodes_[leaves[0]].parent = parent;
    return leaves[0];
  }
  Aabb centers;
  for (int i = 0; i < count; ++i) centers.Grow(nodes_[leaves[i]].box.Center());
  const glm::vec3 extent = centers.max - centers.min;
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  // When the centres coincide no bin can separate them, and this plain halving stands.
  int split = count / 2;
  if (extent[axis] > 0) {
    // Binned surface-area heuristic along the widest axis of the centres.
    constexpr int kBins = 12;
    Aabb bins[kBins];
    int binCount[kBins] = {};
    const float scale = kBins / extent[axis];
    auto binOf = [&](int leaf) {
      // With extent 6 the scale is 2, so a centre 1.3 above the minimum lands in bin 2. The
      // largest centre computes to 12 and is clamped to bin 11.
      const int b = static_cast<int>((nodes_[leaf].box.Center()[axis] - centers.min[axis]) * scale);
      return b < 0 ? 0 : (b >= kBins ? kBins - 1 : b);
    };
    for (int i = 0; i < count; ++i) {
      const int b = binOf(leaves[i]);
      bins[b].Grow(nodes_[leaves[i]].box);
      ++binCount[b];
    }
    float rightArea[kBins];
    int rightCount[kBins];
    Aabb acc;
    int n = 0;
    // rightArea[b] and rightCount[b] cover bins b to 11, so the forward sweep below can price a
    // cut without rescanning the bins.
    for (int b = kBins - 1; b > 0; --b) {
      acc.Grow(bins[b]);
      n += binCount[b];
      rightArea[b] = acc.IsEmpty() ? 0 : acc.HalfArea();
      rightCount[b] = n;
    }
    float bestCost = std::numeric_limits<float>::max();
    int bestBin = -1;
    acc = Aabb();
    n = 0;
    for (int b = 0; b < kBins - 1; ++b) {
      acc.Grow(bins[b]);
      n += binCount[b];
      if (n == 0 || rightCount[b + 1] == 0) continue;
      // A side costs its half area times its leaf count: 3 leaves in area 4 against 2 leaves in
      // area 6 make 12 + 12 = 24.
      const float cost = acc.HalfArea() * n + rightArea[b + 1] * rightCount[b + 1];
      if (cost < bestCost) bestCost = cost, bestBin = b;
    }
    if (bestBin >= 0) {
      int* mid = std::partition(leaves, leaves + count, [&](int leaf) { return binOf(leaf) <= bestBin; });
      split = static_cast<int>(mid - leaves);
    }
  }
  // Both ranges must be non-empty or the recursion would not end; count is at least 2 here, so
  // halving around the median centre ensures it.
  if (split <= 0 || split >= count) {
    split = count / 2;
    std::nth_element(leaves, leaves + split, leaves + count, [&](int a, int b) {
      return nodes_[a].box.Center()[axis] < nodes_[b].box.Center()[axis];
    });
  }
  const int id = Allocate();
  nodes_[id].parent = parent;
  const int c1 = BuildRange(leaves, split, id);
  const int c2 = BuildRange(leaves + split, count - split, id);
  // The reference is taken after both recursive calls, since their allocations may move the
  // vector.
  Node& n = nodes_[id];
  n.child1 = c1;
  n.child2 = c2;
  n.box = Union(nodes_[c1].box, nodes_[c2].box);
  n.layerBits = nodes_[c1].layerBits | nodes_[c2].layerBits;
  n.height = 1 + std::max(nodes_[c1].height, nodes_[c2].height);
  return id;
}

bool DynamicTree::ValidateNode(int id, int parent, int& leaves) const {
  const Node& n = nodes_[id];
  if (n.parent != parent) return false;
  if (n.IsLeaf()) {
    ++leaves;
    return n.height == 0;
  }
  const Node& c1 = nodes_[n.child1];
  const Node& c2 = nodes_[n.child2];
  if (n.height != 1 + std::max(c1.height, c2.height)) return false;
  // A box may be larger than the union of its children, whereas height and layer bits must match
  // exactly.
  if (!n.box.Contains(c1.box) || !n.box.Contains(c2.box)) return false;
  if (n.layerBits != (c1.layerBits | c2.layerBits)) return false;
  return ValidateNode(n.child1, id, leaves) && ValidateNode(n.child2, id, leaves);
}

bool DynamicTree::Validate() const {
  if (root_ == kNull) return leafCount_ == 0;
  int leaves = 0;
  // Comparing counts catches leaves that have dropped out of the tree, which the walk from the
  // root cannot see.
  return ValidateNode(root_, kNull, leaves) && leaves == leafCount_;
}

}  // namespace engine
