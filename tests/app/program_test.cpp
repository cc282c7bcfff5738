// The release programs as a user runs them, each on a data directory of its own: the
// default data directory, signals in a run without a window, and screenshots that cannot
// be taken or written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope, restoring what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct DataDirCase {
  const char* name;
  std::optional<std::string> xdg;
  std::string expected;
};
void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }

class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

// The base-directory rules: an absolute $XDG_DATA_HOME is used, a relative or empty one is
// ignored (a relative one would follow the working directory), and ~/.local/share stands in.
TEST_P(DefaultDataDirTest, FollowsTheBaseDirectoryRules) {
  const ScopedEnv home("HOME", "/home/ann");
  const ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdg);
  EXPECT_EQ(app::DefaultDataDir(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Xdg, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"Absolute", "/data/ann", "/data/ann/merge-run"},
                      DataDirCase{"Relative", "data/ann", "/home/ann/.local/share/merge-run"},
                      DataDirCase{"DotRelative", "./data", "/home/ann/.local/share/merge-run"},
                      DataDirCase{"Empty", "", "/home/ann/.local/share/merge-run"},
                      DataDirCase{"Unset", std::nullopt, "/home/ann/.local/share/merge-run"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh directory, removed with everything in it.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("program-test-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(std::random_device{}()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A started program whose stdout and stderr go to a file (a pipe nobody reads could stall it).
class Program {
 public:
  Program(const std::string& binary, const std::vector<std::string>& args, const fs::path& output)
      : output_(output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  bool Started() const { return pid_ > 0; }
  void Signal(int sig) const { ::kill(pid_, sig); }
  // The wait status.
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }
  std::string Output() const {
    std::ifstream in(output_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
};

// Runs to the end; returns the exit code (-1 when killed by a signal) and the output.
int RunToEnd(const std::string& binary, const std::vector<std::string>& args, const fs::path& dir,
             std::string& output) {
  Program program(binary, args, dir / "output.txt");
  if (!program.Started()) return -1;
  const int status = program.Wait();
  output = program.Output();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#ifdef MERGERUN_HEADLESS_BINARY

// The build without a window, run as its README says (no --headless): SIGTERM and Ctrl-C
// end the run between frames, with the final save, as quitting does.
class HeadlessSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(HeadlessSignalTest, EndsTheRunAndSavesItsLastState) {
  const TempDir dir;
  Program program(MERGERUN_HEADLESS_BINARY, {"--frames", "100000000", "--seed", "7", "--data-dir", dir.path.string()},
                  dir.path / "output.txt");
  ASSERT_TRUE(program.Started());
  // Running frames once the first save has landed (bounded: the run would go on for hours).
  const fs::path save = dir.path / "settings.json";
  for (int wait = 0; wait < 3000 && !fs::exists(save); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(save)) << program.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  program.Signal(GetParam());
  const int status = program.Wait();
  const std::string output = program.Output();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                 << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;

  const auto at = output.find("headless: ran ");
  ASSERT_NE(at, std::string::npos) << output;
  int gold = -1;
  const auto goldAt = output.find("gold ", at);
  ASSERT_NE(goldAt, std::string::npos) << output;
  ASSERT_EQ(std::sscanf(output.c_str() + goldAt, "gold %d", &gold), 1) << output;
  std::ifstream file(save);
  const nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(saved.is_object()) << "the save is not whole";
  EXPECT_EQ(saved["values"]["Gold"]["i"], gold) << "the final save holds the last frame's gold";
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Sigterm" : "Sigint"; });

// The build without a renderer cannot take a screenshot: a bad command line, not a quiet
// success that writes nothing.
TEST(HeadlessProgram, RefusesAScreenshot) {
  const TempDir dir;
  const fs::path shot = dir.path / "shot.png";
  std::string output;
  const int code = RunToEnd(MERGERUN_HEADLESS_BINARY,
                            {"--screenshot", shot.string(), "--data-dir", (dir.path / "data").string()}, dir.path, output);
  EXPECT_EQ(code, 2) << output;
  EXPECT_NE(output.find("--screenshot needs the renderer"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(dir.path / "data")) << "it did not start";
}

#endif  // MERGERUN_HEADLESS_BINARY

#ifdef MERGERUN_BINARY

// A screenshot the disk will not take whole is a failure the program reports, never "wrote".
TEST(WindowedProgram, AScreenshotOnAFullDiskFails) {
  const TempDir dir;
  std::string output;
  const int code = RunToEnd(MERGERUN_BINARY,
                            {"--frames", "2", "--size", "64x96", "--screenshot", "/dev/full", "--data-dir",
                             (dir.path / "data").string()},
                            dir.path, output);
  if (output.find("native app: no window") != std::string::npos ||
      output.find("native app: no OpenGL ES") != std::string::npos)
    GTEST_SKIP() << "no GL ES 3.0 context on this machine (as the render tests): " << output;
  EXPECT_NE(code, 0) << output;
  EXPECT_NE(output.find("cannot write /dev/full"), std::string::npos) << output;
  EXPECT_EQ(output.find("wrote /dev/full"), std::string::npos) << output;
}

// With no sound device (here: only the ALSA driver, and no card, or a card that opens), the
// console shows at most the program's one audio warning: none of the sound libraries' own
// lines.
TEST(WindowedProgram, TheSoundLibrariesPrintNothingOfTheirOwn) {
  const TempDir dir;
  const ScopedEnv drivers("ALSOFT_DRIVERS", "alsa");
  const ScopedEnv level("ALSOFT_LOGLEVEL", std::nullopt);
  // The sanitizer build's leak check cannot name or suppress the GL driver's 240 bytes left
  // from a module unloaded at exit (see the windowed replay test); it stays on everywhere else.
  const ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
  std::string output;
  const int code = RunToEnd(MERGERUN_BINARY, {"--frames", "2", "--size", "64x96", "--data-dir", (dir.path / "data").string()},
                            dir.path, output);
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
  EXPECT_EQ(output.find("AL lib"), std::string::npos) << output;
  std::size_t warnings = 0;
  for (std::size_t at = output.find("audio:"); at != std::string::npos; at = output.find("audio:", at + 1)) ++warnings;
  EXPECT_LE(warnings, 1u) << output;
}

#endif  // MERGERUN_BINARY

}  // namespace
