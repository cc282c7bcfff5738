// Saves the settings as one JSON file (settings.json, see settings_file_format.h) in a
// directory, written behind the main thread by a writer thread of its own.
//
// A commit of the store (at the end of a frame) only marks the backend dirty. The writer
// then waits kWriteDelay to gather the frames that follow, copies the committed values (a
// whole frame's, never a state between two writes of one frame) under the table's lock and
// replaces the file atomically: it writes settings.json.tmp, flushes it to disk, renames the
// current settings.json to settings.json.bak (the last good copy), renames the new file over
// settings.json and flushes the directory. A crash at any moment leaves a whole file, either
// settings.json or, between the two renames, only settings.json.bak, which Load then uses.
//
// Loading a damaged file never stops the game: it is moved aside as
// settings.json.damaged-<UTC time> (never deleted), one warning names it, and the last good
// copy is loaded (or nothing, when there is none). Only a regular file of at most
// kMaxFileBytes is read (a FIFO, a device or a huge file counts as damaged). A file that
// exists but cannot be read (permissions, an I/O error) is left where it is, with one
// warning: the run starts with no settings and keeps them in memory only, so nothing is
// saved over it. A directory that cannot be created or written is reported by a warning,
// and the settings are then kept in memory only.
//
// Files are only ever created fresh: the temporary file (settings.json.<pid>-<n>.tmp, one per
// backend) is unlinked and then created exclusively, never through a link. Each instance
// takes settings.json.lock (an flock, holding the holder's pid); a second instance on the
// same directory warns once and still saves (the last to save wins). A lock whose holder
// has ended is taken over silently, and its holder removes the temporary files that killed
// instances left (of processes that have ended).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings_backend.h"

namespace engine {

class FileSettingsBackend final : public SettingsBackend {
 public:
  static constexpr const char* kFileName = "settings.json";
  // How long the writer gathers commits after the first one before it writes.
  static constexpr std::chrono::milliseconds kWriteDelay{180};
  // How long the writer waits between attempts while writing fails.
  static constexpr std::chrono::milliseconds kRetryDelay{1000};
  // The most progress a crash (of the game or of the device) loses, in time before it: a
  // change is committed at the end of its frame, and durable at most kWriteDelay plus two
  // writes after that (the write under way at the commit, then its own). With frames of
  // 1/60 s and writes that take up to 150 ms, that is 0.5 s. Storage that stalls for longer,
  // or a longer frame, stretches the window by as much.
  static constexpr std::chrono::milliseconds kMaxLossWindow{500};
  // The largest settings file read; a save is a few KB.
  static constexpr long long kMaxFileBytes = 16ll << 20;

  // `writeDelay` replaces kWriteDelay (tests shorten it). Nothing is touched on disk until
  // Load.
  explicit FileSettingsBackend(std::filesystem::path directory,
                               std::chrono::milliseconds writeDelay = kWriteDelay);
  // Writes what is still unsaved, on the caller's behalf, and joins the writer.
  ~FileSettingsBackend() override;
  FileSettingsBackend(const FileSettingsBackend&) = delete;
  FileSettingsBackend& operator=(const FileSettingsBackend&) = delete;

  // Creates the directory when it is missing and checks that it can be written.
  SettingsValues Load() override;
  void Start(const SettingsTable& table) override;
  void MarkDirty() override;
  bool Flush() override;

  std::filesystem::path FilePath() const;
  std::filesystem::path BackupPath() const;
  std::filesystem::path TemporaryPath() const;  // this backend's own
  std::filesystem::path LockPath() const;
  // False (after Load) when changes stay in memory only.
  bool Writable() const { return writable_; }
  // The table's change count that the file on disk holds; it only grows. Any thread.
  std::uint64_t DurableSequence() const;
  // The table's latest committed change count (0 before Start). Any thread.
  std::uint64_t ChangeSequence() const;

 private:
  void PrepareDirectory();
  // Takes the directory's lock, or warns once that another instance holds it. Main thread.
  void TakeLock();
  void RemoveStaleTemporaryFiles();
  void RunWriter();
  // Empty on success, else what failed. Writer thread.
  std::string WriteSnapshot(const SettingsValues& values) const;
  // The writer thread does not log (the log is the main thread's): it leaves lines here, and
  // the main thread writes them out at its next call. Call with mutex_ held.
  void Report(LogLevel level, std::string text);
  void WriteReports();

  const std::filesystem::path directory_;
  const std::filesystem::path temporaryPath_;
  const std::chrono::milliseconds writeDelay_;
  bool prepared_ = false;  // main thread only, like writable_
  bool writable_ = false;
  const SettingsTable* table_ = nullptr;
  int lockFd_ = -1;  // the flock'd lock file while this instance holds it
  std::thread writer_;

  std::atomic<bool> dirty_{false};
  std::atomic<bool> hasReports_{false};
  // Guards what follows. Never held together with the table's lock.
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer waits on it
  std::condition_variable written_;  // Flush waits on it
  bool stopping_ = false;
  bool flushRequested_ = false;
  bool failing_ = false;
  std::string lastError_;
  std::uint64_t durableSequence_ = 0;
  std::uint64_t attemptsStarted_ = 0;
  std::uint64_t attemptsFinished_ = 0;
  std::vector<LogLine> reports_;
};

}  // namespace engine
