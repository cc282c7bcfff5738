#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {
// Four floats as one vector value (GCC and Clang vector extensions: SSE lanes natively, the
// same per-lane operations where the target has no vectors).
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(Lanes) == sizeof(glm::vec4));

inline Lanes Load(const glm::vec4& v) {
  Lanes l;
  std::memcpy(&l, &v, sizeof l);
  return l;
}

// a * b with glm's operations in glm's order (each column of the product is
// ((a0 * b[i][0] + a1 * b[i][1]) + a2 * b[i][2]) + a3 * b[i][3]), so the result is the very
// same bits as glm's scalar product, only four lanes at a time. No fused multiply-add: the
// targets we build for have none, and no contraction is asked for.
inline glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b) {
  const Lanes a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
  glm::mat4 out;
  for (int i = 0; i < 4; ++i) {
    const Lanes c = ((a0 * b[i][0] + a1 * b[i][1]) + a2 * b[i][2]) + a3 * b[i][3];
    std::memcpy(&out[i], &c, sizeof c);
  }
  return out;
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
  // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
  // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column). glm stores m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x, y, z;
  if (std::abs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
    x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform::Transform() { MarkAsTransform(); }

void Transform::MarkDirty() {
  if (dirty_) return;  // invariant: a dirty node's descendants are dirty too
  dirty_ = true;
  if (observer_) observer_->PoseChanged(observerToken_);
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Every moved collider's pose is composed here in each physics step: four lanes at a time.
  const glm::mat4 local = Multiply(Multiply(glm::translate(glm::mat4(1), localPosition_), glm::mat4_cast(localRotation_)),
                                   glm::scale(glm::mat4(1), localScale_));
  if (parent_) {
    localToWorld_ = Multiply(parent_->LocalToWorld(), local);
    worldRotation_ = parent_->Rotation() * localRotation_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return localToWorld_;
}
glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1)) : p);
}

glm::quat Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 Transform::LossyScale() const {
  glm::vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocal() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 forward = target - Position();
  if (glm::dot(forward, forward) < 1e-12f) return;
  forward = glm::normalize(forward);
  glm::vec3 right = glm::cross(up, forward);  // left-handed: up x forward points right
  if (glm::dot(right, right) < 1e-12f) right = glm::cross(glm::vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  const glm::vec3 trueUp = glm::cross(forward, right);
  SetRotation(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

Transform& Transform::Child(std::size_t index) const { return *At(children_, index, "children"); }

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : children_)
    if (child->Owner().Name() == name) return child;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this))
    throw EngineError("cannot parent \"" + Owner().Name() + "\" under its own descendant");
  const glm::vec3 position = Position();
  const glm::quat rotation = Rotation();
  const glm::vec3 scale = LossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  ++hierarchyStamp_;
  dirty_ = false;
  MarkDirty();
  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1);
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
    SetLocalScale({safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                   safeDiv(scale.z, parentScale.z)});
  }
  Owner().HierarchyChanged();
}

}  // namespace engine
