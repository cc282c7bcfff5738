// Keeps a perspective camera's view at least as wide as at a reference aspect: on a screen
// narrower than `referenceAspect` (width / height) the vertical field of view opens until the
// horizontal one equals the reference's, so what fills the width on the reference phone
// (the board, the trash bin, the tap areas) still fits; on wider screens the field stays at
// `fieldOfView`. Runs after every frame's other updates, so a resize or a turn takes effect
// in the frame it happens.
#pragma once

#include "engine/core/component.h"

class CameraAspectFit : public engine::Component {
 public:
  float fieldOfView = 36;            // vertical, degrees, at the reference aspect and wider
  float referenceAspect = 9.0f / 16;

  // The vertical field of view (degrees) for a screen of `aspect` (width / height).
  float FieldOfViewFor(float aspect) const;

  void OnFirstFrame() override { Apply(); }
  void OnLateTick() override { Apply(); }

 private:
  void Apply();
};
