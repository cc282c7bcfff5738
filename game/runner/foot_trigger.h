// A foot of the runner: each time it touches a collider tagged "Mill" it pays the income
// into the gold, stores both, and floats a "$" popup; then it cannot pay again for coolDown
// seconds (its collider is solid meanwhile, so no entry is reported).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/physics/collider.h"
#include "game/runner/collectable.h"

class FootTrigger : public engine::Component {
 public:
  float coolDown = 0.2f;
  engine::Handle<Collectable> popupPref;
  glm::vec3 popupPosition{0};
  engine::Handle<engine::Collider> mCollider;

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine TouchRoutine();
};
