// Pop-scale: each time its object is shown (and on PlayAnimation) it grows from nothing to
// the local scale it had at creation in 0.5 s with a back-out ease.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class ClosedPlace : public engine::Component {
 public:
  glm::vec3 firstScale{1};

  virtual void PlayAnimation();
  // Records firstScale unless a pop already did: another component's creation may pop this
  // one before its own creation runs, and must not make it record the zero scale of the pop.
  void OnCreate() override;
  void OnEnable() override { PlayAnimation(); }

 private:
  void RecordFirstScale();
  bool recorded_ = false;
};
