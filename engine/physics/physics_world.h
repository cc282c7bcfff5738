// The physics of one World: every enabled collider in a broad-phase tree, the ray picks and
// overlap queries against them, the trigger pairs, and the bodies it moves. It is a
// WorldSystem: in each physics step of the frame (after every component's physics tick) it
// re-reads moved transforms, moves dynamic bodies, and then reports trigger entries and
// exits. Game code normally reaches it through the Physics facade.
//
// Poses: a collider is always found where its transform is now. The world watches the
// transforms of its colliders (Transform::SetObserver): a pose change (the transform's own,
// an ancestor's, a reparent) or a layer change marks the colliders on that transform, and
// before every query and character move, each physics step and each frame's input step,
// the world re-reads the marked ones only, in slot order; colliders that did not move cost
// nothing. A game that moves colliders only at known times may switch the per-query re-read
// off (SetRefreshPerQuery(false)) and call RefreshPoses() itself; physics steps and input
// steps still re-read.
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
#include "engine/core/transform_observer.h"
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

class PhysicsWorld : public WorldSystem, private TransformObserver {
 public:
  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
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
  // Re-reads the poses (and layers) of the colliders whose transforms changed since the
  // last re-read, and the shapes of those whose shape fields changed.
  void RefreshPoses();
  bool RefreshesPerQuery() const { return refreshPerQuery_; }
  void SetRefreshPerQuery(bool refresh) { refreshPerQuery_ = refresh; }
  // What every query does first: re-read changed poses unless switched off.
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
  // Per collider slot, the one cache line the trigger pass reads of each side of a pair (a
  // step over a large scene is bound by fetching these), kept in a dense array by slot.
  struct alignas(64) Hot {
    Aabb fat;                 // the tree leaf's box
    Aabb bounds;              // the world shape's bounds at the pose last read
    uint64_t hooksStamp = 0;  // 0: hooks not read yet
    uint32_t serial = 0;      // unique per registration; 0 when free
    uint8_t layer = 0;
    bool trigger = false;  // the collider's flag, kept up to date by FlagsChanged
    bool convex = false;   // the world shape is one convex piece, kept in shapes_
    bool hooks = true;     // owner->HasTriggerHooks() when GameObject::TriggerHookStamp() was hooksStamp
  };
  static_assert(sizeof(Hot) == 64, "what the pair pass reads of a collider is one cache line");
  // What only a change, a search, a query or a delivery needs.
  struct Cold {
    Collider* collider = nullptr;  // null: free slot (a back-pointer, not read by the pair pass)
    const ConvexShape* convex = nullptr;  // the collider's world shape, or null for a mesh
    Transform* transform = nullptr;
    const GameObject* owner = nullptr;
    RigidBody* body = nullptr;
    int leaf = -1;
    int nextFree = -1;
    int nextOnTransform = -1;  // the next slot whose collider shares this one's transform
    uint16_t shapeBytes = 0;   // from the collider's bounds through the world shape it writes
    bool layerDirty = false;   // the object's layer was set since the last re-read
    bool searchPairs = false;  // queued to look for new trigger pairs at the next pass
  };
  // A copy of a convex collider's world shape, made when its pose is read, so the narrow
  // phase reads shapes by slot from one array: a sphere's in one cache line, a box's in two.
  struct alignas(64) Shape {
    ConvexShape s;
  };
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

  // TransformObserver: `token` is the first slot of the transform's list of colliders.
  void PoseChanged(int token) override;
  void LayerChanged(int token) override;
  // Queues the slot's pose and shape to be read again at the next re-read.
  void MarkStale(int slot) {
    staleBits_[std::size_t(slot) >> 6] |= uint64_t(1) << (slot & 63);
    anyStale_ = true;
  }
  // The slot changed for the trigger pass (moved, reshaped, flags, registered or left): its
  // pairs are checked and their shapes tested again at the next pass.
  void MarkChanged(int slot) { changedBits_[std::size_t(slot) >> 6] |= uint64_t(1) << (slot & 63); }
  bool Changed(int slot) const { return (changedBits_[std::size_t(slot) >> 6] >> (slot & 63)) & 1u; }
  void Watch(int slot);
  void Unwatch(int slot);

  static uint64_t Key(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }
  static uint64_t KeyOf(const Pair& p) { return Key(p.serialA, p.serialB); }
  // Re-reads a stale slot's pose (and its layer when that was set): brings the world shape,
  // bounds and broad phase up to date.
  void ReadPose(int slot);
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
  bool Hooks(int slot);
  // Whether the pass must look at the pair (it is new or one of its slots changed).
  bool PairChanged(const Pair& q) const { return q.fresh || fullPass_ || Changed(q.slotA) || Changed(q.slotB); }
  void PrefetchPair(const Pair& pair) const;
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
  uint32_t collisionMasks_[32];

  DynamicTree tree_;
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<Shape> shapes_;
  // One bit per slot: its pose is to be read again (drained in slot order, so the broad
  // phase sees the same sequence of updates whatever order the transforms moved in).
  std::vector<uint64_t> staleBits_;
  bool anyStale_ = false;
  std::vector<int> draining_;  // the slots of one re-read
  // One bit per slot: changed since the last trigger pass; cleared by the pass.
  std::vector<uint64_t> changedBits_;
  bool fullPass_ = false;         // the layer table changed: every pair is checked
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
