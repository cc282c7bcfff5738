/*
 * Passes single and repeated requests to one logging helper; the repeats are all queued up front,
 * not chained.
 */
#include "game/services/vibration_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_functions.h"

namespace Main::Scripts::Managers {

void VibrationManager::SingleImpact(engine::HapticImpact intensity, bool shouldDebug) {
  DebugVibration(intensity, shouldDebug);
}

void VibrationManager::MultipleImpact(engine::HapticImpact intensity, int amount, float delay, bool shouldDebug) {
  // Amount 3 with delay 0.2 queues calls for 0, 0.2 and 0.4 seconds. The arguments are captured by
  // value because the calls outlive this function.
  for (int i = 0; i < amount; ++i)
    engine::DelayedCall(static_cast<float>(i) * delay, [intensity, shouldDebug] { DebugVibration(intensity, shouldDebug); },
                        /*realTime=*/true);
}

void VibrationManager::DebugVibration(engine::HapticImpact intensity, bool shouldDebug) {
  if (!shouldDebug) return;
  engine::Log::Info("Detected " + std::string(engine::Haptics::Name(intensity)) + " Vibration.");
}

}  // namespace Main::Scripts::Managers
