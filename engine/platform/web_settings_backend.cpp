#ifdef __EMSCRIPTEN__
#include "engine/platform/web_settings_backend.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/settings_file_format.h"
#include "engine/core/settings_store.h"
#include "engine/core/settings_table.h"

// The page's storage, reached from JavaScript. Every function catches what the browser
// throws (storage switched off, a sandboxed frame, a full quota) and reports it by its
// result, so no exception crosses into the wasm side.

// 1 when localStorage can be read.
EM_JS(int, mergerun_storage_available, (), {
  try {
    return (typeof localStorage !== 'undefined' && localStorage !== null &&
            (localStorage.getItem('mergerun.probe'), true)) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// The value under `key` as a malloc'd UTF-8 string the caller frees; null when the key is
// absent or the storage cannot be read (then *failed is 1).
EM_JS(char*, mergerun_storage_get, (const char* key, int* failed), {
  HEAP32[failed >> 2] = 0;
  try {
    var value = localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var bytes = _malloc(size);
    stringToUTF8(value, bytes, size);
    return bytes;
  } catch (e) {
    HEAP32[failed >> 2] = 1;
    return 0;
  }
});

// 1 when stored. 0 when the storage refused it; then the browser's reason is left for
// mergerun_storage_error.
EM_JS(int, mergerun_storage_set, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    Module['mergerunStorageError'] = String(e && e.name ? e.name + ': ' + e.message : e);
    return 0;
  }
});

// Removes `key`; nothing when it is absent or the storage refuses.
EM_JS(void, mergerun_storage_remove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

// The reason of the last refused write, as a malloc'd UTF-8 string the caller frees.
EM_JS(char*, mergerun_storage_error, (), {
  var text = Module['mergerunStorageError'] || 'unknown error';
  var size = lengthBytesUTF8(text) + 1;
  var bytes = _malloc(size);
  stringToUTF8(text, bytes, size);
  return bytes;
});

// Asks the browser not to evict the page's storage. Fire and forget: the answer only
// changes how long the saves survive, never whether the game runs.
EM_JS(void, mergerun_storage_ask_persist, (), {
  try {
    if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function(granted) {
        Module['mergerunStoragePersisted'] = !!granted;
      }, function() {
        Module['mergerunStoragePersisted'] = false;
      });
    }
  } catch (e) {
  }
});

// Flushes the save when the page is hidden or left. Registered once per page; the handler
// reaches whichever backend is live then.
EM_JS(void, mergerun_storage_listen_page_hide, (), {
  if (Module['mergerunStorageListening'] || typeof window === 'undefined') return;
  Module['mergerunStorageListening'] = true;
  var flush = function() {
    if (Module['_mergerun_web_settings_flush']) Module['_mergerun_web_settings_flush']();
  };
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);
});

extern "C" EMSCRIPTEN_KEEPALIVE void mergerun_web_settings_flush() { engine::WebSettingsBackend::FlushActive(); }

namespace engine {
namespace {

struct OwnedCString {
  char* text = nullptr;
  ~OwnedCString() { std::free(text); }
};

std::optional<std::string> StorageGet(const std::string& key, bool& failed) {
  int failedFlag = 0;
  OwnedCString value{mergerun_storage_get(key.c_str(), &failedFlag)};
  failed = failedFlag != 0;
  if (!value.text) return std::nullopt;
  return std::string(value.text);
}

std::string StorageError() {
  OwnedCString text{mergerun_storage_error()};
  return text.text ? text.text : "unknown error";
}

// What one slot holds.
struct SlotRead {
  enum class State { Missing, Good, Damaged } state = State::Missing;
  std::string bytes;
  SettingsValues values;
  std::uint64_t generation = 0;
  std::string reason;  // why it is damaged
};

SlotRead ReadSlot(const std::string& key) {
  SlotRead read;
  bool failed = false;
  auto bytes = StorageGet(key, failed);
  if (failed) {
    read.state = SlotRead::State::Damaged;
    read.reason = "it cannot be read";
    return read;
  }
  if (!bytes) return read;
  read.bytes = std::move(*bytes);
  auto decoded = SettingsFileFormat::DecodeRecord(read.bytes);
  if (!decoded.values) {
    read.state = SlotRead::State::Damaged;
    read.reason = std::move(decoded.error);
    return read;
  }
  read.state = SlotRead::State::Good;
  read.values = std::move(*decoded.values);
  read.generation = decoded.generation;
  return read;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return stamp;
}

}  // namespace

WebSettingsBackend::WebSettingsBackend(std::string prefix) : prefix_(std::move(prefix)) {}

WebSettingsBackend::~WebSettingsBackend() {
  CancelTimer();
  if (table_ && writable_) Flush();
  if (active_ == this) active_ = nullptr;
}

std::string WebSettingsBackend::SlotKey(int slot) const { return prefix_ + "." + std::to_string(slot); }

std::string WebSettingsBackend::CurrentKey() const { return currentSlot_ < 0 ? std::string() : SlotKey(currentSlot_); }

std::string WebSettingsBackend::KeepAside(const std::string& bytes) {
  const std::string base = prefix_ + ".damaged-" + UtcStamp();
  for (int n = 1; n < 1000; ++n) {
    const std::string key = n == 1 ? base : base + "-" + std::to_string(n);
    bool failed = false;
    if (StorageGet(key, failed) || failed) continue;
    if (mergerun_storage_set(key.c_str(), bytes.c_str())) return key;
    Log::Warning("settings: could not keep the damaged record aside (" + StorageError() + ")");
    return {};
  }
  Log::Warning("settings: could not keep the damaged record aside (no free key)");
  return {};
}

SettingsValues WebSettingsBackend::Load() {
  writable_ = mergerun_storage_available() != 0;
  if (!writable_) {
    Log::Warning("settings: the page has no usable storage; progress is kept for this session only");
    return {};
  }
  mergerun_storage_ask_persist();

  SlotRead slots[2] = {ReadSlot(SlotKey(0)), ReadSlot(SlotKey(1))};
  // The newest whole record wins; a damaged one is kept aside whatever its age, so nothing
  // the player had is lost for good.
  int best = -1;
  for (int slot = 0; slot < 2; ++slot) {
    SlotRead& read = slots[slot];
    if (read.state == SlotRead::State::Damaged) {
      const std::string aside = read.bytes.empty() ? std::string() : KeepAside(read.bytes);
      // Once its bytes are safe under the new key the slot is cleared, so the next start
      // does not keep the same record aside again.
      if (!aside.empty()) mergerun_storage_remove(SlotKey(slot).c_str());
      Log::Warning("settings: the record " + SlotKey(slot) + " is damaged (" + read.reason + ")" +
                   (aside.empty() ? std::string() : "; kept aside as " + aside) +
                   "; using the last good record");
      continue;
    }
    if (read.state == SlotRead::State::Good && (best < 0 || read.generation > slots[best].generation)) best = slot;
  }
  if (best < 0) {
    currentSlot_ = -1;
    generation_ = 0;
    return {};
  }
  currentSlot_ = best;
  generation_ = slots[best].generation;
  return std::move(slots[best].values);
}

void WebSettingsBackend::Start(const SettingsTable& table) {
  table_ = &table;
  savedSequence_ = table.CommittedSequence();
  active_ = this;
  if (writable_) mergerun_storage_listen_page_hide();
}

void WebSettingsBackend::MarkDirty() {
  if (!table_ || !writable_) return;
  dirty_ = true;
  if (timer_ == 0) Schedule(kWriteDelayMs);
}

void WebSettingsBackend::Schedule(int delayMs) {
  CancelTimer();
  timer_ = static_cast<int>(emscripten_set_timeout(&WebSettingsBackend::OnTimer, delayMs, this));
}

void WebSettingsBackend::CancelTimer() {
  if (timer_ != 0) emscripten_clear_timeout(timer_);
  timer_ = 0;
}

void WebSettingsBackend::OnTimer(void* self) {
  auto* backend = static_cast<WebSettingsBackend*>(self);
  backend->timer_ = 0;
  if (!backend->Flush() && backend->dirty_) backend->Schedule(kRetryDelayMs);
}

bool WebSettingsBackend::Flush() {
  if (!table_ || !writable_) return false;
  CancelTimer();
  auto snapshot = table_->TakeSnapshot();
  if (snapshot.sequence == savedSequence_) {
    dirty_ = false;
    return true;
  }
  // Overwrite the slot that does not hold the record the game runs on: the one it holds
  // stays whole until this save has landed.
  const int slot = currentSlot_ == 0 ? 1 : 0;
  const std::uint64_t generation = generation_ + 1;
  const std::string key = SlotKey(slot);
  const std::string record = SettingsFileFormat::EncodeRecord(snapshot.values, generation);
  if (!mergerun_storage_set(key.c_str(), record.c_str())) {
    dirty_ = true;
    if (!failing_) Log::Warning("settings: the page's storage refused the save (" + StorageError() + "); retrying");
    failing_ = true;
    return false;
  }
  if (failing_) Log::Info("settings: saving works again");
  failing_ = false;
  currentSlot_ = slot;
  generation_ = generation;
  savedSequence_ = snapshot.sequence;
  dirty_ = table_->CommittedSequence() != savedSequence_;
  return true;
}

SettingsValues WebSettingsBackend::CurrentValues() const { return table_ ? table_->TakeSnapshot().values : SettingsValues{}; }

void WebSettingsBackend::FlushActive() {
  // The page runs one frame per callback, so this is between two frames: what was written
  // outside a frame is committed first.
  SettingsStore::Commit();
  if (active_) active_->Flush();
}

}  // namespace engine
#endif  // __EMSCRIPTEN__
