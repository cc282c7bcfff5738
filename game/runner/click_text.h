// Tap hint: floats a "TAP" popup near its object every `duration` seconds, forever.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/runner/collectable.h"

class ClickText : public engine::Component {
 public:
  engine::Handle<Collectable> clickText;
  float duration = 1;

  void OnFirstFrame() override;

 private:
  engine::Routine PopupRoutine();
};
