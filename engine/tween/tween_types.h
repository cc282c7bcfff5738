// Small vocabulary types of the tween engine: what a tween animates, how it loops and how a
// rotation tween turns.
#pragma once

#include <cstdint>

namespace engine {

// How a tween with several loops plays each loop after the first.
enum class LoopType : uint8_t {
  Restart,  // every loop runs from the start value to the end value again
  Yoyo,     // every second loop runs backwards, from the end value to the start value
};

// How a rotation tween given in Euler angles turns.
enum class RotateMode : uint8_t {
  Shortest,  // along the shortest arc to the end orientation (quaternion interpolation)
  Full,      // through the Euler angles as given: 0 -> 360 about Y turns once around
};

// What a tween writes. Transform kinds are handled without callbacks on the hot path.
enum class TweenKind : uint8_t {
  Move,              // world position
  LocalMove,         // local position
  MoveAxis,          // one axis of the world position
  LocalMoveAxis,     // one axis of the local position
  Scale,             // local scale
  ScaleAxis,         // one axis of the local scale
  Rotate,            // world rotation from Euler angles (becomes RotateQuat or RotateEuler)
  LocalRotate,       // local rotation from Euler angles (likewise)
  RotateEuler,       // world Euler angles, interpolated as numbers
  LocalRotateEuler,  // local Euler angles, interpolated as numbers
  RotateQuat,        // world rotation, spherical interpolation
  LocalRotateQuat,   // local rotation, spherical interpolation
  ShakePosition,     // local position around its start, returning there
  Value,             // a value written through a setter callback (float, int, vec2/3/4)
  Field,             // a float field written in place (the field lives in the target)
  DelayedCall,       // nothing written; its completion runs the call
};

// The value type of a TweenKind::Value tween.
enum class TweenValueType : uint8_t { Float, Int, Vec2, Vec3, Vec4 };

}  // namespace engine
