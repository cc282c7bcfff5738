// On the root of every hand-made middle piece of a course: where the piece is entered (its
// own origin: a piece is placed by its origin) and where and in which direction it ends
// (`endAnchorTransform`, normally a child, set in the scene).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

class MiddlePartAnchors : public engine::Component {
 public:
  engine::Handle<engine::Transform> endAnchorTransform;

  glm::vec3 StartAnchor() const { return GetTransform().Position(); }
  glm::vec3 EndAnchor() const { return endAnchorTransform->Position(); }
  glm::quat EndAnchorRotation() const { return endAnchorTransform->Rotation(); }
};
