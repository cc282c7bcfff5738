#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {
// The passes over changed slots, pairs and reports are bound by fetching memory, not by
// their arithmetic: once the scene outgrows the caches each scene object (a transform, a
// collider) costs a memory round trip. So each pass asks for the memory of the entry
// `kAhead` places on while it works on the current one; the fetches overlap, and the cost
// per entry stays near what it is with everything cached (bench/physics_bench.cpp, the
// trigger pairs at 1k against 100k).
constexpr std::size_t kAhead = 12;
// How much of a collider a pose re-read reads and writes when its world shape is not one
// convex piece (a mesh): its base fields and what follows.
constexpr std::size_t kColliderBytes = 256;

// The bytes of a world shape that its kind uses (the rest keeps its defaults).
constexpr std::size_t kPointBytes = offsetof(ConvexShape, p) + sizeof(glm::vec3);
constexpr std::size_t kSegmentBytes = offsetof(ConvexShape, p) + 2 * sizeof(glm::vec3);
constexpr std::size_t kTriangleBytes = offsetof(ConvexShape, p) + 3 * sizeof(glm::vec3);
std::size_t UsedBytes(const ConvexShape& s) {
  switch (s.kind) {
    case ConvexShape::Kind::Point: return kPointBytes;
    case ConvexShape::Kind::Segment: return kSegmentBytes;
    case ConvexShape::Kind::Triangle: return kTriangleBytes;
    case ConvexShape::Kind::Box: break;
  }
  return sizeof(ConvexShape);
}
// Copies what `from`'s kind uses into `to`, whose other fields are left as they are (sizes
// fixed per kind, so each copy is a few moves).
void CopyUsed(ConvexShape& to, const ConvexShape& from) {
  switch (from.kind) {
    case ConvexShape::Kind::Point: std::memcpy(static_cast<void*>(&to), &from, kPointBytes); return;
    case ConvexShape::Kind::Segment: std::memcpy(static_cast<void*>(&to), &from, kSegmentBytes); return;
    case ConvexShape::Kind::Triangle: std::memcpy(static_cast<void*>(&to), &from, kTriangleBytes); return;
    case ConvexShape::Kind::Box: break;
  }
  to = from;
}

// Asks for the cache lines of [p, p + bytes); never faults, so `p` may be stale.
inline void Prefetch(const void* p, std::size_t bytes, bool forWrite = false) {
  if (!p) return;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(63);
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  for (std::uintptr_t line = first; line < end; line += 64) {
    if (forWrite) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    else __builtin_prefetch(reinterpret_cast<const void*>(line), 0);
  }
}
}  // namespace

PhysicsWorld::PhysicsWorld() {
  for (uint32_t& m : collisionMasks_) m = 0xffffffffu;
}

PhysicsWorld& PhysicsWorld::Get() { return Of(World::Get()); }
PhysicsWorld& PhysicsWorld::Of(World& world) { return world.GetOrAddSystem<PhysicsWorld>(); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31)
    throw EngineError("layer pair " + std::to_string(a) + ", " + std::to_string(b) + " outside 0..31");
  if (!collide) {
    collisionMasks_[a] &= ~(1u << b);
    collisionMasks_[b] &= ~(1u << a);
  } else {
    collisionMasks_[a] |= 1u << b;
    collisionMasks_[b] |= 1u << a;
  }
  // Pairs that the table now allows must be looked for again, and those it no longer
  // allows ended.
  for (std::size_t i = 0; i < cold_.size(); ++i)
    if (cold_[i].collider) QueueSearch(static_cast<int>(i));
  fullPass_ = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return (collisionMasks_[a & 31] >> (b & 31)) & 1u; }

LayerMask PhysicsWorld::CollisionMask(int layer) const { return LayerMask(collisionMasks_[layer & 31]); }

// --- registration ---

void PhysicsWorld::Register(Collider& c) {
  if (c.proxyId_ >= 0) return;
  int slot;
  if (freeSlot_ >= 0) {
    slot = freeSlot_;
    freeSlot_ = cold_[slot].nextFree;
    hot_[slot] = Hot();
    cold_[slot] = Cold();
  } else {
    slot = static_cast<int>(cold_.size());
    hot_.emplace_back();
    cold_.emplace_back();
    shapes_.emplace_back();
    const std::size_t words = (cold_.size() + 63) / 64;
    staleBits_.resize(words, 0);
    changedBits_.resize(words, 0);
  }
  Hot& h = hot_[slot];
  Cold& k = cold_[slot];
  k.collider = &c;
  k.transform = &c.GetTransform();
  k.owner = &c.Owner();
  k.body = c.AttachedBody();
  h.trigger = c.IsTrigger();
  h.serial = nextSerial_++;
  h.layer = static_cast<uint8_t>(c.Owner().Layer());
  h.bounds = c.UpdateWorldShape(k.transform->LocalToWorld());
  c.bounds_ = h.bounds;
  const ConvexShape* convex = c.Convex();  // where the collider keeps its world shape, for good
  k.convex = convex;
  h.convex = convex != nullptr;
  // A pose re-read writes the collider's bounds and world shape (which follows them).
  k.shapeBytes = static_cast<uint16_t>(kColliderBytes);
  if (convex) {
    shapes_[slot].s = *convex;
    const auto from = reinterpret_cast<std::uintptr_t>(&c.bounds_);
    const auto to = reinterpret_cast<std::uintptr_t>(convex) + UsedBytes(*convex);
    if (to > from && to - from <= 4 * kColliderBytes) k.shapeBytes = static_cast<uint16_t>(to - from);
  }
  h.fat = h.bounds.Expanded(kFatMargin);
  k.leaf = tree_.Insert(h.fat, slot, 1u << h.layer);
  c.proxyId_ = slot;
  ++colliderCount_;
  // A re-read queued for the slot's previous collider is void; the pose was just read.
  staleBits_[std::size_t(slot) >> 6] &= ~(uint64_t(1) << (slot & 63));
  MarkChanged(slot);
  Watch(slot);
  QueueSearch(slot);
}

void PhysicsWorld::Unregister(Collider& c) {
  const int slot = c.proxyId_;
  if (slot < 0 || slot >= static_cast<int>(cold_.size()) || cold_[slot].collider != &c) return;
  Unwatch(slot);
  tree_.Remove(cold_[slot].leaf);
  // Its pairs are ended (and their exits reported) at the next trigger pass; the serial no
  // longer matches, so they are never mistaken for a new collider in this slot.
  hot_[slot] = Hot();
  cold_[slot] = Cold();
  cold_[slot].nextFree = freeSlot_;
  freeSlot_ = slot;
  staleBits_[std::size_t(slot) >> 6] &= ~(uint64_t(1) << (slot & 63));
  MarkChanged(slot);
  c.proxyId_ = -1;
  --colliderCount_;
}

void PhysicsWorld::Watch(int slot) {
  Transform& t = *cold_[slot].transform;
  // Pushed at the front of the transform's list (its colliders on one object: a few).
  cold_[slot].nextOnTransform = t.Observer() == this ? t.ObserverToken() : -1;
  t.SetObserver(this, slot);
}

void PhysicsWorld::Unwatch(int slot) {
  Transform& t = *cold_[slot].transform;
  if (t.Observer() != this) return;
  const int next = cold_[slot].nextOnTransform;
  if (t.ObserverToken() == slot) {
    if (next >= 0) t.SetObserver(this, next);
    else t.SetObserver(nullptr, -1);
    return;
  }
  for (int s = t.ObserverToken(); s >= 0; s = cold_[s].nextOnTransform)
    if (cold_[s].nextOnTransform == slot) {
      cold_[s].nextOnTransform = next;
      return;
    }
}

void PhysicsWorld::PoseChanged(int token) {
  for (int s = token; s >= 0; s = cold_[s].nextOnTransform) MarkStale(s);
}

void PhysicsWorld::LayerChanged(int token) {
  for (int s = token; s >= 0; s = cold_[s].nextOnTransform) {
    cold_[s].layerDirty = true;
    MarkStale(s);
  }
}

void PhysicsWorld::ShapeChanged(Collider& c) {
  if (c.proxyId_ < 0) return;
  MarkStale(c.proxyId_);
}

void PhysicsWorld::FlagsChanged(Collider& c) {
  if (c.proxyId_ < 0) return;
  MarkChanged(c.proxyId_);
  hot_[c.proxyId_].trigger = c.IsTrigger();
  QueueSearch(c.proxyId_);
}

void PhysicsWorld::QueueSearch(int slot) {
  Cold& k = cold_[slot];
  if (k.searchPairs) return;  // already queued
  k.searchPairs = true;
  searchQueue_.push_back(slot);
}

void PhysicsWorld::Register(RigidBody& body) {
  if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
  RefreshBodies();
}

void PhysicsWorld::Unregister(RigidBody& body) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  RefreshBodies();
}

void PhysicsWorld::RefreshBodies() {
  for (Cold& k : cold_)
    if (k.collider) {
      RigidBody* b = k.collider->AttachedBody();
      k.body = (b && b->IsActiveAndEnabled()) ? b : nullptr;
    }
}

RigidBody* PhysicsWorld::BodyOf(const Collider& c) const {
  if (c.proxyId_ < 0) return nullptr;
  return cold_[c.proxyId_].body;
}

// --- poses ---

void PhysicsWorld::ReadPose(int slot) {
  Hot& h = hot_[slot];
  Cold& k = cold_[slot];
  MarkChanged(slot);  // seen by the next trigger pass
  h.bounds = k.collider->UpdateWorldShape(k.transform->LocalToWorld());
  k.collider->bounds_ = h.bounds;
  // Only what the shape's kind uses: a sphere's copy reads and writes one cache line.
  if (k.convex) CopyUsed(shapes_[slot].s, *k.convex);
  if (k.layerDirty) {
    k.layerDirty = false;
    if (const int layer = k.owner->Layer(); layer != h.layer) {
      h.layer = static_cast<uint8_t>(layer);
      tree_.SetLayerBits(k.leaf, 1u << layer);
      QueueSearch(slot);
    }
  }
  if (!h.fat.Contains(h.bounds)) {
    h.fat = h.bounds.Expanded(kFatMargin);
    tree_.Move(k.leaf, h.fat);
    QueueSearch(slot);
  }
}

void PhysicsWorld::RefreshPoses() {
  if (!anyStale_) return;
  anyStale_ = false;
  // The stale slots in slot order; the bits are cleared first, as re-reading marks nothing.
  draining_.clear();
  for (std::size_t w = 0, n = staleBits_.size(); w < n; ++w) {
    uint64_t bits = staleBits_[w];
    if (!bits) continue;
    staleBits_[w] = 0;
    while (bits) {
      draining_.push_back(static_cast<int>(w * 64 + std::size_t(__builtin_ctzll(bits))));
      bits &= bits - 1;
    }
  }
  // A pipeline kAhead deep: fetch the slot's entries; half-way, the transform and collider
  // they point to; then re-read.
  const std::size_t n = draining_.size();
  constexpr std::size_t kHalf = kAhead / 2;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const int ahead = draining_[i + kAhead];
      Prefetch(&cold_[ahead], sizeof(Cold));
      Prefetch(&hot_[ahead], sizeof(Hot), true);
    }
    if (i + kHalf < n) {
      const int ahead = draining_[i + kHalf];
      const Cold& k = cold_[ahead];
      k.transform->PrefetchPose();
      Prefetch(k.collider, sizeof(void*));  // its virtual table pointer
      Prefetch(&k.collider->bounds_, k.shapeBytes, true);
    }
    ReadPose(draining_[i]);
  }
}

void PhysicsWorld::RefreshForQuery() {
  if (refreshPerQuery_) RefreshPoses();
}

// --- queries ---

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !(maxDistance >= 0)) return false;
  RefreshForQuery();
  const glm::vec3 dir = ray.direction / len;
  bool found = false;
  uint32_t bestSerial = 0;
  tree_.Raycast(ray.origin, dir, maxDistance, mask.bits, [&](int slot, float& maxT) {
    Collider* const collider = cold_[slot].collider;
    if (!TriggerFilter(*collider, triggers)) return true;
    RaycastHit h;
    if (!collider->RaycastWorld(ray.origin, dir, maxT, h)) return true;
    const uint32_t serial = hot_[slot].serial;
    if (!found || h.distance < hit.distance || (h.distance == hit.distance && serial < bestSerial)) {
      found = true;
      bestSerial = serial;
      hit = h;
      hit.collider = collider;
      hit.object = &collider->Owner();
      maxT = h.distance;
    }
    return true;
  });
  return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAllHits(const Ray& ray, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
  std::vector<std::pair<uint32_t, RaycastHit>> hits;
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !(maxDistance >= 0)) return {};
  RefreshForQuery();
  const glm::vec3 dir = ray.direction / len;
  tree_.Raycast(ray.origin, dir, maxDistance, mask.bits, [&](int slot, float& maxT) {
    Collider* const collider = cold_[slot].collider;
    if (!TriggerFilter(*collider, triggers)) return true;
    RaycastHit h;
    if (collider->RaycastWorld(ray.origin, dir, maxT, h)) {
      h.collider = collider;
      h.object = &collider->Owner();
      hits.emplace_back(hot_[slot].serial, h);
    }
    return true;
  });
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
  });
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.second);
  return out;
}

std::vector<Collider*> PhysicsWorld::Overlap(const ConvexShape& shape, LayerMask mask, QueryTriggers triggers) {
  RefreshForQuery();
  std::vector<std::pair<uint32_t, Collider*>> found;
  const Aabb region = shape.Bounds();
  tree_.Query(region, mask.bits, [&](int slot) {
    Collider* const collider = cold_[slot].collider;
    if (!TriggerFilter(*collider, triggers) || !hot_[slot].bounds.Overlaps(region)) return true;
    bool touching = false;
    if (const ConvexShape* c = collider->Convex()) {
      touching = ContactQuery::Overlap(shape, *c);
    } else {
      scratchA_.clear();
      collider->GatherPieces(region, scratchA_);
      for (const ConvexShape& piece : scratchA_)
        if (ContactQuery::Overlap(shape, piece)) {
          touching = true;
          break;
        }
    }
    if (touching) found.emplace_back(hot_[slot].serial, collider);
    return true;
  });
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

std::vector<Collider*> PhysicsWorld::SphereOverlaps(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  return Overlap(ConvexShape::Sphere(center, std::abs(radius)), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::BoxOverlaps(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, LayerMask mask, QueryTriggers triggers) {
  const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
  const glm::vec3 axes[3] = {r[0], r[1], r[2]};
  return Overlap(ConvexShape::Box(center, axes, glm::abs(halfExtents)), mask, triggers);
}

void PhysicsWorld::SolidContacts(const ConvexShape& shape, LayerMask mask, float maxGap,
                                 const std::function<bool(const Collider&)>& skip, std::vector<SolidContact>& out) {
  const Aabb region = shape.Bounds().Expanded(maxGap);
  tree_.Query(region, mask.bits, [&](int slot) {
    Collider& c = *cold_[slot].collider;
    if (c.IsTrigger() || !hot_[slot].bounds.Overlaps(region) || (skip && skip(c))) return true;
    ContactQuery::Contact contact;
    if (const ConvexShape* convex = c.Convex()) {
      if (ContactQuery::Touch(shape, *convex, maxGap, contact)) out.push_back({&c, contact});
    } else {
      scratchB_.clear();
      c.GatherPieces(region, scratchB_);
      for (const ConvexShape& piece : scratchB_)
        if (ContactQuery::Touch(shape, piece, maxGap, contact)) out.push_back({&c, contact});
    }
    return true;
  });
}

// --- the physics step ---

void PhysicsWorld::MaintainTree() {
  if (tree_.LeafCount() >= 32 && tree_.InsertsSinceRebuild() >= tree_.LeafCount()) tree_.Rebuild();
}

void PhysicsWorld::OnInput() {
  RefreshPoses();
  MaintainTree();
}

void PhysicsWorld::OnPhysicsStep() {
  RefreshPoses();
  MaintainTree();
  if (!bodies_.empty()) {
    StepBodies();
    RefreshPoses();
  }
  StepTriggers();
}

void PhysicsWorld::StepBodies() {
  if (bodies_.empty()) return;
  const float dt = Time::FixedDeltaTime();
  // Over handles: a body may be disabled or destroyed while others move.
  std::vector<Handle<RigidBody>> bodies(bodies_.begin(), bodies_.end());
  for (auto& h : bodies)
    if (RigidBody* b = h.Get(); b && b->IsActiveAndEnabled()) b->Step(*this, dt);
}

void PhysicsWorld::FindPairs(int slot) {
  const Hot& p = hot_[slot];
  const GameObject* owner = cold_[slot].owner;
  cold_[slot].searchPairs = false;
  tree_.Query(p.fat, collisionMasks_[p.layer], [&](int other) {
    if (other == slot) return true;
    const Hot& o = hot_[other];
    if (!p.trigger && !o.trigger) return true;
    if (cold_[other].owner == owner) return true;
    const bool pFirst = p.serial < o.serial;
    const uint64_t key = pFirst ? Key(p.serial, o.serial) : Key(o.serial, p.serial);
    const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                     [](const Pair& q, uint64_t k) { return KeyOf(q) < k; });
    if (at != pairs_.end() && KeyOf(*at) == key) return true;
    Pair pair;
    pair.slotA = pFirst ? slot : other;
    pair.slotB = pFirst ? other : slot;
    pair.serialA = hot_[pair.slotA].serial;
    pair.serialB = hot_[pair.slotB].serial;
    pair.a = cold_[pair.slotA].collider;
    pair.b = cold_[pair.slotB].collider;
    found_.push_back(pair);
    return true;
  });
}

bool PhysicsWorld::ShapesOverlap(const Collider& a, const Collider& b) {
  const ConvexShape* ca = a.Convex();
  const ConvexShape* cb = b.Convex();
  if (ca && cb) return ContactQuery::Overlap(*ca, *cb);
  if (ca || cb) {
    const ConvexShape& convex = ca ? *ca : *cb;
    const Collider& mesh = ca ? b : a;
    scratchA_.clear();
    mesh.GatherPieces(convex.Bounds(), scratchA_);
    for (const ConvexShape& piece : scratchA_)
      if (ContactQuery::Overlap(convex, piece)) return true;
    return false;
  }
  scratchA_.clear();
  a.GatherPieces(b.Bounds(), scratchA_);
  for (const ConvexShape& pa : scratchA_) {
    scratchB_.clear();
    b.GatherPieces(pa.Bounds(), scratchB_);
    for (const ConvexShape& pb : scratchB_)
      if (ContactQuery::Overlap(pa, pb)) return true;
  }
  return false;
}

bool PhysicsWorld::UpdatePair(Pair& q) {
  // Nothing that decides whether the pair lasts (the serials, trigger flags, layers and the
  // layer table, the fat boxes) or whether it touches has changed since the last pass.
  if (!PairChanged(q)) return true;
  const Hot& A = hot_[q.slotA];
  const Hot& B = hot_[q.slotB];
  const bool alive = A.serial == q.serialA && B.serial == q.serialB;
  const bool keep = alive && (A.trigger || B.trigger) && LayersCollide(A.layer, B.layer) && A.fat.Overlaps(B.fat);
  if (!keep) [[unlikely]] {
    if (q.touching) Report(exits_, q);
    return false;
  }
  if (q.fresh || Changed(q.slotA) || Changed(q.slotB)) TestPair(q);
  return true;
}

void PhysicsWorld::TestPair(Pair& q) {
  const Hot& A = hot_[q.slotA];
  const Hot& B = hot_[q.slotB];
  q.fresh = false;
  const bool touching =
      A.bounds.Overlaps(B.bounds) &&
      (A.convex && B.convex ? ContactQuery::Overlap(shapes_[q.slotA].s, shapes_[q.slotB].s)
                            : ShapesOverlap(*cold_[q.slotA].collider, *cold_[q.slotB].collider));
  if (touching != q.touching) {
    q.touching = touching;
    Report(touching ? enters_ : exits_, q);
  }
}

bool PhysicsWorld::Hooks(int slot) {
  Hot& h = hot_[slot];
  if (h.hooksStamp != passHookStamp_) {
    h.hooks = cold_[slot].owner->HasTriggerHooks();
    h.hooksStamp = passHookStamp_;
  }
  return h.hooks;
}

void PhysicsWorld::Report(std::vector<Reaction>& list, const Pair& q) {
  // A side whose collider left (its slot freed or taken over) gives no hints.
  const bool liveA = hot_[q.slotA].serial == q.serialA, liveB = hot_[q.slotB].serial == q.serialB;
  const bool hooks = !liveA || !liveB || Hooks(q.slotA) || Hooks(q.slotB);
  if (!hooks) {
    list.push_back({q.a, q.b, kNoHints});
    return;
  }
  const Cold& A = cold_[q.slotA];
  const Cold& B = cold_[q.slotB];
  list.push_back({q.a, q.b, static_cast<uint32_t>(hints_.size())});
  hints_.push_back({{liveA ? A.collider : nullptr, liveB ? B.collider : nullptr, liveA ? A.owner : nullptr,
                     liveB ? B.owner : nullptr, liveA ? &A.owner->Components() : nullptr,
                     liveB ? &B.owner->Components() : nullptr}});
}

void PhysicsWorld::PrefetchPair(const Pair& q) const {
  // A pair none of whose slots changed is passed over unread.
  if (!PairChanged(q)) return;
  Prefetch(&hot_[q.slotA], sizeof(Hot));
  Prefetch(&hot_[q.slotB], sizeof(Hot));
  Prefetch(&shapes_[q.slotA], sizeof(Shape));
  Prefetch(&shapes_[q.slotB], sizeof(Shape));
}

void PhysicsWorld::StepTriggers() {
  passHookStamp_ = GameObject::TriggerHookStamp();
  found_.clear();
  for (std::size_t i = 0; i < searchQueue_.size(); ++i) {
    const int slot = searchQueue_[i];
    if (slot < static_cast<int>(cold_.size()) && cold_[slot].collider && cold_[slot].searchPairs) FindPairs(slot);
  }
  searchQueue_.clear();
  // Both colliders of a new pair may have searched: keep one of each.
  auto byKey = [](const Pair& x, const Pair& y) { return KeyOf(x) < KeyOf(y); };
  std::sort(found_.begin(), found_.end(), byKey);
  found_.erase(std::unique(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return KeyOf(x) == KeyOf(y); }),
               found_.end());

  // One walk over the pairs in key order, new ones merged in, ended ones dropped. Without
  // new pairs the survivors are compacted in place; otherwise they go to merged_.
  enters_.clear();
  exits_.clear();
  hints_.clear();
  const std::size_t n = pairs_.size(), m = found_.size();
  const bool merging = m > 0;
  if (!merging) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) PrefetchPair(pairs_[i + kAhead]);
      if (!UpdatePair(pairs_[i])) continue;
      if (w != i) pairs_[w] = pairs_[i];
      ++w;
    }
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(w), pairs_.end());
  } else {
    merged_.clear();
    merged_.reserve(n + m);
    for (std::size_t i = 0, j = 0; i < n || j < m;) {
      if (i + kAhead < n) PrefetchPair(pairs_[i + kAhead]);
      // Keys are unique across both lists: found_ holds only pairs that pairs_ lacks.
      Pair& q = (j < m && (i == n || KeyOf(found_[j]) < KeyOf(pairs_[i]))) ? found_[j++] : pairs_[i++];
      if (UpdatePair(q)) merged_.push_back(q);
    }
    pairs_.swap(merged_);
  }
  ++stepCount_;
  // Every change so far is accounted for; what the hooks below change is seen next pass.
  std::fill(changedBits_.begin(), changedBits_.end(), 0);
  fullPass_ = false;

  if (exits_.empty() && enters_.empty()) return;
  // Hooks may enable, disable or destroy colliders (and so re-enter this world's
  // registration), but never run a trigger pass; the lists are delivered from local
  // buffers all the same, which go back for reuse afterwards.
  std::vector<Reaction> exits, enters;
  std::vector<ReactionHints> hints;
  exits.swap(exits_);
  enters.swap(enters_);
  hints.swap(hints_);
  DeliverAll(exits, hints, false);
  DeliverAll(enters, hints, true);
  exits.clear();
  enters.clear();
  hints.clear();
  if (exits_.capacity() < exits.capacity()) exits_.swap(exits);
  if (enters_.capacity() < enters.capacity()) enters_.swap(enters);
  if (hints_.capacity() < hints.capacity()) hints_.swap(hints);
}

void PhysicsWorld::DeliverAll(const std::vector<Reaction>& reports, const std::vector<ReactionHints>& hints,
                              bool enter) {
  for (std::size_t i = 0, n = reports.size(); i < n; ++i) {
    // Until a hook adds or removes a component that reacts to triggers, a reaction between
    // two objects without such components delivers nothing and is passed over.
    const bool trustHooks = GameObject::TriggerHookStamp() == passHookStamp_;
    if (trustHooks && reports[i].hints == kNoHints) continue;
    if (i + kAhead < n && reports[i + kAhead].hints != kNoHints) {
      const Reaction& ahead = reports[i + kAhead];
      const void* const* hint = hints[ahead.hints].p;
      // Only what a delivery reads (fetching whole objects costs more memory traffic than
      // the misses it saves): a collider's handle and owner, an object's activity flags
      // (in its first 128 bytes) and its component list.
      ahead.a.Prefetch();
      ahead.b.Prefetch();
      Prefetch(hint[0], 32);
      Prefetch(hint[1], 32);
      Prefetch(hint[2], 128);
      Prefetch(hint[3], 128);
      Prefetch(hint[4], sizeof(std::vector<std::unique_ptr<Component>>));
      Prefetch(hint[5], sizeof(std::vector<std::unique_ptr<Component>>));
    }
    if (i + kAhead / 2 < n && reports[i + kAhead / 2].hints != kNoHints) {
      // By now the objects of this one are in: their component lists are fetched.
      const Reaction& ahead = reports[i + kAhead / 2];
      if (const Collider* c = ahead.a.Get(); c && c->Owner().HasTriggerHooks())
        Prefetch(c->Owner().Components().data(), 64);
      if (const Collider* c = ahead.b.Get(); c && c->Owner().HasTriggerHooks())
        Prefetch(c->Owner().Components().data(), 64);
    }
    Deliver(reports[i], enter);
  }
}

void PhysicsWorld::Deliver(const Reaction& r, bool enter) {
  auto send = [&](const Handle<Collider>& selfHandle, const Handle<Collider>& otherHandle) {
    Collider* self = selfHandle.Get();
    // An object none of whose components reacts to triggers is passed over without a look
    // at its components.
    if (!self || !self->Owner().HasTriggerHooks() || !self->Owner().ActiveInHierarchy() || !otherHandle.Get())
      return;
    // A snapshot: hooks may add or remove components. Delivery never nests (hooks cannot
    // run a physics step), so one buffer serves every reaction.
    std::vector<Handle<Component>>& components = deliverScratch_;
    components.clear();
    for (const auto& c : self->Owner().Components()) components.emplace_back(c.get());
    for (std::size_t i = 0; i < components.size(); ++i) {
      const Handle<Component> h = components[i];
      Component* c = h.Get();
      Collider* other = otherHandle.Get();
      if (!c || !other || !c->IsActiveAndEnabled()) continue;
      if (enter) World::Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
      else World::Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
    }
  };
  send(r.a, r.b);
  send(r.b, r.a);
}

std::size_t PhysicsWorld::TouchingPairCount() const {
  std::size_t n = 0;
  for (const Pair& p : pairs_) n += p.touching;
  return n;
}

}  // namespace engine
