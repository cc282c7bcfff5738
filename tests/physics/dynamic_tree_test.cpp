/*
 * Compares a bounding-box tree with a plain scan over the same boxes while leaves are added, moved
 * and removed. Parallel arrays record what the tree should hold, and every change is made to both
 * sides before querying. The tree's structure is validated in each round ahead of the box and ray
 * queries. A smaller test checks that changing a leaf's layer bits affects later queries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include <glm/geometric.hpp>

#include "engine/physics/dynamic_tree.h"

using namespace engine;

namespace {
Aabb RandomBox(std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-50, 50), size(0.1f, 3);
  const glm::vec3 c(pos(rng), pos(rng), pos(rng));
  const glm::vec3 e(size(rng), size(rng), size(rng));
  return Aabb::FromCenterExtents(c, e);
}
}  // namespace

// Queries agree with a brute-force scan through inserts, moves and removals.
TEST(DynamicTreeTest, QueriesMatchBruteForceThroughChurn) {
  std::mt19937 rng(7);
  DynamicTree tree;
  // A leaf of -1 marks a slot that is not in the tree.
  std::vector<int> leaves(400, -1);
  std::vector<Aabb> boxes(400);
  std::vector<uint32_t> layers(400);
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 400; ++i) {
      // Slots take turns by round. Slot 2 is inserted in round 0, removed in round 1 and inserted
      // again in round 2, because an empty slot is filled whatever its action.
      const int action = (round + i) % 3;
      if (leaves[i] < 0) {
        boxes[i] = RandomBox(rng);
        layers[i] = 1u << (i % 4);
        // The slot index is stored with the leaf and comes back in the callbacks, which lets the
        // results be compared with the scan.
        leaves[i] = tree.Insert(boxes[i], i, layers[i]);
      } else if (action == 0) {
        tree.Remove(leaves[i]);
        leaves[i] = -1;
      } else if (action == 1) {
        boxes[i] = RandomBox(rng);
        tree.Move(leaves[i], boxes[i]);
      }
    }
    if (round == 3) tree.Rebuild();  // queries must agree before and after a rebuild
    ASSERT_TRUE(tree.Validate());
    for (int q = 0; q < 20; ++q) {
      const Aabb query = RandomBox(rng).Expanded(5);
      // The mask 0x5 has bits 0 and 2 set, so it admits only slots where i % 4 is 0 or 2.
      const uint32_t mask = q % 2 ? 0xffffffffu : 0x5u;
      std::set<int> expected, got;
      for (int i = 0; i < 400; ++i)
        if (leaves[i] >= 0 && (layers[i] & mask) && boxes[i].Overlaps(query)) expected.insert(i);
      tree.Query(query, mask, [&](int id) {
        got.insert(id);
        // Returning true keeps the search going; stopping early would leave hits out of the set.
        return true;
      });
      EXPECT_EQ(got, expected);
    }
    // Rays: every leaf box the ray enters within its length is visited.
    for (int q = 0; q < 20; ++q) {
      const glm::vec3 o = RandomBox(rng).Center();
      glm::vec3 d = RandomBox(rng).Center() - o;
      d = glm::normalize(d);
      std::set<int> expected, got;
      const glm::vec3 inv = Aabb::SafeInverse(d);
      for (int i = 0; i < 400; ++i)
        if (leaves[i] >= 0 && boxes[i].RayEntry(o, inv, 60) >= 0) expected.insert(i);
      // The callback leaves its float argument alone, so the ray keeps its full length of 60 and
      // no farther leaf is cut off.
      tree.Raycast(o, d, 60, 0xffffffffu, [&](int id, float&) {
        got.insert(id);
        return true;
      });
      EXPECT_EQ(got, expected);
    }
  }
  // A balanced tree: height stays logarithmic-ish for this many leaves.
  EXPECT_LT(tree.Height(), 24);
}

TEST(DynamicTreeTest, LayerBitsFollowChanges) {
  DynamicTree tree;
  const int a = tree.Insert(Aabb::FromCenterExtents(glm::vec3(0), glm::vec3(1)), 0, 1u << 3);
  tree.Insert(Aabb::FromCenterExtents(glm::vec3(5), glm::vec3(1)), 1, 1u << 4);
  int hits = 0;
  // The query box covers both leaves, so the layer mask alone reduces the count to one.
  tree.Query(Aabb::FromCenterExtents(glm::vec3(0), glm::vec3(10)), 1u << 3, [&](int) { return ++hits, true; });
  EXPECT_EQ(hits, 1);
  // Changes the leaf in place, without inserting it again, so the next query on bit 3 must find
  // nothing.
  tree.SetLayerBits(a, 1u << 7);
  EXPECT_TRUE(tree.Validate());
  hits = 0;
  tree.Query(Aabb::FromCenterExtents(glm::vec3(0), glm::vec3(10)), 1u << 3, [&](int) { return ++hits, true; });
  EXPECT_EQ(hits, 0);
}
