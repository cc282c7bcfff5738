/*
 * Each late tick refits the field of view, eases the position towards the place worked out from
 * the target, and aims at the look-ahead point without easing.
 */
#include "content/runner/runner_camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"

namespace content {

glm::vec3 RunnerCamera::Desired(glm::vec3& lookAt) const {
  const engine::Transform& t = *target;
  glm::vec3 forward = t.Forward();
  forward.y = 0;
  // A target pointing straight up or down has no heading; +Z stands in, as a zero vector cannot be
  // normalised.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), forward);
  lookAt = t.Position() + forward * lookAhead + glm::vec3(0, lookHeight, 0);
  return t.Position() + right * offset.x + glm::vec3(0, offset.y, 0) + forward * offset.z;
}

void RunnerCamera::FitFieldOfView() {
  engine::Camera* camera = Owner().GetComponent<engine::Camera>();
  if (!camera) return;
  const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
  const float half = glm::radians(horizontalFieldOfView * 0.5f);
  // Example: 38 degrees across at aspect 0.5 gives tan(19) / 0.5 = 0.69, or about 69 degrees
  // vertically.
  camera->SetFieldOfView(glm::degrees(2 * std::atan(std::tan(half) / aspect)));
}

// Needs target to be set.
void RunnerCamera::Snap() {
  FitFieldOfView();
  glm::vec3 lookAt;
  GetTransform().SetPosition(Desired(lookAt));
  GetTransform().LookAt(lookAt);
}

void RunnerCamera::OnLateTick() {
  if (!target) return;
  FitFieldOfView();
  glm::vec3 lookAt;
  const glm::vec3 desired = Desired(lookAt);
  // Exponential, so the easing does not depend on the frame rate: at 60 frames per second k is
  // about 0.125.
  const float k = 1 - std::exp(-follow * engine::Time::DeltaTime());
  engine::Transform& t = GetTransform();
  t.SetPosition(t.Position() + (desired - t.Position()) * k);
  t.LookAt(lookAt);
}

}  // namespace content
