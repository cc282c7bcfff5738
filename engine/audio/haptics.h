// Haptic pulses (a short buzz) of the light, medium and heavy impact kinds, reachable from
// anywhere as static calls. Where a pulse goes: a recorder when a test installed one
// (HapticsRecorder), else the platform hook when the platform set one (the web build sets a
// function that calls navigator.vibrate where it exists), else one log line per pulse (the
// native build: phones' vibration is not reachable from a desktop). Main thread only;
// headless-safe.
#pragma once

#include <string_view>

namespace engine {

// Values are stable (light 0, medium 1, heavy 2) so they can be stored and passed to
// platform code.
enum class HapticImpact { Light = 0, Medium = 1, Heavy = 2 };

class HapticsRecorder;

class Haptics {
 public:
  // `milliseconds` is the suggested buzz length for the kind (DurationMs).
  using PlatformHook = void (*)(HapticImpact impact, int milliseconds);

  static void Pulse(HapticImpact impact);
  static void Light() { Pulse(HapticImpact::Light); }
  static void Medium() { Pulse(HapticImpact::Medium); }
  static void Heavy() { Pulse(HapticImpact::Heavy); }

  // Null restores the log line.
  static void SetPlatformHook(PlatformHook hook) { hook_ = hook; }
  static PlatformHook GetPlatformHook() { return hook_; }
  // The player's setting: while disabled, pulses are dropped (recorders see none either).
  static void SetEnabled(bool enabled) { enabled_ = enabled; }
  static bool Enabled() { return enabled_; }

  // "Light", "Medium", "Heavy".
  static std::string_view Name(HapticImpact impact);
  // Buzz length for the kind: 10, 20 and 40 ms.
  static int DurationMs(HapticImpact impact);

 private:
  friend class HapticsRecorder;
  static inline PlatformHook hook_ = nullptr;
  static inline HapticsRecorder* recorder_ = nullptr;
  static inline bool enabled_ = true;
};

}  // namespace engine
