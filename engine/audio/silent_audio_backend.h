// The backend of the headless build and of machines without sound: plays nothing but keeps
// count of what would have played (and the settings), so tests and bots can check sounds.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace engine {

struct SilentPlay {
  VoiceId voice;
  std::string clip;  // the clip's name
  VoiceSettings settings;
  double offset;
};

class SilentAudioBackend : public AudioBackend {
 public:
  // The most recent starts kept in Plays(); older ones are only counted.
  static constexpr std::size_t kHistory = 1024;

  std::string_view Name() const override { return "silent"; }
  bool IsAudible() const override { return false; }
  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                double offsetSeconds = 0) override;
  void Stop(VoiceId voice) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void SetMasterGain(float gain) override { masterGain_ = gain; }

  std::size_t PlayCount() const { return playCount_; }
  std::size_t StopCount() const { return stopCount_; }
  std::size_t ActiveVoiceCount() const { return active_.size(); }
  bool IsActive(VoiceId voice) const { return active_.count(voice) != 0; }
  // Settings of an active voice (default settings when it is not active).
  VoiceSettings SettingsOf(VoiceId voice) const;
  const std::deque<SilentPlay>& Plays() const { return plays_; }
  float MasterGain() const { return masterGain_; }

 private:
  VoiceId next_ = 0;
  std::size_t playCount_ = 0;
  std::size_t stopCount_ = 0;
  std::unordered_map<VoiceId, VoiceSettings> active_;
  std::deque<SilentPlay> plays_;
  float masterGain_ = 1;
};

}  // namespace engine
