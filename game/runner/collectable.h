// A floating popup in the world: shows an amount ("$12", "-2", "+5") or "TAP", plays its
// animation (its controller starts disabled in the template; enabling it plays), turns to
// face the camera every frame, and removes itself a moment after the animation's end event.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/world_text.h"

class Collectable : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Handle<engine::WorldText> numberText;
  engine::Handle<engine::AnimationController> textAnimator;
  float destroyDelay = 0.2f;
  glm::vec4 positive{0.35f, 0.9f, 0.4f, 1};
  glm::vec4 negative{0.95f, 0.3f, 0.3f, 1};

  // "$n" (n the value truncated toward zero) in `positive`, or "n" in `negative` when below 0.
  void Init(float value);
  // "+n" in opaque green.
  void InitG(float value);
  // "TAP" in opaque white.
  void InitLevel();
  // Called by the popup animation's end event: the popup goes destroyDelay seconds later.
  void OnAnimationEnd();

  void OnAnimationEvent(std::string_view function) override;
  void OnLateTick() override;

 private:
  void Show(std::string text, const glm::vec4& color);

  // What the last turn to face the camera depended on and the local rotation it left: while
  // all of them are the same, turning again would set that same rotation.
  bool faced_ = false;
  glm::vec3 facedPosition_{0}, facedEye_{0};
  glm::quat facedParentRotation_{1, 0, 0, 0}, facedLocalRotation_{1, 0, 0, 0};
};
