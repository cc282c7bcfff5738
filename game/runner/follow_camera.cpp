/*
 * Slides the camera by tween between two local positions; the return point is the local position
 * held at creation, so place the camera before then.
 */
#include "game/runner/follow_camera.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_functions.h"

void FollowCamera::OnCreate() { firstPosition = GetTransform().LocalPosition(); }

void FollowCamera::SetCameraPosition() {
  engine::KillTweens(Owner(), true);
  engine::TweenLocalMove(GetTransform(), targetPosition, moveTime).SetEase(easeType);
}

void FollowCamera::BackPosition() { engine::TweenLocalMove(GetTransform(), firstPosition, moveTime).SetEase(easeType); }
