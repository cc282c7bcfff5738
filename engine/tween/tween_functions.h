// The tween engine's entry points: start tweens of transforms and values, delayed calls, and
// kill or query by target. All run on the current world's Tweens (Tweens::Get()); each start
// returns a TweenHandle for chained settings:
//   TweenScale(label, 1.2f, 0.2f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
// A tween reads its start value when it starts (after its delay), so a delayed move starts
// from wherever the object is by then. A tween stops silently (no callbacks) once its target,
// or the owner a value tween is bound to, is destroyed.
#pragma once

#include <bit>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_target.h"
#include "engine/tween/tweens.h"

namespace engine {

class Transform;

// Positions: world (Move) or local to the parent (LocalMove); one axis keeps the others as
// they are at each step.
TweenHandle TweenMove(Transform& target, const glm::vec3& to, float duration);
TweenHandle TweenMoveX(Transform& target, float to, float duration);
TweenHandle TweenMoveY(Transform& target, float to, float duration);
TweenHandle TweenMoveZ(Transform& target, float to, float duration);
TweenHandle TweenLocalMove(Transform& target, const glm::vec3& to, float duration);
TweenHandle TweenLocalMoveX(Transform& target, float to, float duration);
TweenHandle TweenLocalMoveY(Transform& target, float to, float duration);
TweenHandle TweenLocalMoveZ(Transform& target, float to, float duration);

// Local scale, uniform or per axis.
TweenHandle TweenScale(Transform& target, float to, float duration);
TweenHandle TweenScale(Transform& target, const glm::vec3& to, float duration);
TweenHandle TweenScaleX(Transform& target, float to, float duration);
TweenHandle TweenScaleY(Transform& target, float to, float duration);
TweenHandle TweenScaleZ(Transform& target, float to, float duration);

// Rotation to Euler angles (degrees, the transform's convention), world or local. Shortest
// turns along the shortest arc to that orientation; Full goes through the angles as numbers
// (0 -> 360 about Y is one full turn). Relative rotations always go through the angles.
TweenHandle TweenRotate(Transform& target, const glm::vec3& euler, float duration,
                        RotateMode mode = RotateMode::Shortest);
TweenHandle TweenLocalRotate(Transform& target, const glm::vec3& euler, float duration,
                             RotateMode mode = RotateMode::Shortest);
// Rotation to an orientation, by spherical interpolation. Relative: by `to` after the start.
TweenHandle TweenRotateQuaternion(Transform& target, const glm::quat& to, float duration);
TweenHandle TweenLocalRotateQuaternion(Transform& target, const glm::quat& to, float duration);

// Shakes the local position as an offset on top of wherever the object is placed (by other
// tweens or code, applied after them each frame); when it ends or is killed the offset is
// gone, so a still object ends exactly where it started. `strength`: the largest offset per axis; `vibrato`: direction changes per second;
// `randomness`: degrees (0..180) each new direction may stray from the opposite of the last;
// `snapping`: whole units; `fadeOut`: offsets shrink towards the end. Offsets come from
// engine::Random (seed it for reproducible shakes), at most Tweens::kMaxShakePoints of them.
// Uses the default easing unless set; loops replay the same offsets.
TweenHandle TweenShakePosition(Transform& target, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
TweenHandle TweenShakePosition(Transform& target, float duration, const glm::vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// A float field written in place. Contract: `field` lives as long as `owner` (normally a
// member of it); the tween stops when the owner is destroyed.
TweenHandle TweenValue(TweenTarget owner, float& field, float to, float duration);

namespace tween_detail {

template <class T>
glm::vec4 ToVec4(const T& value) {
  if constexpr (std::is_same_v<T, float>) return glm::vec4(value, 0, 0, 0);
  // Whole numbers travel bit for bit (a float holds only 24 bits of them).
  else if constexpr (std::is_same_v<T, int>) return glm::vec4(std::bit_cast<float>(value), 0, 0, 0);
  else if constexpr (std::is_same_v<T, glm::vec2>) return glm::vec4(value, 0, 0);
  else if constexpr (std::is_same_v<T, glm::vec3>) return glm::vec4(value, 0);
  else return value;
}

template <class T>
T FromVec4(const glm::vec4& v) {
  if constexpr (std::is_same_v<T, float>) return v.x;
  else if constexpr (std::is_same_v<T, int>) return std::bit_cast<int>(v.x);
  else if constexpr (std::is_same_v<T, glm::vec2>) return glm::vec2(v);
  else if constexpr (std::is_same_v<T, glm::vec3>) return glm::vec3(v);
  else return v;
}

template <class T>
constexpr TweenValueType ValueTypeOf() {
  if constexpr (std::is_same_v<T, float>) return TweenValueType::Float;
  else if constexpr (std::is_same_v<T, int>) return TweenValueType::Int;
  else if constexpr (std::is_same_v<T, glm::vec2>) return TweenValueType::Vec2;
  else if constexpr (std::is_same_v<T, glm::vec3>) return TweenValueType::Vec3;
  else return TweenValueType::Vec4;
}

template <class Getter>
using GetterValue = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

}  // namespace tween_detail

// A value read through `getter` (once, when the tween starts) and written through `setter`
// on every step: float, int, glm::vec2, glm::vec3 or glm::vec4 (a colour), the type the
// getter returns. Ints are exact over their whole range: each step rounds to the nearest
// whole number (halves away from zero) and the last one is the end value. The tween is bound to `owner` (the object or component the callbacks
// reach into): it stops silently once the owner is destroyed, so the callbacks never run on
// a dead owner. Example (an alpha group's alpha):
//   TweenValue(group, [&group] { return group.Alpha(); }, [&group](float a) { group.SetAlpha(a); }, 0.0f, 0.2f);
template <class Getter, class Setter>
TweenHandle TweenValue(TweenTarget owner, Getter getter, Setter setter,
                       std::type_identity_t<tween_detail::GetterValue<Getter>> to, float duration) {
  using T = tween_detail::GetterValue<Getter>;
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, glm::vec2> ||
                    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>,
                "TweenValue tweens float, int, glm::vec2, glm::vec3 or glm::vec4");
  return Tweens::Get().StartValue(
      owner, tween_detail::ValueTypeOf<T>(),
      [g = std::move(getter)]() mutable { return tween_detail::ToVec4<T>(static_cast<T>(g())); },
      [s = std::move(setter)](const glm::vec4& v) mutable { s(tween_detail::FromVec4<T>(v)); },
      tween_detail::ToVec4<T>(to), duration);
}

// Runs `call` once after `seconds` of scaled time, or of real time (not stretched by the time
// scale, so it runs even at a time scale of 0). Kill it through its handle. Unbound calls
// run even after a scene change; bind one to an `owner` so it never runs once the owner is
// destroyed (the usual choice when `call` reaches into a component).
TweenHandle DelayedCall(float seconds, std::function<void()> call, bool realTime = false);
TweenHandle DelayedCall(TweenTarget owner, float seconds, std::function<void()> call, bool realTime = false);

// Ends every tween of `target`: its own, and for a scene object also those of its transform
// and components. With complete, each first jumps to its final value (for yoyo loops, where
// the last loop ends) and runs OnUpdate and OnComplete; OnKill runs either way. Returns how
// many ended. Tweens started from those callbacks keep running.
int KillTweens(TweenTarget target, bool complete = false);
// Whether `target` (same matching as KillTweens) has tweens running or waiting to start.
bool IsTweening(TweenTarget target);
int CountTweens(TweenTarget target);

}  // namespace engine
