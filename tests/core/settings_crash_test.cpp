// Saves are whole frames: a program that writes many keys per frame (whole_frame_pattern.h)
// while the writer thread saves is killed (SIGKILL, at random moments, many times over), or
// its files are copied at random moments while it runs; every saved state must be one
// frame's, load without damage, and never go back to an older frame than the previous load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/whole_frame_pattern.h"
#include "engine/core/file_settings_backend.h"
#include "engine/core/log.h"
#include "engine/core/settings_file_format.h"
#include "engine/core/settings_store.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// The writer program, built beside the tests (see tests/core/CMakeLists.txt).
constexpr const char* kWriterPath = SETTINGS_CRASH_WRITER;
constexpr int kKills = 30;

// A running settings_crash_writer; killed and reaped at the latest when this goes.
class WriterProcess {
 public:
  WriterProcess(const fs::path& dir, int writeDelayMs) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readyFd_ = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string dirArg = dir.string();
    const std::string delayArg = std::to_string(writeDelayMs);
    char* argv[] = {const_cast<char*>(kWriterPath), const_cast<char*>(dirArg.c_str()),
                    const_cast<char*>(delayArg.c_str()), nullptr};
    if (posix_spawn(&pid_, kWriterPath, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
  }
  ~WriterProcess() {
    Kill();
    if (readyFd_ >= 0) ::close(readyFd_);
  }

  bool Started() const { return pid_ > 0; }

  // True once the writer has loaded and begun writing.
  bool WaitUntilWriting(std::chrono::milliseconds timeout) {
    pollfd fd{readyFd_, POLLIN, 0};
    char byte = 0;
    return ::poll(&fd, 1, static_cast<int>(timeout.count())) == 1 && ::read(readyFd_, &byte, 1) == 1 &&
           byte == 'R';
  }

  // Returns the wait status.
  int Kill() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int readyFd_ = -1;
  int status_ = 0;
};

// Removes the test's directory however the test ends.
struct RemovedAtEnd {
  fs::path path;
  ~RemovedAtEnd() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string ReadWhole(const fs::path& path, bool& exists) {
  exists = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  exists = true;
  std::string bytes;
  char buffer[8192];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

fs::path FreshDirectory(const char* name) {
  return fs::temp_directory_path() /
         (std::string(name) + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
}

TEST(SettingsCrashTest, KilledWriterAlwaysLeavesAWholeFrameThatNeverGoesBack) {
  const fs::path dir = FreshDirectory("settings-crash");
  const RemovedAtEnd cleanup{dir};
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterMs(5, 60);

  std::int64_t lastFrame = 0;
  int killsThatSavedProgress = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    {
      // A short write delay keeps the writer saving while the child changes the values.
      WriterProcess writer(dir, 2);
      ASSERT_TRUE(writer.Started()) << kWriterPath;
      ASSERT_TRUE(writer.WaitUntilWriting(std::chrono::seconds(20)));
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
      const int status = writer.Kill();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
    }

    LogCapture log;
    FileSettingsBackend backend(dir);
    const SettingsValues values = backend.Load();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();

    std::string why;
    const auto frame = whole_frame::FrameOf(values, why);
    ASSERT_TRUE(frame) << why;
    EXPECT_GE(*frame, lastFrame) << "the saved state went back";
    if (*frame > lastFrame) ++killsThatSavedProgress;
    lastFrame = *frame;
  }
  std::printf("settings crash test: %d kills, %d saved progress, last frame %lld\n", kKills, killsThatSavedProgress,
              static_cast<long long>(lastFrame));
  EXPECT_GT(killsThatSavedProgress, 0);
}

// Copies the save files at random moments, on a thread of its own until it is stopped, and
// checks that each copy decodes to one whole frame.
class SaveCopier {
 public:
  SaveCopier(std::vector<fs::path> files, unsigned seed)
      : files_(std::move(files)), thread_([this, seed] { Run(seed); }) {}
  ~SaveCopier() { Stop(); }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Copies of a saved frame (not of the empty start), and how many different frames they held.
  int Copies() const { return copies_.load(); }
  int FramesSeen() const { return framesSeen_.load(); }
  // After Stop.
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  void Run(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pauseUs(0, 400);
    std::int64_t lastFrame = 0;
    while (!stop_.load()) {
      std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
      for (const fs::path& path : files_) {
        bool exists = false;
        const std::string bytes = ReadWhole(path, exists);
        if (!exists) continue;  // not written yet, or between the two renames of a save
        const auto decoded = SettingsFileFormat::Decode(bytes);
        std::string why = decoded.error;
        const auto frame = decoded.values ? whole_frame::FrameOf(*decoded.values, why) : std::nullopt;
        if (!frame) {
          faults_.push_back(path.filename().string() + ": " + why);
          continue;
        }
        if (*frame == 0) continue;
        copies_.fetch_add(1);
        if (*frame != lastFrame) framesSeen_.fetch_add(1);
        lastFrame = *frame;
      }
    }
  }

  const std::vector<fs::path> files_;
  std::atomic<bool> stop_{false};
  std::atomic<int> copies_{0};
  std::atomic<int> framesSeen_{0};
  std::vector<std::string> faults_;
  std::thread thread_;  // last: starts once the rest exists
};

// The same from inside one process: the frames run on this thread while the writer thread
// saves and a copier takes the files at random moments, until enough copies of enough
// different frames were taken.
TEST(SettingsCrashTest, EverySavedFileHoldsAWholeFrameWhileFramesAreWritten) {
  constexpr int kWantedCopies = 400;
  constexpr int kWantedFrames = 40;
  constexpr int kMaxFrames = 20'000'000;  // ends the run should the writer never save
  const fs::path dir = FreshDirectory("settings-frames");
  const RemovedAtEnd cleanup{dir};
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));

  auto backend = std::make_unique<FileSettingsBackend>(dir, std::chrono::milliseconds(1));
  SaveCopier copier({backend->FilePath(), backend->BackupPath()}, seed);
  SettingsStore::UseBackend(std::move(backend));
  int frame = 0;
  while (frame < kMaxFrames && (copier.Copies() < kWantedCopies || copier.FramesSeen() < kWantedFrames)) {
    whole_frame::WriteFrame(++frame);
    SettingsStore::Commit();  // the frame's end, as the world does it
  }
  copier.Stop();
  SettingsStore::UseBackend(nullptr);

  std::printf("settings frames test: %d frames written, %d copies of %d saved frames, %zu not whole\n", frame,
              copier.Copies(), copier.FramesSeen(), copier.Faults().size());
  for (std::size_t i = 0; i < copier.Faults().size() && i < 5; ++i) ADD_FAILURE() << copier.Faults()[i];
  EXPECT_TRUE(copier.Faults().empty()) << copier.Faults().size() << " copies were not whole frames";
  EXPECT_GE(copier.FramesSeen(), kWantedFrames);
}

}  // namespace
}  // namespace engine
