// Single and repeated vibration requests by impact strength. In this game they only write a
// debug line ("Detected Medium Vibration.") when asked to, and send no haptic pulse; the
// game's own pulses go through engine::Haptics directly. Every operation is static.
#pragma once

#include "engine/audio/haptics.h"
#include "engine/core/component.h"

namespace Main::Scripts::Managers {

class VibrationManager : public engine::Component {
 public:
  static void SingleImpact(engine::HapticImpact intensity, bool shouldDebug);
  // `amount` calls, the i-th after i * `delay` seconds of real time (the first at once, on
  // the next tween advance; the time scale does not stretch the spacing). Nothing for an
  // amount of 0 or less. Needs a current world (its tween engine runs the calls).
  static void MultipleImpact(engine::HapticImpact intensity, int amount, float delay, bool shouldDebug);

 private:
  static void DebugVibration(engine::HapticImpact intensity, bool shouldDebug);
};

}  // namespace Main::Scripts::Managers
