// The physics of one World: every enabled collider in a broad-phase tree, the ray picks and
// overlap queries against them, the trigger pairs, and the bodies it moves. It is a
// WorldSystem: in each physics step of the frame (after every component's physics tick) it
// re-reads moved transforms, moves dynamic bodies, and then reports trigger entries and
// exits. Game code normally reaches it through the Physics facade.
//
// Poses: before every query and character move the world re-reads the transforms of its
// colliders, so a collider is always found where its transform is now (each physics step and
// each frame's input step re-read them too). A re-read looks at each transform's own change
// stamp (Transform::LastChangeStamp()) and reads the pose again only where it changed since
// the last re-read; a query skips even that while the process-wide Transform::ChangeStamp()
// (bumped by every transform or layer change) stands still. A game that moves colliders
// only at known times may switch the per-query re-read off (SetRefreshPerQuery(false))
// and call RefreshPoses() itself; physics steps and input steps still re-read.
//
// Trigger pairs: a pair is any two colliders on different objects, at least one a trigger,
// whose layers collide (see SetLayersCollide). Entry is reported once when the shapes
// start to overlap (touching counts), exit once when they stop overlapping or when the pair
// ends otherwise (a collider disabled, deactivated, destroyed, or no longer a trigger).
// Exits of a step are delivered before its entries, each list ordered by the order in which
// the colliders were enabled. Each object's active, enabled components get
// OnTriggerEnter(other collider) / OnTriggerExit(other collider); nothing is delivered about
// a collider that has been destroyed. No physics body is needed on either side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_query.h"
#include "engine/physics/dynamic_tree.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/query_triggers.h"

namespace engine {

class GameObject;
class RigidBody;
class Transform;
class World;

class PhysicsWorld : public WorldSystem {
 public:
  PhysicsWorld();
  // The current world's physics (added to the world on first use).
  static PhysicsWorld& Get();
  static PhysicsWorld& Of(World& world);

  int Order() const override { return -100; }
  void OnInput() override;
  void OnPhysicsStep() override;

  // --- settings ---
  const glm::vec3& Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g) { gravity_ = g; }
  // Layer collision table: which layer pairs touch (triggers, movers, bodies). All pairs do
  // by default. Ray picks and overlap queries use their own mask and ignore this table.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;
  // The layers that `layer` collides with.
  LayerMask CollisionMask(int layer) const;

  // --- queries ---
  // Closest hit of the ray within maxDistance (along the normalised direction) among
  // colliders on `mask` layers; ties go to the collider enabled first.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::DefaultPickLayers(), QueryTriggers triggers = QueryTriggers::Hit);
  // Every collider the ray enters, nearest first.
  std::vector<RaycastHit> RaycastAllHits(const Ray& ray, float maxDistance = kInfinity,
                                         LayerMask mask = LayerMask::DefaultPickLayers(),
                                         QueryTriggers triggers = QueryTriggers::Hit);
  // Colliders overlapping (or touching) the shape, in the order they were enabled.
  std::vector<Collider*> SphereOverlaps(const glm::vec3& center, float radius,
                                        LayerMask mask = LayerMask::Everything(),
                                        QueryTriggers triggers = QueryTriggers::Hit);
  std::vector<Collider*> BoxOverlaps(const glm::vec3& center, const glm::vec3& halfExtents,
                                     const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                     LayerMask mask = LayerMask::Everything(),
                                     QueryTriggers triggers = QueryTriggers::Hit);
  // The same for any convex shape.
  std::vector<Collider*> Overlap(const ConvexShape& shape, LayerMask mask, QueryTriggers triggers);
  // Re-reads the transforms of all colliders now.
  void RefreshPoses();
  bool RefreshesPerQuery() const { return refreshPerQuery_; }
  void SetRefreshPerQuery(bool refresh) { refreshPerQuery_ = refresh; }
  // What every query does first: re-read poses unless switched off or nothing changed.
  void RefreshForQuery();

  // Solid (non-trigger) colliders on `mask` layers touching `shape` or at most `maxGap` from
  // it, with the contact that pushes `shape` out; `skip` leaves colliders out. Used by the
  // character mover and bodies.
  struct SolidContact {
    Collider* collider = nullptr;
    ContactQuery::Contact contact;
  };
  void SolidContacts(const ConvexShape& shape, LayerMask mask, float maxGap,
                     const std::function<bool(const Collider&)>& skip, std::vector<SolidContact>& out);

  // --- state, for tests and tools ---
  std::size_t ColliderCount() const { return colliderCount_; }
  std::size_t CandidatePairCount() const { return pairs_.size(); }
  std::size_t TouchingPairCount() const;
  const DynamicTree& Tree() const { return tree_; }
  // Fattening of broad-phase boxes in world units: a collider that moves less than this is
  // not re-inserted.
  static constexpr float kFatMargin = 0.1f;
  static constexpr float kInfinity = 3.0e38f;

  // --- registration (called by colliders and bodies) ---
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void ShapeChanged(Collider& collider);
  void FlagsChanged(Collider& collider);
  void Register(RigidBody& body);
  void Unregister(RigidBody& body);
  // Body of a registered collider as last looked up (null: static).
  RigidBody* BodyOf(const Collider& collider) const;

 private:
  // The first cache line holds what the pose re-read and the pair pass read of every proxy
  // (a step over a large scene is bound by fetching these); the second what only a change
  // or a shape test needs.
  struct alignas(64) Proxy {
    Collider* collider = nullptr;  // null: free slot
    Transform* transform = nullptr;
    Aabb fat;  // the tree leaf's box
    // Pose or shape changed since the last trigger pass when > stepCount_.
    uint64_t movedStep = 0;
    uint32_t serial = 0;  // unique per registration; 0 when free
    int layer = 0;
    bool trigger = false;  // the collider's flag, kept up to date by FlagsChanged
    bool shapeDirty = true;
    bool stale = false;        // the transform changed since the last re-read: read it again
    bool searchPairs = false;  // queued to look for new trigger pairs at the next pass
    bool hooks = true;         // owner->HasTriggerHooks() when GameObject::TriggerHookStamp() was hooksStamp

    const GameObject* owner = nullptr;
    const ConvexShape* convex = nullptr;  // the collider's world shape, or null for a mesh
    RigidBody* body = nullptr;
    Aabb bounds;
    int leaf = -1;
    int nextFree = -1;
    uint64_t hooksStamp = 0;  // 0: hooks not read yet
  };
  static_assert(offsetof(Proxy, owner) <= 64, "the fields every pass reads share one cache line");
  static_assert(sizeof(Proxy) == 128, "a proxy spans two cache lines");
  struct Pair {
    int slotA, slotB;
    uint32_t serialA, serialB;  // serialA < serialB
    Handle<Collider> a, b;
    bool touching = false;
    bool fresh = true;
  };
  // A reaction to deliver, 20 bytes: a step over a large scene writes and reads one per
  // changed pair. `hints` indexes its fetch hints (ReactionHints), or is kNoHints when, as the
  // pass found them, neither object has a component that reacts to triggers: the delivery
  // passes it over unless such a component has joined some object since
  // (GameObject::TriggerHookStamp() moved on from passHookStamp_). A side whose collider has
  // left its slot counts as reacting (its object is not looked at).
  static constexpr uint32_t kNoHints = 0xFFFFFFFFu;
  struct Reaction {
    Handle<Collider> a, b;
    uint32_t hints = kNoHints;
  };
  // Only prefetch hints, never dereferenced: by the time a reaction is delivered its
  // colliders may be gone. Both colliders, both objects and their component lists.
  struct ReactionHints {
    const void* p[6];
  };

  static uint64_t Key(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }
  static uint64_t KeyOf(const Pair& p) { return Key(p.serialA, p.serialB); }
  // Re-reads a stale proxy's pose and layer; when either differs from what was last read,
  // brings the world shape, bounds and broad phase up to date.
  void ReadPose(Proxy& p);
  // Rebuilds the broad phase once insertions since the last rebuild outnumber its leaves
  // (amortised O(log n) per insertion); at frame and step boundaries, never inside a query.
  void MaintainTree();
  void QueueSearch(int slot);
  // Adds the candidate pairs of `slot` that are not yet pairs to found_ (unsorted; a pair
  // both of whose colliders searched appears twice).
  void FindPairs(int slot);
  // One pair's part of the trigger pass: false when the pair ends (its exit, if it touched,
  // is queued).
  bool UpdatePair(Pair& pair);
  // Tests the shapes of a pair whose proxies moved (or that is new); queues the change.
  void TestPair(Pair& pair);
  void Report(std::vector<Reaction>& list, const Pair& pair);
  // Whether the proxy's object may react to triggers (re-read once the stamp has moved on).
  bool Hooks(Proxy& p);
  void PrefetchShapes(const Pair& pair) const;
  bool ShapesOverlap(const Collider& a, const Collider& b);
  void StepBodies();
  void StepTriggers();
  void DeliverAll(const std::vector<Reaction>& reactions, const std::vector<ReactionHints>& hints, bool enter);
  void Deliver(const Reaction& reaction, bool enter);
  void RefreshBodies();
  static bool TriggerFilter(const Collider& c, QueryTriggers triggers) {
    return triggers == QueryTriggers::Hit || !c.IsTrigger();
  }

  glm::vec3 gravity_{0, -9.81f, 0};
  bool refreshPerQuery_ = true;
  // Change stamp of the last full re-read, and whether something of ours changed since.
  uint64_t syncedStamp_ = 0;
  bool changedSinceSync_ = true;
  uint32_t collisionMasks_[32];

  DynamicTree tree_;
  std::vector<Proxy> proxies_;
  std::vector<glm::mat4> poses_;  // per slot: the pose last read
  uint64_t stepCount_ = 0;        // trigger passes so far
  uint64_t passHookStamp_ = 0;    // GameObject::TriggerHookStamp() during the last trigger pass
  int freeSlot_ = -1;
  std::size_t colliderCount_ = 0;
  uint32_t nextSerial_ = 1;
  std::vector<int> searchQueue_;
  // Every candidate pair, sorted by key: the pass walks them in the order deliveries are
  // made, so no report list needs sorting, and the proxies are visited in slot order.
  std::vector<Pair> pairs_;
  std::vector<Pair> found_, merged_;  // this pass's new pairs; the merge's output
  std::vector<Reaction> enters_, exits_;
  std::vector<ReactionHints> hints_;  // of both lists
  std::vector<RigidBody*> bodies_;
  std::vector<ConvexShape> scratchA_, scratchB_;
  std::vector<Handle<Component>> deliverScratch_;
};

}  // namespace engine
