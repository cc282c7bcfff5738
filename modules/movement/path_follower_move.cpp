/*
 * Shifts the rider along its local x and eases its model's yaw, while PathFollower moves the
 * parent; working in local space keeps the two motions apart.
 */
#include "modules/movement/path_follower_move.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "modules/movement/movement_math.h"
#include "modules/movement/path_detector.h"

void PathFollowerMove::OnCreate() {
  engine::GameObject& o = Owner();
  if (!o.GetComponent<engine::CapsuleCollider>()) o.AddComponent<engine::CapsuleCollider>();
  // A body that is already there keeps its own settings.
  if (!o.GetComponent<engine::RigidBody>()) {
    auto& body = o.AddComponent<engine::RigidBody>();
    body.SetKinematic(true);
    body.SetFollowsGravity(false);
  }
  if (!o.GetComponent<PathDetector>()) o.AddComponent<PathDetector>();
}

void PathFollowerMove::OnTick() {
  if (CanMove()) {
    Move();
    if (moveData.useRotation) Rotate();
  } else {
    Rotate();
  }
}

void PathFollowerMove::Move() {
  engine::Transform& t = GetTransform();
  glm::vec3 p = t.LocalPosition();
  // From x = 3.8, a drag of 0.5 at speed 1 would reach 4.3 and stops at the default limit of 4.
  p.x = std::clamp(p.x + direction.x * moveData.horizontalMovementSpeed, -positionLimit, positionLimit);
  t.SetLocalPosition(p);
}

void PathFollowerMove::Rotate() {
  const float dt = engine::Time::DeltaTime();
  engine::Transform& model = playerModel->GetTransform();
  // The z part is one frame of forward travel: 15 * 0.02 = 0.3, so a sideways part of 0.3 aims at
  // 45 degrees.
  const glm::vec3 target(direction.x * moveData.horizontalMovementSpeed, model.LocalPosition().y,
                         moveData.verticalMovementSpeed * dt);
  _xDirection = MovementMath::SmoothDamp(_xDirection, target, _rotationVelocity, 0.2f, dt);
  model.SetLocalRotation(MovementMath::Interpolate(model.LocalRotation(), MovementMath::LookRotation(_xDirection),
                                                   dt * moveData.rotationSpeed));
  float yaw = model.LocalEulerAngles().y;
  // Brings the angle to -180..180 before the clamp; otherwise 350, a slight left turn, would be
  // clamped to the right-hand limit instead of staying at -10.
  if (yaw >= 180) yaw -= 360;
  yaw = std::clamp(yaw, -rotationLimit, rotationLimit);
  model.SetLocalEulerAngles({0, yaw, 0});
}
