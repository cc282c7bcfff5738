// Saves the settings in the page's storage (localStorage), for the browser build. Only
// compiled under emscripten.
//
// The record is the settings file's JSON (settings_file_format.h) with one more top-level
// member, "generation", a count that grows by one with every save. Saves alternate between
// two keys, `<prefix>.0` and `<prefix>.1`, always overwriting the one that does not hold the
// record the game is running on; loading takes the whole record with the highest generation.
// One localStorage.setItem replaces a key's value whole or not at all, so at every moment
// the storage holds the newest save and the one before it: a save that fails (storage full,
// storage switched off) or a page killed mid-save leaves the previous good record in place.
//
// A damaged record (not JSON, truncated, another format) never stops the game: its bytes are
// kept aside under `<prefix>.damaged-<UTC time>` (never deleted by the game), one warning
// names that key, and the newest good record is loaded (or nothing, when there is none).
//
// A commit of the store (at the end of a frame) only marks the backend dirty; the save of
// the committed state (a whole frame's, never a state between two writes of one frame)
// follows kWriteDelayMs later from a browser timer, between frames, so a burst of changes
// costs one write. The page commits and flushes at once when it is hidden or left
// (visibilitychange, pagehide): closing the tab, switching apps or reloading loses nothing.
// A crash of the page loses at most the last kWriteDelayMs of changes and the frame they
// were made in. Load also asks the browser to keep the storage (navigator.storage.persist), so it
// is not evicted under storage pressure where the browser grants that.
//
// Where the page has no usable storage (a sandboxed frame, storage blocked), Load warns once
// and the settings live in memory for the session.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/settings_backend.h"

namespace engine {

class WebSettingsBackend final : public SettingsBackend {
 public:
  static constexpr const char* kDefaultPrefix = "mergerun.settings";
  static constexpr int kWriteDelayMs = 250;
  // After a failed save, the next attempt comes this much later (or at the next change).
  static constexpr int kRetryDelayMs = 1000;

  // `prefix` names the storage keys; tests pass their own so runs do not meet.
  explicit WebSettingsBackend(std::string prefix = kDefaultPrefix);
  // Saves what is still unsaved and removes the page listeners and the timer.
  ~WebSettingsBackend() override;
  WebSettingsBackend(const WebSettingsBackend&) = delete;
  WebSettingsBackend& operator=(const WebSettingsBackend&) = delete;

  SettingsValues Load() override;
  void Start(const SettingsTable& table) override;
  void MarkDirty() override;
  // Writes now if anything is unsaved. False when the storage refused the record (logged) or
  // there is no storage.
  bool Flush() override;

  // False (after Load) when the page has no usable storage.
  bool Writable() const { return writable_; }
  // The generation of the newest record in storage that this backend wrote or loaded.
  std::uint64_t Generation() const { return generation_; }
  // The key of the record the game is running on ("" before the first save or load of one).
  std::string CurrentKey() const;
  // The committed values: what the next save writes (empty before Start). For the page's
  // test hook.
  SettingsValues CurrentValues() const;
  const std::string& Prefix() const { return prefix_; }

  // The page calls this when it is being hidden or left, between frames. Commits the store
  // and flushes the live backend, if any.
  static void FlushActive();

 private:
  std::string SlotKey(int slot) const;
  void Schedule(int delayMs);
  void CancelTimer();
  static void OnTimer(void* self);
  // Keeps `bytes` aside under a fresh damaged-record key; returns that key, or "" (logged).
  std::string KeepAside(const std::string& bytes);

  const std::string prefix_;
  const SettingsTable* table_ = nullptr;
  bool writable_ = false;
  bool dirty_ = false;
  bool failing_ = false;      // the last save failed; warn again only once it worked
  int timer_ = 0;             // browser timer id, 0 when none is pending
  int currentSlot_ = -1;      // the slot holding the record the game runs on; -1 when none
  std::uint64_t generation_ = 0;
  std::uint64_t savedSequence_ = 0;  // the table's change count that storage holds

  static inline WebSettingsBackend* active_ = nullptr;
};

}  // namespace engine
