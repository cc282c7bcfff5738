/*
 * Plays one main clip and any number of overlapping one-shots, each with its own clock. Advance
 * moves the clocks and ends sounds by clip length, without asking the backend, so a sound whose
 * voice is 0 still runs its course. AudioEngine sets engine_ when the source is enabled and clears
 * it on removal, and Stop has to run while it is still set to reach the voices.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"

namespace engine {

// engine_ and the voice ids stay at their defaults, since a copy holding them could stop the
// original's sounds.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnEnable(other.playOnEnable) {}

VoiceSettings AudioSource::Settings() const {
  // The pitch floor keeps the clock moving, so a non-looping clip still ends at pitch 0.
  return VoiceSettings{std::clamp(volume, 0.0f, 1.0f), std::max(0.01f, pitch), loop};
}

void AudioSource::OnEnable() {
  GetWorld().GetOrAddSystem<AudioEngine>().Add(this);
  // Play needs engine_, which Add has just set.
  if (playOnEnable && clip) Play();
}

void AudioSource::OnWarmUp(WarmUp& warmUp) {
  if (!clip || clip->IsMade()) return;
  warmUp.Add(*this, clip.get(), [](void*, Component& source) {
    // Reads the clip again because the field may have changed since it was queued; Samples is
    // called only to have them made.
    if (const auto& made = static_cast<AudioSource&>(source).clip) made->Samples();
  });
}

void AudioSource::OnDisable() {
  // Must precede Remove, which clears engine_ and with it the way to the backend.
  Stop();
  if (engine_) engine_->Remove(this);
}

void AudioSource::Play() {
  if (!engine_ || !IsActiveAndEnabled()) {
    Log::Warning("\"" + Owner().Name() + "\" AudioSource.Play: the source is not active; nothing plays");
    return;
  }
  // Only the main voice restarts; one-shots play on.
  if (voice_) engine_->Backend().Stop(voice_);
  voice_ = 0;
  playing_ = false;
  position_ = 0;
  if (!clip) return;
  playingClip_ = clip;
  sent_ = Settings();
  voice_ = engine_->StartVoice(playingClip_, sent_, 0);
  playing_ = true;
}

void AudioSource::Stop() {
  if (engine_) {
    if (voice_) engine_->Backend().Stop(voice_);
    for (const auto& shot : oneShots_)
      if (shot.voice) engine_->Backend().Stop(shot.voice);
  }
  voice_ = 0;
  playing_ = false;
  position_ = 0;
  playingClip_.reset();
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!engine_ || !IsActiveAndEnabled()) {
    Log::Warning("\"" + Owner().Name() + "\" AudioSource.PlayOneShot: the source is not active; nothing plays");
    return;
  }
  if (!oneShot) return;
  VoiceSettings settings = Settings();
  // Volume 0.8 at scale 0.5 gives 0.4; volume 0.5 at scale 3 is capped at 1.
  settings.gain = std::clamp(settings.gain * volumeScale, 0.0f, 1.0f);
  settings.loop = false;
  const VoiceId voice = engine_->StartVoice(oneShot, settings, 0);
  oneShots_.push_back({std::move(oneShot), voice, 0.0, volumeScale});
}

bool AudioSource::IsPlaying() const { return playing_ || !oneShots_.empty(); }

void AudioSource::Advance(double seconds) {
  if (!engine_) return;
  AudioBackend& backend = engine_->Backend();
  if (playing_) {
    const VoiceSettings settings = Settings();
    if (!(settings == sent_)) {
      if (voice_) backend.Update(voice_, settings);
      sent_ = settings;
    }
    // Counted in clip seconds: half a second at pitch 2 moves it by 1.
    position_ += seconds * settings.pitch;
    const double duration = playingClip_->Duration();
    if (settings.loop) {
      // Keeps the overshoot: 2.2 in a clip of 2 seconds becomes 0.2. An empty clip is left out, as
      // fmod by zero gives NaN.
      if (duration > 0) position_ = std::fmod(position_, duration);
    } else if (position_ >= duration) {
      if (voice_) backend.Stop(voice_);
      voice_ = 0;
      playing_ = false;
      position_ = 0;
      playingClip_.reset();
    }
  }
  const float rate = std::max(0.01f, pitch);
  // The predicate also does the work: it advances each shot and stops the voice of one that has
  // ended.
  std::erase_if(oneShots_, [&](OneShot& shot) {
    shot.position += seconds * rate;
    if (shot.position < shot.clip->Duration()) return false;
    if (shot.voice) backend.Stop(shot.voice);
    return true;
  });
}

void AudioSource::Revoice() {
  if (!engine_) return;
  if (playing_) {
    sent_ = Settings();
    // SetBackend has already zeroed the old ids, so nothing needs stopping first.
    voice_ = engine_->StartVoice(playingClip_, sent_, position_);
  }
  for (auto& shot : oneShots_) {
    VoiceSettings settings = Settings();
    settings.gain = std::clamp(settings.gain * shot.scale, 0.0f, 1.0f);
    settings.loop = false;
    shot.voice = engine_->StartVoice(shot.clip, settings, shot.position);
  }
}

void AudioSource::Detach() {
  // The engine is going away and its backend with it, so no voice is stopped here. With engine_
  // null, a later OnDisable skips Remove.
  engine_ = nullptr;
  voice_ = 0;
  playing_ = false;
  position_ = 0;
  playingClip_.reset();
  oneShots_.clear();
}

}  // namespace engine
