// Tap hint: floats a "TAP" popup near its object every `duration` seconds, forever.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/runner/collectable.h"

class ClickText : public engine::Component {
 public:
  engine::Handle<Collectable> clickText;
  // Each hint appears at the object's position plus `offset`, scattered within `spread`.
  glm::vec3 offset{0};
  float spread = 1;
  float duration = 1;

  void OnFirstFrame() override;
  // Hiding the object ends the popup routine; showing it again (after the energy sequence
  // took the tap areas away) starts it again, once the first frame has started it at all.
  void OnEnable() override;

 private:
  engine::Routine PopupRoutine();
  bool started_ = false;
};
