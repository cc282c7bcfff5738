// Kills a process that is writing settings (SIGKILL, at random moments, many times over) and
// checks after each kill that the directory loads without damage, holds a state the store
// really had, and never goes back to an older state than the previous load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "engine/core/file_settings_backend.h"
#include "engine/core/log.h"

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

// A stored integer, or 0 when the key is absent. A wrong type fails the test.
std::int64_t IntOrZero(const SettingsValues& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return 0;
  if (auto* value = std::get_if<std::int32_t>(&it->second)) return *value;
  ADD_FAILURE() << key << " is not an integer";
  return -1;
}

std::int64_t StringAsIntOrZero(const SettingsValues& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return 0;
  if (auto* value = std::get_if<std::string>(&it->second)) return std::stoll(*value);
  ADD_FAILURE() << key << " is not a string";
  return -1;
}

// Removes the test's directory however the test ends.
struct RemovedAtEnd {
  fs::path path;
  ~RemovedAtEnd() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(SettingsCrashTest, KilledWriterAlwaysLeavesAWholeStateThatNeverGoesBack) {
  const fs::path dir = fs::temp_directory_path() /
                       ("settings-crash-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  const RemovedAtEnd cleanup{dir};
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterMs(5, 60);

  std::int64_t lastA = 0;
  int killsThatSavedProgress = 0;
  int statesBetweenSteps = 0;  // saved while a step was half done: A != C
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

    const std::int64_t a = IntOrZero(values, "A");
    const std::int64_t b = IntOrZero(values, "B");
    const std::int64_t c = StringAsIntOrZero(values, "C");
    EXPECT_LE(c, b);
    EXPECT_LE(b, a);
    EXPECT_LE(a, c + 1);
    EXPECT_GE(a, lastA) << "the saved state went back";
    if (a > lastA) ++killsThatSavedProgress;
    if (a != c) ++statesBetweenSteps;
    lastA = a;
  }
  std::printf("settings crash test: %d kills, %d saved progress, %d saved mid-step, last A = %lld\n", kKills,
              killsThatSavedProgress, statesBetweenSteps, static_cast<long long>(lastA));
  EXPECT_GT(killsThatSavedProgress, 0);
}

}  // namespace
}  // namespace engine
