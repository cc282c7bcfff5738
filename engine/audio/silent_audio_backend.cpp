/*
 * Hands out increasing voice ids and keeps the books on them. Nothing plays, so a voice stays
 * active until Stop is called for it.
 */
#include "engine/audio/silent_audio_backend.h"

namespace engine {

VoiceId SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                                  double offsetSeconds) {
  const VoiceId voice = ++next_;
  ++playCount_;
  active_[voice] = settings;
  plays_.push_back({voice, clip ? clip->Name() : std::string(), settings, offsetSeconds});
  if (plays_.size() > kHistory) plays_.pop_front();
  return voice;
}

void SilentAudioBackend::Stop(VoiceId voice) {
  // erase returns the number of entries removed, so an unknown voice or a second Stop of the same
  // one is not counted.
  if (active_.erase(voice)) ++stopCount_;
}

void SilentAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
  auto it = active_.find(voice);
  if (it != active_.end()) it->second = settings;
}

VoiceSettings SilentAudioBackend::SettingsOf(VoiceId voice) const {
  auto it = active_.find(voice);
  return it == active_.end() ? VoiceSettings{} : it->second;
}

}  // namespace engine
