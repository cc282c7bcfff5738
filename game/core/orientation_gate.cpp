#include "game/core/orientation_gate.h"

#include "engine/core/time.h"
#include "engine/physics/screen.h"
#include "engine/ui/canvas.h"

void OrientationGate::Check() {
  const bool landscape = engine::Screen::Width() > engine::Screen::Height();
  if (landscape == holding_) return;
  holding_ = landscape;
  if (landscape) {
    pausedScale_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
  } else {
    engine::Time::SetTimeScale(pausedScale_);
  }
  if (engine::GameObject* c = card.Get()) c->SetActive(landscape);
}

void OrientationGate::OnDestroy() {
  // A scene unloaded in landscape must not leave the next one paused.
  if (holding_) engine::Time::SetTimeScale(pausedScale_);
  holding_ = false;
}

void OrientationGate::OnLateTick() {
  engine::GameObject* words = content.Get();
  const engine::Canvas* on = canvas.Get();
  if (!holding_ || !words || !on || on->ScaleFactor() <= 0) return;
  // The scale a canvas sized by the screen's height has (the reference scaler's rule).
  const float byHeight = static_cast<float>(engine::Screen::Height()) * 0.4618f / 1536.0f;
  const glm::vec3 scale(contentScale * byHeight / on->ScaleFactor());
  if (words->GetTransform().LocalScale() != scale) words->GetTransform().SetLocalScale(scale);
}
