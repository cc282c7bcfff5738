#include "engine/core/file_settings_backend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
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
  // Unreadable: it is there but cannot be read (permissions, an I/O error); it may be whole,
  // so it is neither moved aside nor replaced.
  enum class State { Missing, Good, Damaged, Unreadable } state = State::Missing;
  SettingsValues values;
  std::string reason;  // why it is damaged or unreadable
};

FileRead Damaged(std::string reason) {
  FileRead read;
  read.state = FileRead::State::Damaged;
  read.reason = std::move(reason);
  return read;
}

FileRead Unreadable(int error) {
  FileRead read;
  read.state = FileRead::State::Unreadable;
  read.reason = std::strerror(error);
  return read;
}

std::string TooLarge() {
  return "it is larger than " + std::to_string(FileSettingsBackend::kMaxFileBytes >> 20) +
         " MiB, far more than any save";
}

FileRead ReadSettingsFile(const fs::path& path) {
  // Only a regular file of sane size is read: a FIFO would block start-up, a link to a
  // device (/dev/zero) would never end. Checked before opening (so no device is opened) and
  // again on what was opened (it may have been swapped in between).
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};  // no such file, or no such directory
    return Unreadable(errno);
  }
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Damaged("it is a link to nothing");
    return Unreadable(errno);
  }
  if (!S_ISREG(info.st_mode)) return Damaged("it is not a regular file");
  if (info.st_size > FileSettingsBackend::kMaxFileBytes) return Damaged(TooLarge());

  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead{} : Unreadable(errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Damaged("it is not a regular file");
  }
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Unreadable(error);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > static_cast<size_t>(FileSettingsBackend::kMaxFileBytes)) {
      ::close(fd);
      return Damaged(TooLarge());  // it grew while being read
    }
  }
  ::close(fd);
  auto decoded = SettingsFileFormat::Decode(bytes);
  if (!decoded.values) return Damaged(std::move(decoded.error));
  FileRead read;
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

// Creates `path` as a new file of its own: whatever has that name (a stale temporary file, a
// link to another file, planted or left over) is removed first, and the file is then made
// exclusively, never through a link, so no other file can be truncated or written.
// `access` is O_WRONLY or O_RDWR.
int CreateFresh(const fs::path& path, int access = O_WRONLY) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  return ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
}

// Writes `bytes` as the whole content of the new file `path` and flushes them to the device.
std::string WriteDurably(const fs::path& path, const std::string& bytes) {
  const int fd = CreateFresh(path);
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

namespace {
std::atomic<unsigned> instances{0};
}  // namespace

FileSettingsBackend::FileSettingsBackend(std::filesystem::path directory,
                                         std::chrono::milliseconds writeDelay)
    : directory_(std::move(directory)),
      temporaryPath_(directory_ / (std::string(kFileName) + "." + std::to_string(::getpid()) + "-" +
                                   std::to_string(instances.fetch_add(1)) + ".tmp")),
      writeDelay_(writeDelay) {}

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
  // The lock file stays: the next instance takes it over (an flock ends with its holder).
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::filesystem::path FileSettingsBackend::FilePath() const { return directory_ / kFileName; }

std::filesystem::path FileSettingsBackend::BackupPath() const {
  return directory_ / (std::string(kFileName) + ".bak");
}

std::filesystem::path FileSettingsBackend::TemporaryPath() const { return temporaryPath_; }

std::filesystem::path FileSettingsBackend::LockPath() const {
  return directory_ / (std::string(kFileName) + ".lock");
}

void FileSettingsBackend::TakeLock() {
  const fs::path path = LockPath();
  // Like the temporary file, the lock file is never written through a link: anything but a
  // plain file of its own under that name is replaced by a fresh one.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat info {};
  if (fd < 0 ? errno == ELOOP : (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)) {
    if (fd >= 0) ::close(fd);
    fd = CreateFresh(path, O_RDWR);
  }
  if (fd < 0) {
    Log::Warning("settings: cannot open the lock file " + path.string() + " (" + std::strerror(errno) +
                 "); another instance on this directory would go unnoticed");
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Ours, whether the file is new or a holder that ended left it (its lock ended with it).
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Should this fail, the lock holds all the same; only the pid a second instance shows is
    // missing.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    lockFd_ = fd;
    RemoveStaleTemporaryFiles();
    return;
  }
  const int error = errno;
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  ::close(fd);
  if (error != EWOULDBLOCK) {
    Log::Warning("settings: cannot lock " + path.string() + " (" + std::strerror(error) +
                 "); another instance on this directory would go unnoticed");
    return;
  }
  const long holder = n > 0 ? std::strtol(text, nullptr, 10) : 0;
  Log::Warning("settings: another instance" + (holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string()) +
               " is using " + directory_.string() + "; both save there, and the last to save wins");
}

void FileSettingsBackend::RemoveStaleTemporaryFiles() {
  // Names are settings.json.<pid>-<instance>.tmp. One whose process has ended is a leftover
  // of an instance killed mid-save; one of a live process may be a save under way.
  const std::string prefix = std::string(kFileName) + ".";
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const auto dash = middle.find('-');
    const std::string pid = middle.substr(0, dash);
    if (pid.empty() || pid.size() > 9 || middle.find_first_not_of("0123456789-") != std::string::npos) continue;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH) continue;
    ::unlink(it->path().c_str());
  }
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
  const fs::path probe = TemporaryPath();
  const int fd = CreateFresh(probe);
  if (fd < 0) {
    Log::Warning("settings: cannot write in the directory " + directory_.string() + " (" + std::strerror(errno) +
                 "); settings are kept in memory only and will not be saved");
    return;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  writable_ = true;
  TakeLock();
}

SettingsValues FileSettingsBackend::Load() {
  PrepareDirectory();
  const fs::path path = FilePath();
  const fs::path backupPath = BackupPath();
  FileRead primary = ReadSettingsFile(path);
  if (primary.state == FileRead::State::Good) return std::move(primary.values);
  // A file that cannot be read may well be whole, and newer than the last good copy: it
  // stays where it is, and nothing is saved over it (or over the copy) this run.
  auto cannotRead = [this](const fs::path& unreadable, const std::string& reason) {
    writable_ = false;
    Log::Warning("settings: cannot read " + unreadable.string() + " (" + reason +
                 "); left it where it is; starting with no settings, kept in memory only for this run");
    return SettingsValues{};
  };
  if (primary.state == FileRead::State::Unreadable) return cannotRead(path, primary.reason);

  // Only reached when settings.json is missing or damaged, so the backup is read only then.
  FileRead backup = ReadSettingsFile(backupPath);
  if (backup.state == FileRead::State::Unreadable) {
    if (primary.state == FileRead::State::Damaged) {
      // Still kept aside, so that it is not lost whatever happens to the copy later.
      std::string error;
      const fs::path moved = MoveAside(path, error);
      Log::Warning("settings: " + path.string() + " is damaged (" + primary.reason + "); " +
                   (moved.empty() ? "could not move it aside (" + error + ")" : "kept it as " + moved.string()));
    }
    return cannotRead(backupPath, backup.reason);
  }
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
    case FileRead::State::Unreadable:  // handled above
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
  const fs::path temporary = TemporaryPath();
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
