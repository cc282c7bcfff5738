#include "game/runner/collectable.h"

#include <cstring>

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

namespace {
// Bit for bit (a sign of zero counts): what the turn computes from must be exactly the same.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Collectable::OnLateTick() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Transform& t = GetTransform();
  const glm::vec3 position = t.Position();
  const glm::vec3 eye = camera->GetTransform().Position();
  const glm::quat parentRotation = t.Parent() ? t.Parent()->Rotation() : glm::quat(1, 0, 0, 0);
  // The turn is a function of these (LookAt from this position, SetRotation under this parent):
  // unchanged, with the rotation it left still in place, it has nothing to do.
  if (faced_ && Same(position, facedPosition_) && Same(eye, facedEye_) && Same(parentRotation, facedParentRotation_) &&
      Same(t.LocalRotation(), facedLocalRotation_))
    return;
  const glm::vec3 forward = position - eye;
  if (glm::dot(forward, forward) > 1e-12f) t.LookAt(position + forward);
  faced_ = true;
  facedPosition_ = position;
  facedEye_ = eye;
  facedParentRotation_ = parentRotation;
  facedLocalRotation_ = t.LocalRotation();
}
