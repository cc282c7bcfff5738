/*
 * Clones the clickText object in an endless routine, labels each copy through InitLevel and waits
 * `duration` seconds before the next.
 */
#include "game/runner/click_text.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

void ClickText::OnFirstFrame() {
  started_ = true;
  StartRoutine("PopupRoutine", PopupRoutine());
}

void ClickText::OnEnable() {
  // An enable that comes before the first frame is skipped, leaving the first start to
  // OnFirstFrame.
  if (started_) StartRoutine("PopupRoutine", PopupRoutine());
}

engine::Routine ClickText::PopupRoutine() {
  for (;;) {
    const glm::vec3 at = GetTransform().LocalPosition() + offset + spread * engine::Random::InsideUnitSphere();
    engine::GameObject& popup = GetWorld().Instantiate(clickText->Owner(), at, glm::quat(1, 0, 0, 0), nullptr);
    popup.GetComponent<Collectable>()->InitLevel();
    co_await engine::Wait::Seconds(duration);  // resumes on a later frame even for 0
  }
}
