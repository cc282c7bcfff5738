#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {
// A process-wide change stamp of transforms, when the core offers one. Without it every
// query re-reads every pose.
template <class T>
concept HasChangeStamp = requires {
  { T::ChangeStamp() } -> std::convertible_to<uint64_t>;
};
template <class T>
uint64_t ChangeStampOf() {
  if constexpr (HasChangeStamp<T>) return static_cast<uint64_t>(T::ChangeStamp());
  else return 0;
}
}  // namespace

bool PhysicsWorld::SkipsUnchangedPoses() { return HasChangeStamp<Transform>; }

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
  // Pairs that the table now allows must be looked for again.
  for (std::size_t i = 0; i < proxies_.size(); ++i)
    if (proxies_[i].collider) QueueSearch(static_cast<int>(i));
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return (collisionMasks_[a & 31] >> (b & 31)) & 1u; }

LayerMask PhysicsWorld::CollisionMask(int layer) const { return LayerMask(collisionMasks_[layer & 31]); }

// --- registration ---

void PhysicsWorld::Register(Collider& c) {
  if (c.proxyId_ >= 0) return;
  int slot;
  if (freeSlot_ >= 0) {
    slot = freeSlot_;
    freeSlot_ = proxies_[slot].nextFree;
    proxies_[slot] = Proxy();
  } else {
    slot = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
    poses_.emplace_back(0);
  }
  Proxy& p = proxies_[slot];
  p.collider = &c;
  p.transform = &c.GetTransform();
  p.owner = &c.Owner();
  p.convex = c.Convex();
  p.trigger = c.IsTrigger();
  p.body = c.AttachedBody();
  p.serial = nextSerial_++;
  p.layer = c.Owner().Layer();
  poses_[slot] = p.transform->LocalToWorld();
  p.bounds = c.UpdateWorldShape(poses_[slot]);
  p.movedStep = stepCount_ + 1;
  c.bounds_ = p.bounds;
  p.shapeDirty = false;
  p.fat = p.bounds.Expanded(kFatMargin);
  p.leaf = tree_.Insert(p.fat, slot, 1u << p.layer);
  c.proxyId_ = slot;
  ++colliderCount_;
  changedSinceSync_ = true;
  QueueSearch(slot);
}

void PhysicsWorld::Unregister(Collider& c) {
  const int slot = c.proxyId_;
  if (slot < 0 || slot >= static_cast<int>(proxies_.size()) || proxies_[slot].collider != &c) return;
  Proxy& p = proxies_[slot];
  tree_.Remove(p.leaf);
  // Its pairs are ended (and their exits reported) at the next trigger pass; the serial no
  // longer matches, so they are never mistaken for a new collider in this slot.
  p = Proxy();
  p.collider = nullptr;
  p.serial = 0;
  p.nextFree = freeSlot_;
  freeSlot_ = slot;
  c.proxyId_ = -1;
  --colliderCount_;
}

void PhysicsWorld::ShapeChanged(Collider& c) {
  if (c.proxyId_ < 0) return;
  proxies_[c.proxyId_].shapeDirty = true;
  changedSinceSync_ = true;
}

void PhysicsWorld::FlagsChanged(Collider& c) {
  if (c.proxyId_ < 0) return;
  proxies_[c.proxyId_].movedStep = stepCount_ + 1;
  proxies_[c.proxyId_].trigger = c.IsTrigger();
  QueueSearch(c.proxyId_);
}

void PhysicsWorld::QueueSearch(int slot) {
  Proxy& p = proxies_[slot];
  if (p.searchPairs) return;  // already queued
  p.searchPairs = true;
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
  for (Proxy& p : proxies_)
    if (p.collider) {
      RigidBody* b = p.collider->AttachedBody();
      p.body = (b && b->IsActiveAndEnabled()) ? b : nullptr;
    }
  changedSinceSync_ = true;
}

RigidBody* PhysicsWorld::BodyOf(const Collider& c) const {
  if (c.proxyId_ < 0) return nullptr;
  return proxies_[c.proxyId_].body;
}

// --- poses ---

void PhysicsWorld::RefreshProxy(Proxy& p) {
  const int slot = static_cast<int>(&p - proxies_.data());
  const glm::mat4& m = p.transform->LocalToWorld();
  const int layer = p.owner->Layer();
  glm::mat4& pose = poses_[slot];
  if (!p.shapeDirty && layer == p.layer && std::memcmp(&m, &pose, sizeof(glm::mat4)) == 0) return;
  pose = m;
  p.shapeDirty = false;
  p.movedStep = stepCount_ + 1;  // seen by the next trigger pass
  p.bounds = p.collider->UpdateWorldShape(m);
  p.collider->bounds_ = p.bounds;
  if (layer != p.layer) {
    p.layer = layer;
    tree_.SetLayerBits(p.leaf, 1u << layer);
    QueueSearch(slot);
  }
  if (!p.fat.Contains(p.bounds)) {
    p.fat = p.bounds.Expanded(kFatMargin);
    tree_.Move(p.leaf, p.fat);
    QueueSearch(slot);
  }
}

void PhysicsWorld::RefreshPoses() {
  const uint64_t stamp = ChangeStampOf<Transform>();
  for (std::size_t i = 0, n = proxies_.size(); i < n; ++i)
    if (proxies_[i].collider) RefreshProxy(proxies_[i]);
  syncedStamp_ = stamp;
  changedSinceSync_ = false;
}

void PhysicsWorld::RefreshForQuery() {
  if (!refreshPerQuery_) return;
  if constexpr (HasChangeStamp<Transform>) {
    if (!changedSinceSync_ && ChangeStampOf<Transform>() == syncedStamp_) return;
  }
  RefreshPoses();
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
    const Proxy& p = proxies_[slot];
    if (!TriggerFilter(*p.collider, triggers)) return true;
    RaycastHit h;
    if (!p.collider->RaycastWorld(ray.origin, dir, maxT, h)) return true;
    if (!found || h.distance < hit.distance || (h.distance == hit.distance && p.serial < bestSerial)) {
      found = true;
      bestSerial = p.serial;
      hit = h;
      hit.collider = p.collider;
      hit.object = &p.collider->Owner();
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
    const Proxy& p = proxies_[slot];
    if (!TriggerFilter(*p.collider, triggers)) return true;
    RaycastHit h;
    if (p.collider->RaycastWorld(ray.origin, dir, maxT, h)) {
      h.collider = p.collider;
      h.object = &p.collider->Owner();
      hits.emplace_back(p.serial, h);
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
    const Proxy& p = proxies_[slot];
    if (!TriggerFilter(*p.collider, triggers) || !p.bounds.Overlaps(region)) return true;
    bool touching = false;
    if (const ConvexShape* c = p.collider->Convex()) {
      touching = ContactQuery::Overlap(shape, *c);
    } else {
      scratchA_.clear();
      p.collider->GatherPieces(region, scratchA_);
      for (const ConvexShape& piece : scratchA_)
        if (ContactQuery::Overlap(shape, piece)) {
          touching = true;
          break;
        }
    }
    if (touching) found.emplace_back(p.serial, p.collider);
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
    const Proxy& p = proxies_[slot];
    Collider& c = *p.collider;
    if (c.IsTrigger() || !p.bounds.Overlaps(region) || (skip && skip(c))) return true;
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
  Proxy& p = proxies_[slot];
  p.searchPairs = false;
  tree_.Query(p.fat, collisionMasks_[p.layer], [&](int other) {
    if (other == slot) return true;
    const Proxy& o = proxies_[other];
    if (!p.trigger && !o.trigger) return true;
    if (o.owner == p.owner) return true;
    const bool pFirst = p.serial < o.serial;
    const uint64_t key = pFirst ? Key(p.serial, o.serial) : Key(o.serial, p.serial);
    if (pairIndex_.count(key)) return true;
    Pair pair;
    pair.slotA = pFirst ? slot : other;
    pair.slotB = pFirst ? other : slot;
    pair.serialA = proxies_[pair.slotA].serial;
    pair.serialB = proxies_[pair.slotB].serial;
    pair.a = proxies_[pair.slotA].collider;
    pair.b = proxies_[pair.slotB].collider;
    pairIndex_.emplace(key, pairs_.size());
    pairs_.push_back(pair);
    return true;
  });
}

void PhysicsWorld::RemovePair(std::size_t index) {
  pairIndex_.erase(Key(pairs_[index].serialA, pairs_[index].serialB));
  if (index + 1 != pairs_.size()) {
    pairs_[index] = pairs_.back();
    pairIndex_[Key(pairs_[index].serialA, pairs_[index].serialB)] = index;
  }
  pairs_.pop_back();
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

void PhysicsWorld::StepTriggers() {
  for (std::size_t i = 0; i < searchQueue_.size(); ++i) {
    const int slot = searchQueue_[i];
    if (slot < static_cast<int>(proxies_.size()) && proxies_[slot].collider && proxies_[slot].searchPairs)
      FindPairs(slot);
  }
  searchQueue_.clear();

  enters_.clear();
  exits_.clear();
  for (std::size_t i = 0; i < pairs_.size();) {
    Pair& q = pairs_[i];
    const Proxy& A = proxies_[q.slotA];
    const Proxy& B = proxies_[q.slotB];
    const bool alive = A.serial == q.serialA && B.serial == q.serialB;
    const bool keep = alive && (A.trigger || B.trigger) && LayersCollide(A.layer, B.layer) && A.fat.Overlaps(B.fat);
    if (!keep) {
      if (q.touching) exits_.push_back({Key(q.serialA, q.serialB), q.a, q.b});
      RemovePair(i);
      continue;
    }
    if (q.fresh || A.movedStep > stepCount_ || B.movedStep > stepCount_) {
      q.fresh = false;
      const bool touching =
          A.bounds.Overlaps(B.bounds) && (A.convex && B.convex ? ContactQuery::Overlap(*A.convex, *B.convex)
                                                               : ShapesOverlap(*A.collider, *B.collider));
      if (touching != q.touching) {
        q.touching = touching;
        (touching ? enters_ : exits_).push_back({Key(q.serialA, q.serialB), q.a, q.b});
      }
    }
    ++i;
  }
  ++stepCount_;  // every proxy's movedStep is now <= stepCount_: nothing counts as moved

  if (exits_.empty() && enters_.empty()) return;
  auto byKey = [](const Report& x, const Report& y) { return x.key < y.key; };
  std::sort(exits_.begin(), exits_.end(), byKey);
  std::sort(enters_.begin(), enters_.end(), byKey);
  // Hooks may enable, disable or destroy colliders (and so re-enter this world's
  // registration); deliver from copies.
  const std::vector<Report> exits = exits_, enters = enters_;
  for (const Report& r : exits) Deliver(r, false);
  for (const Report& r : enters) Deliver(r, true);
}

void PhysicsWorld::Deliver(const Report& r, bool enter) {
  auto send = [&](const Handle<Collider>& selfHandle, const Handle<Collider>& otherHandle) {
    Collider* self = selfHandle.Get();
    if (!self || !otherHandle.Get() || !self->Owner().ActiveInHierarchy()) return;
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
