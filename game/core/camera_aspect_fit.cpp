/*
 * Derives the vertical field of view from the current screen size and writes it to the camera on
 * the same object.
 */
#include "game/core/camera_aspect_fit.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"

float CameraAspectFit::FieldOfViewFor(float aspect) const {
  // The negated test also catches NaN, which would pass a plain aspect <= 0.
  if (!(aspect > 0) || aspect >= referenceAspect) return fieldOfView;
  // With 36 degrees at 9:16, an aspect of 0.45 gives about 44.2 degrees.
  const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect;
  return glm::degrees(2 * std::atan(halfWidth / aspect));
}

void CameraAspectFit::Apply() {
  engine::Camera* camera = Owner().GetComponent<engine::Camera>();
  if (!camera) return;
  const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  if (w <= 0 || h <= 0) return;
  camera->SetFieldOfView(FieldOfViewFor(w / h));
}
