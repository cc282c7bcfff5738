// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
//
// Conventions: left-handed coordinates, +X right, +Y up, +Z forward (into the screen for a
// camera looking along +Z). Lengths in metres. Euler angles are in degrees and mean: rotate
// about Z, then about X, then about Y (all about the parent's fixed axes), i.e.
// rotation = Ry * Rx * Rz; a positive angle about Y turns +Z towards +X (clockwise seen from
// above). Angles read back lie in [0, 360).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/transform_observer.h"

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

class Transform final : public Component {
 public:
  Transform();

  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  // World scale, ignoring any skew that rotated non-uniform parents introduce.
  glm::vec3 LossyScale() const;

  const glm::mat4& LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
  // Turns so that Forward() points at `target`, with `up` as the up hint.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  Transform* Parent() const { return parent_; }
  // Reparents; with keepWorld the world position, rotation and scale stay as they were.
  // Parenting under itself or a descendant is refused with an EngineError.
  void SetParent(Transform* parent, bool keepWorld = true);
  std::size_t ChildCount() const { return children_.size(); }
  Transform& Child(std::size_t index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // Direct child by object name, or nullptr.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

  // Asks for the memory that reading the world pose of a stale transform reads and writes
  // (its local values through its cached world rotation; its parent's not included), for
  // caches that re-read many transforms and fetch ahead. Never faults.
  void PrefetchPose() const {
    const auto first = reinterpret_cast<std::uintptr_t>(&localPosition_) & ~std::uintptr_t(63);
    const auto end = reinterpret_cast<std::uintptr_t>(&worldRotation_ + 1);
    for (std::uintptr_t line = first; line < end; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
  }
  // A process-wide count of reparents only (poses left out): layout caches that depend on
  // who is whose parent compare it.
  static uint64_t HierarchyStamp() { return hierarchyStamp_; }

  // The one observer told of this transform's pose and layer changes (null: none), and the
  // token it is told them with. A copied object's transform starts unobserved.
  void SetObserver(TransformObserver* observer, int token) {
    observer_ = observer;
    observerToken_ = token;
  }
  TransformObserver* Observer() const { return observer_; }
  int ObserverToken() const { return observerToken_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void UpdateWorld() const;

  // The fields a position write and a world read touch first sit together.
  glm::vec3 localPosition_{0};
  mutable bool dirty_ = true;
  Transform* parent_ = nullptr;
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  std::vector<Transform*> children_;
  mutable glm::mat4 localToWorld_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  TransformObserver* observer_ = nullptr;
  int observerToken_ = -1;
  static inline uint64_t hierarchyStamp_ = 0;
};

}  // namespace engine
