/*
 * Free functions that start, query and stop tweens, each a thin call into the single Tweens
 * engine. Transform tweens pack their end value into a vec4 and go through Start, where the kind
 * tells the engine what those four numbers mean; shakes, float fields and delayed calls have
 * engine calls of their own. No state is kept here, and the handle returned is the engine's.
 */
#include "engine/tween/tween_functions.h"

#include "engine/core/transform.h"

namespace engine {
namespace {

// The axis matters to the kinds that change one coordinate and the mode to the Euler rotations;
// other callers leave the defaults.
TweenHandle Start(TweenKind kind, Transform& target, const glm::vec4& end, float duration, int axis = 0,
                  RotateMode mode = RotateMode::Shortest) {
  return Tweens::Get().StartTransform(kind, target, end, duration, axis, mode);
}

glm::vec4 Vec(const glm::vec3& v) { return glm::vec4(v, 0); }
// A single value sits in x whichever axis it is for: TweenMoveY to 3 sends (3, 0, 0, 0) with axis
// 1.
glm::vec4 Vec(float x) { return glm::vec4(x, 0, 0, 0); }

}  // namespace

TweenHandle TweenMove(Transform& t, const glm::vec3& to, float d) { return Start(TweenKind::Move, t, Vec(to), d); }
TweenHandle TweenMoveX(Transform& t, float to, float d) { return Start(TweenKind::MoveAxis, t, Vec(to), d, 0); }
TweenHandle TweenMoveY(Transform& t, float to, float d) { return Start(TweenKind::MoveAxis, t, Vec(to), d, 1); }
TweenHandle TweenMoveZ(Transform& t, float to, float d) { return Start(TweenKind::MoveAxis, t, Vec(to), d, 2); }
TweenHandle TweenLocalMove(Transform& t, const glm::vec3& to, float d) {
  return Start(TweenKind::LocalMove, t, Vec(to), d);
}
TweenHandle TweenLocalMoveX(Transform& t, float to, float d) { return Start(TweenKind::LocalMoveAxis, t, Vec(to), d, 0); }
TweenHandle TweenLocalMoveY(Transform& t, float to, float d) { return Start(TweenKind::LocalMoveAxis, t, Vec(to), d, 1); }
TweenHandle TweenLocalMoveZ(Transform& t, float to, float d) { return Start(TweenKind::LocalMoveAxis, t, Vec(to), d, 2); }

// Spreads the number over three axes, so a uniform scale to 2 is one tween to (2, 2, 2).
TweenHandle TweenScale(Transform& t, float to, float d) { return Start(TweenKind::Scale, t, Vec(glm::vec3(to)), d); }
TweenHandle TweenScale(Transform& t, const glm::vec3& to, float d) { return Start(TweenKind::Scale, t, Vec(to), d); }
TweenHandle TweenScaleX(Transform& t, float to, float d) { return Start(TweenKind::ScaleAxis, t, Vec(to), d, 0); }
TweenHandle TweenScaleY(Transform& t, float to, float d) { return Start(TweenKind::ScaleAxis, t, Vec(to), d, 1); }
TweenHandle TweenScaleZ(Transform& t, float to, float d) { return Start(TweenKind::ScaleAxis, t, Vec(to), d, 2); }

TweenHandle TweenRotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
  // The angles go on as given, not as a quaternion, along with the mode; the 0 only fills the axis
  // argument before it.
  return Start(TweenKind::Rotate, t, Vec(euler), d, 0, mode);
}
TweenHandle TweenLocalRotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
  return Start(TweenKind::LocalRotate, t, Vec(euler), d, 0, mode);
}
TweenHandle TweenRotateQuaternion(Transform& t, const glm::quat& to, float d) {
  // Packed as x, y, z, w, whereas glm's quaternion constructor takes w first by default, so keep
  // the order in mind when unpacking.
  return Start(TweenKind::RotateQuat, t, glm::vec4(to.x, to.y, to.z, to.w), d);
}
TweenHandle TweenLocalRotateQuaternion(Transform& t, const glm::quat& to, float d) {
  return Start(TweenKind::LocalRotateQuat, t, glm::vec4(to.x, to.y, to.z, to.w), d);
}

TweenHandle TweenShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
  // One strength serves all three axes; the overload below takes them separately.
  return Tweens::Get().StartShake(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}
TweenHandle TweenShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato,
                               float randomness, bool snapping, bool fadeOut) {
  return Tweens::Get().StartShake(t, duration, strength, vibrato, randomness, snapping, fadeOut);
}

TweenHandle TweenValue(TweenTarget owner, float& field, float to, float duration) {
  return Tweens::Get().StartField(owner, field, to, duration);
}

TweenHandle DelayedCall(float seconds, std::function<void()> call, bool realTime) {
  // Started without an owner, so the returned handle is all the caller gets to refer to it by.
  return Tweens::Get().StartDelayedCall(TweenTarget::None(), seconds, std::move(call), realTime);
}
TweenHandle DelayedCall(TweenTarget owner, float seconds, std::function<void()> call, bool realTime) {
  // The callable is moved along, so its captures are not copied here.
  return Tweens::Get().StartDelayedCall(owner, seconds, std::move(call), realTime);
}

int KillTweens(TweenTarget target, bool complete) { return Tweens::Get().KillTweens(target, complete); }
bool IsTweening(TweenTarget target) { return Tweens::Get().IsTweening(target); }
int CountTweens(TweenTarget target) { return Tweens::Get().CountTweens(target); }

}  // namespace engine
