/*
 * Sends a pulse to the one destination that applies when the call is made; the switch tables
 * supply the length for the hook and the name for the log line.
 */
#include "engine/audio/haptics.h"

#include <string>

#include "engine/audio/haptics_recorder.h"
#include "engine/core/log.h"

namespace engine {

std::string_view Haptics::Name(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::Light: return "Light";
    case HapticImpact::Medium: return "Medium";
    case HapticImpact::Heavy: return "Heavy";
  }
  // Reached by a value outside the three kinds, such as a cast integer; DurationMs gives 0 for the
  // same input.
  return "Unknown";
}

int Haptics::DurationMs(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::Light: return 10;
    case HapticImpact::Medium: return 20;
    case HapticImpact::Heavy: return 40;
  }
  return 0;
}

void Haptics::Pulse(HapticImpact impact) {
  if (!enabled_) return;
  if (recorder_) {
    recorder_->Record(impact);
  } else if (hook_) {
    hook_(impact, DurationMs(impact));
  } else {
    Log::Info("haptics: " + std::string(Name(impact)) + " impact");
  }
}

}  // namespace engine
