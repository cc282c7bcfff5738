/*
 * Runs the settings card on top of the settings store. A toggle writes its key, then Apply reads
 * the store again and passes the result to the audio engine, the haptics and the labels, so the
 * store is the one source of both switches. Open stops time and remembers the scale it found;
 * Resume gives that scale back, reached either through Close or through the component's
 * destruction. open_ guards the pair, so a repeated call changes nothing.
 */
#include "game/core/settings_panel.h"

#include "engine/audio/audio_engine.h"
#include "engine/audio/haptics.h"
#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

using engine::SettingsStore;

bool SettingsPanel::SoundOn() { return SettingsStore::GetInt(PrefsSoundOffKey) == 0; }
bool SettingsPanel::VibrationOn() { return SettingsStore::GetInt(PrefsVibrationOffKey) == 0; }

void SettingsPanel::OnCreate() {
  Apply();
  if (card) card->SetActive(false);
  if (confirmCard) confirmCard->SetActive(false);
}

void SettingsPanel::OnDestroy() { Resume(); }

void SettingsPanel::Apply() {
  GetWorld().GetOrAddSystem<engine::AudioEngine>().SetMasterVolume(SoundOn() ? 1.0f : 0.0f);
  engine::Haptics::SetEnabled(VibrationOn());
  ShowSwitches();
}

void SettingsPanel::ShowSwitches() {
  const struct {
    bool on;
    engine::Handle<engine::TextLabel>& label;
    engine::Handle<engine::Image>& image;
  } switches[] = {{SoundOn(), soundState, soundSwitch}, {VibrationOn(), vibrationState, vibrationSwitch}};
  for (const auto& s : switches) {
    if (s.label) s.label->text = s.on ? "ON" : "OFF";
    if (s.image) s.image->color = s.on ? onColor : offColor;
  }
}

void SettingsPanel::Open() {
  // A second Open would record the paused scale 0, and closing would then leave the game stopped.
  if (open_) return;
  open_ = true;
  pausedScale_ = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0);
  if (confirmCard) confirmCard->SetActive(false);
  ShowSwitches();
  card->SetActive(true);
}

void SettingsPanel::Resume() {
  if (!open_) return;
  open_ = false;
  engine::Time::SetTimeScale(pausedScale_);
}

void SettingsPanel::Close() {
  if (!open_) return;
  if (confirmCard) confirmCard->SetActive(false);
  card->SetActive(false);
  Resume();
}

void SettingsPanel::ToggleSound() {
  // The key holds "off", so the current "on" state is exactly the new value: sound on (stored 0)
  // writes 1, sound off writes 0.
  SettingsStore::SetInt(PrefsSoundOffKey, SoundOn() ? 1 : 0);
  Apply();
}

void SettingsPanel::ToggleVibration() {
  SettingsStore::SetInt(PrefsVibrationOffKey, VibrationOn() ? 1 : 0);
  Apply();
  // Feel what was switched on.
  if (VibrationOn()) engine::Haptics::Medium();
}

void SettingsPanel::AskReset() {
  if (open_ && confirmCard) confirmCard->SetActive(true);
}

void SettingsPanel::CancelReset() {
  if (confirmCard) confirmCard->SetActive(false);
}

void SettingsPanel::ConfirmReset() {
  if (!open_) return;
  // Both switches must be read before DeleteAll, which removes their keys with the rest.
  const int soundOff = SettingsStore::GetInt(PrefsSoundOffKey);
  const int vibrationOff = SettingsStore::GetInt(PrefsVibrationOffKey);
  SettingsStore::DeleteAll();
  // A 0 needs no writing back, since a missing key reads as 0 too.
  if (soundOff) SettingsStore::SetInt(PrefsSoundOffKey, soundOff);
  if (vibrationOff) SettingsStore::SetInt(PrefsVibrationOffKey, vibrationOff);
  // The game stays stopped until the reload at the end of this frame (the time scale comes
  // back when this panel is destroyed with the scene): a footstep paid in between would
  // store gold again into the cleared save.
  if (confirmCard) confirmCard->SetActive(false);
  card->SetActive(false);
  GetWorld().LoadScene(0);
}
