/*
 * Plays clips through a pool of OpenAL sources and hands out voice ids that go stale once their
 * source is reused. Start uploads the clip if it has no buffer yet, picks a slot and plays it;
 * Stop and Update find the slot again through the id and ignore an id that no longer matches.
 * These calls first make the backend's own context current, and do nothing when there is none. A
 * loopback backend works the same way, with Render pulling the mix into memory.
 */
#include "engine/audio/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#if defined(MERGERUN_HAS_ALSA)
#include <alsa/asoundlib.h>
#endif

#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"

// Calling convention of ALC functions; emscripten's headers leave it undefined.
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif

namespace engine {
namespace {

// ALC_SOFT_loopback, declared here so the code builds against OpenAL headers without the
// extension header (emscripten); the functions are looked up at run time.
constexpr ALCenum kFormatChannels = 0x1990;  // ALC_FORMAT_CHANNELS_SOFT
constexpr ALCenum kFormatType = 0x1991;      // ALC_FORMAT_TYPE_SOFT
constexpr ALCenum kStereo = 0x1501;          // ALC_STEREO_SOFT
constexpr ALCenum kFloat = 0x1406;           // ALC_FLOAT_SOFT
using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

}  // namespace

struct OpenAlAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  RenderFn render = nullptr;  // set for a loopback device
  struct Buffer {
    std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
    ALuint id;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers;
  struct Slot {
    ALuint source = 0;
    // 0 before the first use and after Stop. A voice that ran out by itself keeps its id here
    // until the slot is reused.
    VoiceId voice = 0;
    uint64_t started = 0;  // start order, for taking the oldest
  };
  std::vector<Slot> slots;
  uint64_t starts = 0;
  uint32_t generation = 0;
  bool warnedFailure = false;

  // AL calls act on whichever context is current, and another backend may have taken over since
  // the last call, so the methods that use AL come here first. False means there is no context and
  // the caller must leave AL alone.
  bool MakeCurrent() const {
    if (!context) return false;
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    return true;
  }

  // Upload and source failures share the flag, so only the first of either kind reaches the log.
  void WarnOnce(const std::string& what) {
    if (warnedFailure) return;
    warnedFailure = true;
    Log::Warning("audio: " + what);
  }

  // Needs an open device. On failure the context is null again, while the device stays open for
  // the caller or ~Impl to close.
  bool CreateContext(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
      if (context) alcDestroyContext(context);
      context = nullptr;
      return false;
    }
    return true;
  }

  // Returns 0 on failure and caches nothing, so the next start of the clip tries the upload again.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) return it->second.id;
    std::vector<int16_t> pcm(clip->FrameCount());
    const auto samples = clip->Samples();
    // Clamping first keeps the product within 16 bits: 1.5 becomes 1.0 and is stored as 32767, and
    // -1.0 as -32767.
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint id = 0;
    // AL holds an error until it is read, so an older one is cleared here; otherwise it would be
    // blamed on this upload.
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
      if (id) alDeleteBuffers(1, &id);
      WarnOnce("could not upload clip \"" + clip->Name() + "\"; some sounds will be missing");
      return 0;
    }
    buffers.emplace(clip.get(), Buffer{clip, id});
    return id;
  }

  // The low 8 bits of an id are the slot index, enough for kMaxVoices. Comparing the whole id
  // rejects a voice whose slot has moved on: 256 (generation 1, slot 0) stops matching once the
  // slot holds 1024 (generation 4, slot 0).
  Slot* SlotOf(VoiceId voice) {
    if (!voice) return nullptr;
    const std::size_t index = static_cast<std::size_t>(voice & 0xFFu);
    if (index >= slots.size() || slots[index].voice != voice) return nullptr;
    return &slots[index];
  }

  // Prefers a slot that has gone quiet, then a new source while under the limit, then the slot
  // started longest ago, whose sound is cut off. The pointer is good only until slots grows again.
  Slot* FreeSlot() {
    for (auto& slot : slots) {
      if (!slot.voice) return &slot;
      // Preset so that a query that writes nothing leaves the slot counted as free.
      ALint state = AL_STOPPED;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING && state != AL_PAUSED) return &slot;
    }
    if (slots.size() < static_cast<std::size_t>(kMaxVoices)) {
      Slot slot;
      alGetError();
      alGenSources(1, &slot.source);
      if (alGetError() == AL_NO_ERROR) {
        // Not positional: every sound is heard at its own gain.
        alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(slot.source, AL_POSITION, 0, 0, 0);
        alSourcef(slot.source, AL_ROLLOFF_FACTOR, 0);
        slots.push_back(slot);
        return &slots.back();
      }
    }
    // Reached at the limit, or earlier when AL refuses another source. Without any slot there is
    // no minimum to dereference.
    if (slots.empty()) return nullptr;
    return &*std::min_element(slots.begin(), slots.end(),
                              [](const Slot& a, const Slot& b) { return a.started < b.started; });
  }

  ~Impl() {
    if (MakeCurrent()) {
      for (auto& slot : slots) {
        alSourceStop(slot.source);
        // AL does not delete a buffer that is still attached to a source, so the sources let go of
        // theirs first.
        alSourcei(slot.source, AL_BUFFER, 0);
        alDeleteSources(1, &slot.source);
      }
      for (auto& [key, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    // Comes last because a device's contexts must be gone before it is closed. It also covers an
    // Impl whose context could not be made.
    if (device) alcCloseDevice(device);
  }
};

namespace {

#if defined(MERGERUN_HAS_ALSA)
// Installing a function that does nothing drops the messages; passing null instead would bring
// back ALSA's default printing.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

// The libraries under the backend print their own diagnostics to stderr (OpenAL Soft's
// "AL lib: (EE) ..." lines, ALSA's "ALSA lib ... Unknown PCM default" when there is no card);
// a player should see only the backend's one warning. Their documented switches, set once
// before the first device is opened: OpenAL Soft's log level (unless the user set one) and
// ALSA's error handler (the ALSA library OpenAL Soft loads is this process's one).
void OpenAlAudioBackend::QuietLibraryLogs() {
  // The static's initialiser runs once per process, even when several threads arrive together, so
  // repeated calls change nothing.
  static const bool quiet = [] {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(MERGERUN_HAS_ALSA)
    snd_lib_error_set_handler(&IgnoreAlsaError);
#endif
    return true;
  }();
  (void)quiet;
}

OpenAlAudioBackend::OpenAlAudioBackend() : impl_(std::make_unique<Impl>()) {
  QuietLibraryLogs();
  impl_->device = alcOpenDevice(nullptr);
  if (!impl_->device) {
    Log::Warning("audio: no sound device could be opened; running silent");
    return;
  }
  if (!impl_->CreateContext(nullptr)) {
    Log::Warning("audio: the sound device has no usable context; running silent");
    alcCloseDevice(impl_->device);
    // Keeps ~Impl from closing the device a second time.
    impl_->device = nullptr;
  }
}

// Takes over an Impl that OpenLoopback has already opened, so the default device is not touched.
OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::unique_ptr<AudioBackend> OpenAlAudioBackend::CreateOrSilent() {
  auto backend = std::make_unique<OpenAlAudioBackend>();
  if (backend->IsOpen()) return backend;
  return std::make_unique<SilentAudioBackend>();
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int sampleRate, std::string* whyNot) {
  auto fail = [&](std::string reason) -> std::unique_ptr<OpenAlAudioBackend> {
    if (whyNot) *whyNot = std::move(reason);
    return nullptr;
  };
  QuietLibraryLogs();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("ALC_SOFT_loopback is not available");
  auto open = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<FormatSupportedFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) return fail("ALC_SOFT_loopback functions are missing");
  // From here on the Impl owns what is opened: each later fail return destroys it, which closes
  // the device.
  auto impl = std::make_unique<Impl>();
  impl->device = open(nullptr);
  if (!impl->device) return fail("the loopback device did not open");
  if (!supported(impl->device, sampleRate, kStereo, kFloat))
    return fail("the loopback device cannot render stereo float at " + std::to_string(sampleRate) + " Hz");
  // Key and value pairs ended by 0. They fix the mix to the layout Render relies on, two floats
  // per frame.
  const ALCint attributes[] = {kFormatChannels, kStereo, kFormatType, kFloat, ALC_FREQUENCY, sampleRate, 0};
  if (!impl->CreateContext(attributes)) return fail("the loopback device has no usable context");
  impl->render = render;
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

bool OpenAlAudioBackend::IsOpen() const { return impl_->context != nullptr; }

bool OpenAlAudioBackend::IsLoopback() const { return impl_->render != nullptr; }

bool OpenAlAudioBackend::Render(std::span<float> interleaved) {
  if (!impl_->render || !impl_->MakeCurrent()) return false;
  // The span counts floats but the call takes frames: 1024 floats are 512 frames, and a span of
  // 1025 also gives 512, leaving its last float unwritten.
  impl_->render(impl_->device, interleaved.data(), static_cast<ALCsizei>(interleaved.size() / 2));
  return true;
}

VoiceId OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                                  double offsetSeconds) {
  if (!clip || clip->FrameCount() == 0 || !impl_->MakeCurrent()) return 0;
  // Done before a slot is chosen, so a failed upload does not cut off a playing sound.
  const ALuint buffer = impl_->BufferFor(clip);
  if (!buffer) return 0;
  Impl::Slot* slot = impl_->FreeSlot();
  if (!slot) {
    impl_->WarnOnce("no sound source could be created; some sounds will be missing");
    return 0;
  }
  const std::size_t index = static_cast<std::size_t>(slot - impl_->slots.data());
  // Generations start at 1, so even slot 0 gets a nonzero id. The third start landing in slot 2
  // gives 3 * 256 + 2 = 770.
  const VoiceId voice = (static_cast<VoiceId>(++impl_->generation) << 8) | index;
  slot->voice = voice;
  slot->started = ++impl_->starts;
  // The slot may still be playing an older voice, and AL refuses to change the buffer of a playing
  // source.
  alSourceStop(slot->source);
  alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(slot->source, AL_GAIN, settings.gain);
  alSourcef(slot->source, AL_PITCH, settings.pitch);
  alSourcei(slot->source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  // Set after the buffer it refers to and before play, so the sound begins at the offset.
  if (offsetSeconds > 0) alSourcef(slot->source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
  alSourcePlay(slot->source);
  return voice;
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
  if (!impl_->MakeCurrent()) return;
  if (Impl::Slot* slot = impl_->SlotOf(voice)) {
    alSourceStop(slot->source);
    // Makes later calls with this id do nothing and lets FreeSlot take the slot without asking AL.
    slot->voice = 0;
  }
}

void OpenAlAudioBackend::Update(VoiceId voice, const VoiceSettings& settings) {
  if (!impl_->MakeCurrent()) return;
  if (Impl::Slot* slot = impl_->SlotOf(voice)) {
    alSourcef(slot->source, AL_GAIN, settings.gain);
    alSourcef(slot->source, AL_PITCH, settings.pitch);
    alSourcei(slot->source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  }
}

void OpenAlAudioBackend::SetMasterGain(float gain) {
  // The listener belongs to the context, so this scales all of the backend's sources and leaves
  // their own gains as set.
  if (impl_->MakeCurrent()) alListenerf(AL_GAIN, gain);
}

}  // namespace engine
