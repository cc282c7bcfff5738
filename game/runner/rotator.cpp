/*
 * Combines one endless scale tween with a per-frame Euler step; 2 degrees a frame is 120 a second
 * at 60 frames.
 */
#include "game/runner/rotator.h"

#include "engine/core/transform.h"
#include "engine/tween/tween_functions.h"

void Rotator::OnFirstFrame() {
  engine::TweenScale(GetTransform(), kSwellScale, kSwellSeconds)
      .SetEase(engine::Ease::InBack)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void Rotator::OnTick() {
  engine::Transform& transform = GetTransform();
  transform.SetLocalEulerAngles(transform.LocalEulerAngles() + angleSpeed);
}
