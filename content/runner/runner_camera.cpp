#include "content/runner/runner_camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"

namespace content {

glm::vec3 RunnerCamera::Desired(glm::vec3& lookAt) const {
  const engine::Transform& t = *target;
  glm::vec3 forward = t.Forward();
  forward.y = 0;
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), forward);
  lookAt = t.Position() + forward * lookAhead + glm::vec3(0, lookHeight, 0);
  return t.Position() + right * offset.x + glm::vec3(0, offset.y, 0) + forward * offset.z;
}

void RunnerCamera::Snap() {
  glm::vec3 lookAt;
  GetTransform().SetPosition(Desired(lookAt));
  GetTransform().LookAt(lookAt);
}

void RunnerCamera::OnLateTick() {
  if (!target) return;
  glm::vec3 lookAt;
  const glm::vec3 desired = Desired(lookAt);
  const float k = 1 - std::exp(-follow * engine::Time::DeltaTime());
  engine::Transform& t = GetTransform();
  t.SetPosition(t.Position() + (desired - t.Position()) * k);
  t.LookAt(lookAt);
}

}  // namespace content
