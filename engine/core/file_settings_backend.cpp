#include "engine/core/file_settings_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/settings_file_format.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(const char* what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// What one file on disk holds.
struct FileRead {
  enum class State { Missing, Good, Damaged } state = State::Missing;
  SettingsValues values;
  std::string reason;  // why it is damaged
};

FileRead ReadSettingsFile(const fs::path& path) {
  FileRead read;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return read;  // no such file, or no such directory
    read.state = FileRead::State::Damaged;
    read.reason = std::string("it cannot be read: ") + std::strerror(errno);
    return read;
  }
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.state = FileRead::State::Damaged;
      read.reason = std::string("it cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return read;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  auto decoded = SettingsFileFormat::Decode(bytes);
  if (!decoded.values) {
    read.state = FileRead::State::Damaged;
    read.reason = std::move(decoded.error);
    return read;
  }
  read.state = FileRead::State::Good;
  read.values = std::move(*decoded.values);
  return read;
}

// Moves a damaged file out of the way under a name no other file has. Returns the new path,
// or empty (with `error` set) when it could not be moved.
fs::path MoveAside(const fs::path& path, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.string() + ".damaged-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(target, ec) || ec) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    error = std::strerror(errno);
    return {};
  }
  error = "no free name to move it to";
  return {};
}

// Writes `bytes` as the whole content of `path` and flushes them to the device.
std::string WriteDurably(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoText("cannot create", path, errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return ErrnoText("cannot write", path, error);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return ErrnoText("cannot flush", path, error);
  }
  if (::close(fd) != 0) return ErrnoText("cannot close", path, errno);
  return {};
}

std::string FlushDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrnoText("cannot open directory", directory, errno);
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0) return ErrnoText("cannot flush directory", directory, error);
  return {};
}

}  // namespace

FileSettingsBackend::FileSettingsBackend(std::filesystem::path directory,
                                         std::chrono::milliseconds writeDelay)
    : directory_(std::move(directory)), writeDelay_(writeDelay) {}

FileSettingsBackend::~FileSettingsBackend() {
  const bool started = writer_.joinable();
  if (started) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();  // the writer makes its last write before it ends
  }
  WriteReports();
  if (started && durableSequence_ < table_->CommittedSequence()) {
    Log::Warning("settings: could not save " + FilePath().string() + " before closing (" + lastError_ +
                 "); the changes since its last successful write are lost");
  }
}

std::filesystem::path FileSettingsBackend::FilePath() const { return directory_ / kFileName; }

std::filesystem::path FileSettingsBackend::BackupPath() const {
  return directory_ / (std::string(kFileName) + ".bak");
}

void FileSettingsBackend::PrepareDirectory() {
  if (prepared_) return;
  prepared_ = true;
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (!ec && !fs::is_directory(directory_, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    Log::Warning("settings: cannot create the directory " + directory_.string() + " (" + ec.message() +
                 "); settings are kept in memory only and will not be saved");
    return;
  }
  // Only a real file shows that the directory takes writes (permissions, read-only mounts,
  // a full disk's inodes); the writer uses this same name for its temporary file.
  const fs::path probe = directory_ / (std::string(kFileName) + ".tmp");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("settings: cannot write in the directory " + directory_.string() + " (" + std::strerror(errno) +
                 "); settings are kept in memory only and will not be saved");
    return;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  writable_ = true;
}

SettingsValues FileSettingsBackend::Load() {
  PrepareDirectory();
  const fs::path path = FilePath();
  const fs::path backupPath = BackupPath();
  FileRead primary = ReadSettingsFile(path);
  if (primary.state == FileRead::State::Good) return std::move(primary.values);

  // Only reached when settings.json is missing or damaged, so the backup is read only then.
  FileRead backup = ReadSettingsFile(backupPath);
  auto keepAside = [this](const fs::path& damaged) {
    std::string error;
    const fs::path moved = MoveAside(damaged, error);
    if (!moved.empty()) return "kept it as " + moved.string();
    // Left in place, the writer's first save would move it over the last good copy.
    writable_ = false;
    return "could not move it aside (" + error + "), so left it in place and will not save settings";
  };

  if (primary.state == FileRead::State::Missing) {
    if (backup.state == FileRead::State::Missing) return {};
    if (backup.state == FileRead::State::Good) {
      Log::Info("settings: " + path.string() + " is missing; loaded the last good copy " + backupPath.string());
      return std::move(backup.values);
    }
    Log::Warning("settings: the last good copy " + backupPath.string() + " is damaged (" + backup.reason + "); " +
                 keepAside(backupPath) + "; " + path.string() + " is missing; starting with no settings");
    return {};
  }

  std::string message =
      "settings: " + path.string() + " is damaged (" + primary.reason + "); " + keepAside(path) + "; ";
  SettingsValues values;
  switch (backup.state) {
    case FileRead::State::Good:
      message += "loaded the last good copy " + backupPath.string();
      values = std::move(backup.values);
      break;
    case FileRead::State::Missing:
      message += "there is no earlier good copy; starting with no settings";
      break;
    case FileRead::State::Damaged:
      message += "the last good copy " + backupPath.string() + " is damaged too (" + backup.reason + "), " +
                 keepAside(backupPath) + "; starting with no settings";
      break;
  }
  Log::Warning(message);
  return values;
}

void FileSettingsBackend::Start(const SettingsTable& table) {
  table_ = &table;
  PrepareDirectory();
  if (!writable_) return;
  // What was just loaded is on disk already.
  durableSequence_ = table.CommittedSequence();
  try {
    writer_ = std::thread([this] { RunWriter(); });
  } catch (const std::system_error& e) {
    writable_ = false;
    Log::Warning("settings: cannot start the settings writer (" + std::string(e.what()) +
                 "); settings are kept in memory only and will not be saved");
  }
}

void FileSettingsBackend::MarkDirty() {
  if (hasReports_.load(std::memory_order_relaxed)) WriteReports();
  if (!writer_.joinable()) return;
  // Only the first change after a write wakes the writer; the rest ride along with it.
  if (!dirty_.exchange(true)) {
    // Locking orders this with the writer's check of dirty_, so the wake-up is not lost.
    std::lock_guard lock(mutex_);
    wake_.notify_one();
  }
}

bool FileSettingsBackend::Flush() {
  bool durable = false;
  if (writer_.joinable()) {
    const std::uint64_t target = table_->CommittedSequence();
    std::unique_lock lock(mutex_);
    if (durableSequence_ < target) {
      // Wait for a write that starts after this request: one under way may predate the
      // latest changes, or may fail.
      const std::uint64_t started = attemptsStarted_;
      flushRequested_ = true;
      dirty_.store(true);
      wake_.notify_one();
      written_.wait(lock, [&] { return durableSequence_ >= target || attemptsFinished_ > started; });
    }
    durable = durableSequence_ >= target;
  }
  WriteReports();
  return durable;
}

std::uint64_t FileSettingsBackend::DurableSequence() const {
  std::lock_guard lock(mutex_);
  return durableSequence_;
}

std::uint64_t FileSettingsBackend::ChangeSequence() const { return table_ ? table_->CommittedSequence() : 0; }

void FileSettingsBackend::RunWriter() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return dirty_.load() || stopping_; });
    if (!dirty_.load()) return;  // stopping with everything saved
    if (!stopping_ && !flushRequested_) {
      // Gather the changes that follow the first one (or wait out a failing disk); a flush
      // or the end cuts the wait short.
      wake_.wait_for(lock, failing_ ? kRetryDelay : writeDelay_, [&] { return stopping_ || flushRequested_; });
    }
    const bool finalWrite = stopping_;
    flushRequested_ = false;
    ++attemptsStarted_;
    // Cleared before the copy: a change made after this point marks dirty again and is
    // written next time, even when the copy below already has it.
    dirty_.store(false);
    lock.unlock();

    SettingsTable::Snapshot snapshot;
    std::string error;
    try {
      snapshot = table_->TakeSnapshot();
      error = WriteSnapshot(snapshot.values);
    } catch (const std::exception& e) {
      error = e.what();
    }

    lock.lock();
    ++attemptsFinished_;
    if (error.empty()) {
      durableSequence_ = snapshot.sequence;
      if (failing_) Report(LogLevel::Info, "settings: saving " + FilePath().string() + " works again");
      failing_ = false;
    } else {
      dirty_.store(true);
      if (!failing_)
        Report(LogLevel::Warning, "settings: could not save " + FilePath().string() + " (" + error +
                                      "); keeping the settings in memory and trying again");
      failing_ = true;
      lastError_ = error;
    }
    written_.notify_all();
    if (finalWrite && failing_) return;  // the destructor reports what is lost
  }
}

std::string FileSettingsBackend::WriteSnapshot(const SettingsValues& values) const {
  const fs::path path = FilePath();
  const fs::path temporary = directory_ / (std::string(kFileName) + ".tmp");
  if (auto error = WriteDurably(temporary, SettingsFileFormat::Encode(values)); !error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The file being replaced is good (this backend wrote it, or loaded it whole), so it
  // becomes the last good copy. When it is missing the existing copy stays.
  const fs::path backupPath = BackupPath();
  if (::rename(path.c_str(), backupPath.c_str()) != 0 && errno != ENOENT) {
    const std::string error = ErrnoText("cannot rename", path, errno);
    ::unlink(temporary.c_str());
    return error;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string error = ErrnoText("cannot rename", temporary, errno);
    ::unlink(temporary.c_str());
    return error;
  }
  return FlushDirectory(directory_);
}

void FileSettingsBackend::Report(LogLevel level, std::string text) {
  reports_.push_back({level, std::move(text)});
  hasReports_.store(true, std::memory_order_relaxed);
}

void FileSettingsBackend::WriteReports() {
  std::vector<LogLine> lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(reports_);
    hasReports_.store(false, std::memory_order_relaxed);
  }
  for (const auto& line : lines) Log::Write(line.level, line.text);
}

}  // namespace engine
