// The settings card behind the HUD's gear button: sound on/off, vibration on/off and a
// "reset progress" that asks first. The two switches are the player's and are stored under
// "SoundOff" and "VibrationOff" (1 = off; a missing key reads 0, so a new player hears and
// feels the game). Off means the world's audio engine mixes silence (its master volume is 0;
// the page's own unlock mute is left alone) and haptic pulses are dropped, natively and in
// the page. While the card is open the game stands still (time scale 0: no physics steps, so
// no footsteps are paid) and the card's dimmed backdrop takes every touch.
//
// Reset clears the save through the settings store, keeping only the two switches (a player
// resetting progress keeps their sound choice), and reloads scene 0, where the first run
// begins again.
//
// The handlers are bound to the card's controls by the scene; `card`, the labels and
// `confirmCard` are set by the scene (the labels may be absent).
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

class SettingsPanel : public engine::Component {
 public:
  static constexpr const char* PrefsSoundOffKey = "SoundOff";
  static constexpr const char* PrefsVibrationOffKey = "VibrationOff";

  engine::Handle<engine::GameObject> card;         // the whole overlay: backdrop and card
  engine::Handle<engine::GameObject> confirmCard;  // "reset all progress?" with its two answers
  engine::Handle<engine::TextLabel> soundState, vibrationState;  // "ON" / "OFF"
  engine::Handle<engine::Image> soundSwitch, vibrationSwitch;    // tinted onColor / offColor
  glm::vec4 onColor{0.40f, 0.80f, 0.36f, 1};
  glm::vec4 offColor{0.70f, 0.71f, 0.75f, 1};

  // Whether the player has the sound / vibration on (from the store).
  static bool SoundOn();
  static bool VibrationOn();

  bool IsOpen() const { return open_; }

  void Open();
  void Close();
  void ToggleSound();
  void ToggleVibration();
  void AskReset();
  void CancelReset();
  void ConfirmReset();

  // Applies the stored switches to the audio engine and the haptics, hides the card.
  void OnCreate() override;
  // A reload while open must not leave the next scene frozen.
  void OnDestroy() override;

 private:
  void Apply();
  void ShowSwitches();
  void Resume();

  bool open_ = false;
  float pausedScale_ = 1;  // the time scale the card found, given back on close
};
