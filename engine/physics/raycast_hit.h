// What a ray pick reports: the closest surface point it reached and what it belongs to.
// The pointers are valid until the end of the frame's deferred destructions; keep a
// Handle<Collider> or Handle<GameObject> to hold on to the target for longer.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
  glm::vec3 point{0};
  // Unit surface normal at `point`, facing the ray's origin side.
  glm::vec3 normal{0};
  // Along the normalised ray direction, from the ray's origin.
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* object = nullptr;
};

}  // namespace engine
