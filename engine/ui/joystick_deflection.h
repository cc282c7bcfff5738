// The arithmetic of a virtual joystick, apart from any widget: how an offset of the finger
// from the joystick's centre becomes a deflection and a direction. The offset is given in
// units of the joystick's radius (1 = at the rim of its base).
//
//   - restricted to one axis, the other component of the offset is dropped;
//   - within the dead zone (a fraction of the radius) the deflection is zero;
//   - beyond the rim the deflection is shortened to length 1, so it never exceeds 1;
//   - the direction is the deflection after snapping: a snapped axis reads -1, 0 or +1
//     (0 when the deflection points less than 22.5 degrees away from the other axis, so
//     snapping both axes gives the eight compass directions).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class JoystickAxis { Both, Horizontal, Vertical };

class JoystickDeflection {
 public:
  float deadZone = 0;
  JoystickAxis axis = JoystickAxis::Both;
  bool snapX = false;
  bool snapY = false;

  // Deflection of length <= 1 for an offset in radius units.
  glm::vec2 Deflect(const glm::vec2& offset) const;
  // The deflection with each snapped axis turned into -1, 0 or +1.
  glm::vec2 Snap(const glm::vec2& deflection) const;
};

}  // namespace engine
