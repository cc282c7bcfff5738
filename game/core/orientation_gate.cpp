#include "game/core/orientation_gate.h"

#include "engine/core/time.h"
#include "engine/physics/screen.h"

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
