#include "game/runner/collectable.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "game/core/stored_int.h"

void Collectable::Show(std::string text, const glm::vec4& color) {
  engine::WorldText& label = *numberText;
  label.text = std::move(text);
  label.color = color;
  textAnimator->SetEnabled(true);
}

void Collectable::Init(float value) {
  const int n = SaturatingToInt(value);  // truncation toward zero, stopping at the int limits
  if (value < 0) Show(std::to_string(n), negative);
  else Show("+$" + std::to_string(n), positive);
}

void Collectable::InitG(float value) { Show("+" + std::to_string(SaturatingToInt(value)), {0, 1, 0, 1}); }

void Collectable::InitLevel() { Show("TAP", {0.99f, 0.98f, 0.94f, 1}); }  // off-white: no pure white on screen

void Collectable::OnAnimationEnd() { GetWorld().Destroy(Owner(), destroyDelay); }

void Collectable::OnAnimationEvent(std::string_view function) {
  if (function == "OnAnimationEnd") OnAnimationEnd();
}

void Collectable::OnLateTick() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Transform& t = GetTransform();
  const glm::vec3 forward = t.Position() - camera->GetTransform().Position();
  if (glm::dot(forward, forward) > 1e-12f) t.LookAt(t.Position() + forward);
}
