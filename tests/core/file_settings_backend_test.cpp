// The file backend: what a new backend on the same directory reads back, the file's format,
// the last good copy, damaged files, unwritable directories, write-behind and failed writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file_settings_backend.h"
#include "engine/core/log.h"
#include "engine/core/settings_file_format.h"
#include "engine/core/settings_store.h"
#include "engine/core/settings_table.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kGoodCopyText = R"({"version":1,"values":{"Gold":{"i":7},"Speed":{"f":2.5}}})";

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("settings-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Files in `dir` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  return found;
}

SettingsValues Decoded(const fs::path& path) {
  auto decoded = SettingsFileFormat::Decode(ReadBytes(path));
  EXPECT_TRUE(decoded.values) << path << ": " << decoded.error;
  return decoded.values.value_or(SettingsValues{});
}

class FileSettingsBackendTest : public ::testing::Test {
 protected:
  void TearDown() override { SettingsStore::UseBackend(nullptr); }

  void UseFileBackend(const fs::path& dir) {
    SettingsStore::UseBackend(std::make_unique<FileSettingsBackend>(dir));
  }
  fs::path SettingsFile() const { return dir_.Path() / "settings.json"; }
  fs::path BackupFile() const { return dir_.Path() / "settings.json.bak"; }

  TempDir dir_;
};

TEST_F(FileSettingsBackendTest, ValuesComeBackThroughANewBackend) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  UseFileBackend(dir_.Path());
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::SetInt("Min", INT_MIN);
  SettingsStore::SetInt("Max", INT_MAX);
  SettingsStore::SetFloat("Speed", 0.1f);
  SettingsStore::SetFloat("Tiny", -2.5e-38f);
  SettingsStore::SetFloat("NegativeZero", -0.0f);
  SettingsStore::SetFloat("NaN", nan);
  SettingsStore::SetFloat("Inf", inf);
  SettingsStore::SetFloat("MinusInf", -inf);
  SettingsStore::SetString("Name", "Ann \"the\" \\ Bold\n\tÜñï 😀");
  SettingsStore::SetString("Empty", "");
  SettingsStore::SetInt("key with spaces / and ünïcode", 1);
  SettingsStore::Flush();

  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 5);
  EXPECT_EQ(SettingsStore::GetInt("Min"), INT_MIN);
  EXPECT_EQ(SettingsStore::GetInt("Max"), INT_MAX);
  EXPECT_EQ(SettingsStore::GetFloat("Speed"), 0.1f);
  EXPECT_EQ(SettingsStore::GetFloat("Tiny"), -2.5e-38f);
  EXPECT_TRUE(std::signbit(SettingsStore::GetFloat("NegativeZero", 1.0f)));
  EXPECT_TRUE(std::isnan(SettingsStore::GetFloat("NaN")));
  EXPECT_EQ(SettingsStore::GetFloat("Inf"), inf);
  EXPECT_EQ(SettingsStore::GetFloat("MinusInf"), -inf);
  EXPECT_EQ(SettingsStore::GetString("Name"), "Ann \"the\" \\ Bold\n\tÜñï 😀");
  EXPECT_TRUE(SettingsStore::HasKey("Empty"));
  EXPECT_EQ(SettingsStore::GetString("Empty", "fallback"), "");
  EXPECT_EQ(SettingsStore::GetInt("key with spaces / and ünïcode"), 1);
  EXPECT_FALSE(SettingsStore::HasKey("NeverSet"));
  EXPECT_EQ(SettingsStore::GetInt("NeverSet", 3), 3);
}

TEST_F(FileSettingsBackendTest, OverwritesTypeChangesAndDeletionsArePersisted) {
  UseFileBackend(dir_.Path());
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::SetInt("Gold", 6);
  SettingsStore::SetInt("Changes", 1);
  SettingsStore::SetFloat("Changes", 1.5f);
  SettingsStore::SetString("Gone", "soon");
  SettingsStore::DeleteKey("Gone");
  SettingsStore::Flush();

  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 6);
  EXPECT_EQ(SettingsStore::GetInt("Changes", -1), -1);
  EXPECT_EQ(SettingsStore::GetFloat("Changes"), 1.5f);
  EXPECT_FALSE(SettingsStore::HasKey("Gone"));

  SettingsStore::DeleteAll();
  SettingsStore::Flush();
  UseFileBackend(dir_.Path());
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
  EXPECT_FALSE(SettingsStore::HasKey("Changes"));
}

// The file keeps each value's type, so an integer never comes back as a float.
TEST_F(FileSettingsBackendTest, FileTagsEachValueWithItsType) {
  UseFileBackend(dir_.Path());
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::SetFloat("Speed", 1.5f);
  SettingsStore::SetFloat("Whole", 2.0f);
  SettingsStore::SetString("Name", "Ann");
  SettingsStore::Flush();

  const auto file = nlohmann::json::parse(ReadBytes(SettingsFile()));
  EXPECT_EQ(file["version"], 1);
  EXPECT_EQ(file["values"]["Gold"], nlohmann::json({{"i", 5}}));
  EXPECT_EQ(file["values"]["Speed"], nlohmann::json({{"f", 1.5}}));
  EXPECT_EQ(file["values"]["Name"], nlohmann::json({{"s", "Ann"}}));
  EXPECT_TRUE(file["values"]["Whole"]["f"].is_number_float());

  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetFloat("Whole"), 2.0f);
  EXPECT_EQ(SettingsStore::GetInt("Whole", -1), -1);
}

TEST_F(FileSettingsBackendTest, ReplacedFileBecomesTheLastGoodCopy) {
  UseFileBackend(dir_.Path());
  SettingsStore::SetInt("Gold", 1);
  SettingsStore::Flush();
  EXPECT_FALSE(fs::exists(BackupFile()));
  SettingsStore::SetInt("Gold", 2);
  SettingsStore::Flush();

  EXPECT_EQ(Decoded(SettingsFile()), (SettingsValues{{"Gold", 2}}));
  EXPECT_EQ(Decoded(BackupFile()), (SettingsValues{{"Gold", 1}}));
  EXPECT_FALSE(fs::exists(dir_.Path() / "settings.json.tmp"));
}

// A crash between the two renames of a save leaves only the last good copy: that is a whole
// earlier state, loaded without a warning.
TEST_F(FileSettingsBackendTest, OnlyTheLastGoodCopyPresentIsLoadedQuietly) {
  WriteBytes(BackupFile(), R"({"version":1,"values":{"Gold":{"i":7},"Name":{"s":"Ann"}}})");
  LogCapture log;
  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 7);
  EXPECT_EQ(SettingsStore::GetString("Name"), "Ann");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  // The next save writes settings.json and leaves the copy as it was.
  SettingsStore::SetInt("Gold", 8);
  SettingsStore::Flush();
  EXPECT_EQ(Decoded(SettingsFile()).at("Gold"), SettingsValue(8));
  EXPECT_EQ(Decoded(BackupFile()).at("Gold"), SettingsValue(7));
}

TEST_F(FileSettingsBackendTest, MissingDirectoryIsCreated) {
  const fs::path nested = dir_.Path() / "data" / "merge-run";
  LogCapture log;
  UseFileBackend(nested);
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::Flush();
  EXPECT_EQ(Decoded(nested / "settings.json").at("Gold"), SettingsValue(5));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// A directory that cannot be made (here its parent is a file) is reported, and the game
// keeps its settings in memory; a flush then does not claim to have saved anything.
TEST_F(FileSettingsBackendTest, UnwritableDirectoryKeepsSettingsInMemoryWithAWarning) {
  WriteBytes(dir_.Path() / "plain-file", "x");
  const fs::path impossible = dir_.Path() / "plain-file" / "settings";
  LogCapture log;
  SettingsTable table;
  FileSettingsBackend backend(impossible);
  table.Replace(backend.Load());
  backend.Start(table);
  EXPECT_EQ(log.Count(LogLevel::Warning, impossible.string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_FALSE(backend.Writable());

  table.SetInt("Gold", 5);
  table.Commit();
  backend.MarkDirty();
  EXPECT_FALSE(backend.Flush());
  EXPECT_EQ(table.GetInt("Gold"), 5);

  // The same through the store: the game runs on.
  log.Clear();
  UseFileBackend(impossible);
  SettingsStore::SetInt("Gold", 6);
  SettingsStore::Flush();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 6);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// Without a flush the writer still saves the change once its frame is committed; the wait
// allows far more than the stated window, and the test checks only that it arrives.
TEST_F(FileSettingsBackendTest, ChangeReachesTheFileWithoutAFlush) {
  UseFileBackend(dir_.Path());
  SettingsStore::SetInt("Gold", 42);
  SettingsStore::Commit();  // as the world does at the end of a frame
  const auto deadline = std::chrono::steady_clock::now() + 20 * FileSettingsBackend::kMaxLossWindow;
  SettingsValues onDisk;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(SettingsFile())) {
      auto decoded = SettingsFileFormat::Decode(ReadBytes(SettingsFile()));
      ASSERT_TRUE(decoded.values) << decoded.error;  // a reader never sees a partial file
      onDisk = *decoded.values;
      if (onDisk.count("Gold")) break;
    }
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(onDisk, (SettingsValues{{"Gold", 42}}));
}

// The destructor saves what the writer has not yet written (its delay here is far too long
// to have done it).
TEST_F(FileSettingsBackendTest, DestructionSavesWhatIsUnsaved) {
  SettingsTable table;
  {
    FileSettingsBackend backend(dir_.Path(), std::chrono::hours(1));
    table.Replace(backend.Load());
    backend.Start(table);
    table.SetInt("Gold", 3);
    table.Commit();
    backend.MarkDirty();
    EXPECT_FALSE(fs::exists(SettingsFile()));
  }
  EXPECT_EQ(Decoded(SettingsFile()), (SettingsValues{{"Gold", 3}}));
}

// A write that fails (the directory vanished) is reported once, kept in memory, and saved
// when the disk takes writes again; Flush says whether it did.
TEST_F(FileSettingsBackendTest, FailedWriteIsReportedAndRetried) {
  const fs::path dir = dir_.Path() / "saves";
  LogCapture log;
  SettingsTable table;
  FileSettingsBackend backend(dir);
  table.Replace(backend.Load());
  backend.Start(table);

  fs::remove_all(dir);
  table.SetInt("Gold", 9);
  table.Commit();
  backend.MarkDirty();
  EXPECT_FALSE(backend.Flush());
  EXPECT_FALSE(backend.Flush());
  EXPECT_EQ(log.Count(LogLevel::Warning, "could not save " + (dir / "settings.json").string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_LT(backend.DurableSequence(), backend.ChangeSequence());

  fs::create_directories(dir);
  EXPECT_TRUE(backend.Flush());
  EXPECT_EQ(log.Count(LogLevel::Info, "works again"), 1);
  EXPECT_EQ(Decoded(dir / "settings.json"), (SettingsValues{{"Gold", 9}}));
}

// A string with bytes that are not UTF-8 must not stop the other values from being saved.
TEST_F(FileSettingsBackendTest, StringThatIsNotUtf8DoesNotBlockSaving) {
  UseFileBackend(dir_.Path());
  SettingsStore::SetString("Odd", "ab\xff\xfe");
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::Flush();

  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 5);
  EXPECT_EQ(SettingsStore::GetString("Odd").rfind("ab", 0), 0u);
}

// --- Files that are not what they seem -------------------------------------------------------

// What a link planted under a name the backend writes may point at: another file of the
// player's, which must never be truncated or written.
enum class Planted { OldTemporaryName, OwnTemporaryName, LockFile };
struct PlantedCase {
  const char* name;
  Planted at;
  bool hardLink;  // else a symbolic link
};
void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class PlantedLinkTest : public FileSettingsBackendTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLinkTest, IsNeverWrittenThroughAndTheSaveLands) {
  const fs::path victim = dir_.Path() / "notes.txt";
  WriteBytes(victim, "the player's own file");
  auto backend = std::make_unique<FileSettingsBackend>(dir_.Path());
  const fs::path planted = GetParam().at == Planted::OldTemporaryName   ? dir_.Path() / "settings.json.tmp"
                           : GetParam().at == Planted::OwnTemporaryName ? backend->TemporaryPath()
                                                                        : backend->LockPath();
  if (GetParam().hardLink)
    fs::create_hard_link(victim, planted);
  else
    fs::create_symlink(victim, planted);

  LogCapture log;
  SettingsStore::UseBackend(std::move(backend));
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::Flush();
  SettingsStore::SetInt("Gold", 6);
  SettingsStore::Flush();

  EXPECT_EQ(ReadBytes(victim), "the player's own file");
  EXPECT_EQ(Decoded(SettingsFile()), (SettingsValues{{"Gold", 6}}));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SettingsFile())));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedLinkTest,
    ::testing::Values(PlantedCase{"SymlinkAtTheOldTemporaryName", Planted::OldTemporaryName, false},
                      PlantedCase{"HardLinkAtTheOldTemporaryName", Planted::OldTemporaryName, true},
                      PlantedCase{"SymlinkAtTheOwnTemporaryName", Planted::OwnTemporaryName, false},
                      PlantedCase{"HardLinkAtTheOwnTemporaryName", Planted::OwnTemporaryName, true},
                      PlantedCase{"SymlinkAtTheLockFile", Planted::LockFile, false},
                      PlantedCase{"HardLinkAtTheLockFile", Planted::LockFile, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two instances on one directory: the second says so once; both save, round after round and
// at the same moments, while more instances start and stop there, without failing or
// cutting each other's writes; the last to save wins.
TEST_F(FileSettingsBackendTest, TwoInstancesOnOneDirectoryWarnOnceAndBothSave) {
  constexpr int kRounds = 60;
  LogCapture log;
  SettingsTable tables[2];
  std::vector<std::unique_ptr<FileSettingsBackend>> backends;
  for (int n = 0; n < 2; ++n) {
    backends.push_back(std::make_unique<FileSettingsBackend>(dir_.Path()));
    tables[n].Replace(backends[n]->Load());
    backends[n]->Start(tables[n]);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "another instance (pid " + std::to_string(::getpid()) + ") is using " +
                                             dir_.Path().string()),
            1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  std::atomic<int> failed{0};
  auto play = [&](int n) {
    for (int round = 1; round <= kRounds; ++round) {
      tables[n].SetInt("Round", round);
      tables[n].SetString("Who", n == 0 ? "first" : "second");
      tables[n].Commit();
      backends[n]->MarkDirty();
      if (!backends[n]->Flush()) ++failed;
    }
  };
  std::atomic<bool> playing{true};
  std::atomic<int> opened{0};
  std::thread other(play, 1);
  // Instances that only start (load, probe the directory) and stop, as a third program would.
  std::thread opener([&] {
    while (playing.load()) {
      SettingsTable table;
      FileSettingsBackend backend(dir_.Path());
      table.Replace(backend.Load());
      backend.Start(table);
      ++opened;
    }
  });
  play(0);
  other.join();
  playing = false;
  opener.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(Decoded(SettingsFile()).at("Round"), SettingsValue(kRounds));
  // The openers may have found settings.json between the two renames of a save (they then
  // load the last good copy, quietly); each one warns only of the other instances.
  EXPECT_EQ(log.Count(LogLevel::Warning, "another instance"), 1 + opened.load());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1 + opened.load());
  log.Clear();

  // The last to save wins.
  tables[1].SetString("Who", "second, last");
  tables[1].Commit();
  backends[1]->MarkDirty();
  EXPECT_TRUE(backends[1]->Flush());
  EXPECT_EQ(Decoded(SettingsFile()).at("Who"), SettingsValue(std::string("second, last")));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_TRUE(FilesStartingWith(dir_.Path(), "settings.json.damaged").empty());
}

// A lock left by an instance that has ended (its pid in the file, its flock gone with it) is
// taken over without a word, and so are the temporary files such an instance left.
TEST_F(FileSettingsBackendTest, LockAndTemporaryFilesOfAnEndedInstanceAreTakenOverSilently) {
  const fs::path lock = dir_.Path() / "settings.json.lock";
  const fs::path leftover = dir_.Path() / "settings.json.999999999-0.tmp";  // beyond any pid
  WriteBytes(lock, "999999999\n");
  WriteBytes(leftover, "{\"version\":1,\"val");
  LogCapture log;
  {
    UseFileBackend(dir_.Path());
    SettingsStore::SetInt("Gold", 5);
    SettingsStore::Flush();
    EXPECT_EQ(ReadBytes(lock), std::to_string(::getpid()) + "\n");
    EXPECT_FALSE(fs::exists(leftover));
  }
  // The next instance, once this one is gone, is quiet too.
  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 5);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// What settings.json may be other than a file: each time reading never blocks nor runs away,
// the entry is moved aside like a damaged file, and the last good copy is loaded.
struct SpecialFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};
void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialSettingsFileTest : public FileSettingsBackendTest,
                                public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SpecialSettingsFileTest, IsRefusedAsDamagedAndTheLastGoodCopyIsLoaded) {
  GetParam().make(SettingsFile());
  WriteBytes(BackupFile(), kGoodCopyText);
  LogCapture log;
  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 7);
  EXPECT_EQ(log.Count(LogLevel::Warning, SettingsFile().string() + " is damaged"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(FilesStartingWith(dir_.Path(), "settings.json.damaged-").size(), 1u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(SettingsFile())));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialSettingsFileTest,
    ::testing::Values(SpecialFileCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
                      SpecialFileCase{"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
                      SpecialFileCase{"LinkToNothing", [](const fs::path& p) { fs::create_symlink("absent", p); }},
                      SpecialFileCase{"Directory", [](const fs::path& p) { fs::create_directory(p); }},
                      SpecialFileCase{"LargerThanTheCap",
                                      [](const fs::path& p) {
                                        WriteBytes(p, "{");
                                        fs::resize_file(p, FileSettingsBackend::kMaxFileBytes + 1);  // sparse
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file that exists but cannot be read may be whole and newer than the last good
// copy: it stays where it is, nothing is loaded in its place, nothing is saved over it.
// Root reads any file, so as root the check runs in a child with an ordinary user's rights.
TEST_F(FileSettingsBackendTest, UnreadableFileIsLeftInPlaceAndNothingIsSavedOverIt) {
  const std::string newer = R"({"version":1,"values":{"Gold":{"i":900}}})";
  WriteBytes(SettingsFile(), newer);
  WriteBytes(BackupFile(), kGoodCopyText);
  ASSERT_EQ(::chmod(SettingsFile().c_str(), 0), 0);

  // Empty when all went as it should; else what did not.
  auto check = [&]() -> std::string {
    LogCapture log;
    SettingsTable table;
    FileSettingsBackend backend(dir_.Path());
    table.Replace(backend.Load());
    backend.Start(table);
    std::string fault;
    if (!table.TakeSnapshot().values.empty()) fault += "the last good copy was loaded; ";
    if (backend.Writable()) fault += "saving was left on; ";
    if (log.Count(LogLevel::Warning, "cannot read " + SettingsFile().string()) != 1 ||
        log.Count(LogLevel::Warning) != 1)
      fault += "not one cannot-read warning; ";
    table.SetInt("Gold", 1);
    table.Commit();
    backend.MarkDirty();
    if (backend.Flush()) fault += "a save claimed to land; ";
    return fault;
  };
  std::string fault;
  if (::geteuid() != 0) {
    fault = check();
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dir_.Path().c_str(), kNobody, kNobody), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      const std::string result = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? check() : "cannot drop root";
      (void)!::write(pipeFds[1], result.data(), result.size());
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) fault.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
  }
  EXPECT_EQ(fault, "");
  ::chmod(SettingsFile().c_str(), 0644);
  EXPECT_EQ(ReadBytes(SettingsFile()), newer);
  EXPECT_EQ(ReadBytes(BackupFile()), kGoodCopyText);
  EXPECT_TRUE(FilesStartingWith(dir_.Path(), "settings.json.damaged").empty());
}

// --- Damaged files -------------------------------------------------------------------------

constexpr const char* kGoodCopy = kGoodCopyText;

std::string TruncatedFile() {
  const std::string whole = SettingsFileFormat::Encode(
      {{"Gold", 123456}, {"Name", std::string("a name long enough to cut")}, {"Speed", 1.5f}});
  return whole.substr(0, whole.size() / 2);
}

struct DamageCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedSettingsFileTest : public FileSettingsBackendTest,
                                public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSettingsFileTest, IsKeptAsideWithOneWarningAndTheLastGoodCopyIsLoaded) {
  const std::string damaged = GetParam().bytes;
  WriteBytes(SettingsFile(), damaged);
  WriteBytes(BackupFile(), kGoodCopy);

  LogCapture log;
  UseFileBackend(dir_.Path());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 7);
  EXPECT_EQ(SettingsStore::GetFloat("Speed"), 2.5f);
  EXPECT_EQ(log.Count(LogLevel::Warning, SettingsFile().string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  const auto aside = FilesStartingWith(dir_.Path(), "settings.json.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), damaged);
  EXPECT_FALSE(fs::exists(SettingsFile()));

  // Saving goes on from the recovered values and leaves the damaged file alone.
  SettingsStore::SetInt("Gold", 8);
  SettingsStore::Flush();
  EXPECT_EQ(Decoded(SettingsFile()).at("Gold"), SettingsValue(8));
  EXPECT_EQ(ReadBytes(aside[0]), damaged);
  EXPECT_EQ(Decoded(BackupFile()).at("Gold"), SettingsValue(7));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSettingsFileTest,
    ::testing::Values(DamageCase{"Truncated", TruncatedFile()},
                      DamageCase{"GarbageBytes", std::string("\x00\x13\xff\xfe garbage \x80", 15)},
                      DamageCase{"Empty", ""},
                      DamageCase{"TopLevelArray", "[1,2,3]"},
                      DamageCase{"UnknownVersion", R"({"version":2,"values":{}})"},
                      DamageCase{"NoValues", R"({"version":1})"},
                      DamageCase{"UntaggedValue", R"({"version":1,"values":{"Gold":5}})"},
                      DamageCase{"TwoTags", R"({"version":1,"values":{"Gold":{"i":5,"f":5}}})"},
                      DamageCase{"StringInIntegerTag", R"({"version":1,"values":{"Gold":{"i":"5"}}})"},
                      DamageCase{"IntegerWiderThan32Bits", R"({"version":1,"values":{"Gold":{"i":4294967296}}})"},
                      DamageCase{"FloatOutOfRange", R"({"version":1,"values":{"Speed":{"f":1e300}}})"},
                      // JSON would take the last of two values; the writer never repeats a key.
                      DamageCase{"RepeatedKey", R"({"version":1,"values":{"Gold":{"i":5},"Gold":{"i":9}}})"},
                      DamageCase{"RepeatedTopLevelKey", R"({"version":1,"values":{},"values":{"Gold":{"i":9}}})"},
                      DamageCase{"RepeatedTypeTag", R"({"version":1,"values":{"Gold":{"i":5,"i":9}}})"},
                      // The JSON parser stops at a NUL: what follows must not be ignored.
                      DamageCase{"NulThenMore", std::string("{\"version\":1,\"values\":{}}\0{\"Gold\":1}", 36)},
                      DamageCase{"TrailingNul", std::string("{\"version\":1,\"values\":{}}\n\0", 27)},
                      DamageCase{"BytesAfterTheObject", "{\"version\":1,\"values\":{}}\n{}"},
                      DamageCase{"SpacesAfterTheObject", "{\"version\":1,\"values\":{}}   \n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What is loaded when the last good copy is not there to help.
struct BackupCase {
  const char* name;
  bool backupExists;
  std::string backupBytes;
};
void PrintTo(const BackupCase& c, std::ostream* os) { *os << c.name; }

class DamagedSettingsWithoutGoodCopyTest : public FileSettingsBackendTest,
                                           public ::testing::WithParamInterface<BackupCase> {};

TEST_P(DamagedSettingsWithoutGoodCopyTest, StartsEmptyWithOneWarningAndKeepsEveryDamagedFile) {
  WriteBytes(SettingsFile(), "{\"version\":1,\"valu");
  if (GetParam().backupExists) WriteBytes(BackupFile(), GetParam().backupBytes);

  LogCapture log;
  UseFileBackend(dir_.Path());
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
  EXPECT_EQ(log.Count(LogLevel::Warning, SettingsFile().string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  const auto aside = FilesStartingWith(dir_.Path(), "settings.json.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), "{\"version\":1,\"valu");
  if (GetParam().backupExists) {
    const auto backupAside = FilesStartingWith(dir_.Path(), "settings.json.bak.damaged-");
    ASSERT_EQ(backupAside.size(), 1u);
    EXPECT_EQ(ReadBytes(backupAside[0]), GetParam().backupBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Backup, DamagedSettingsWithoutGoodCopyTest,
                         ::testing::Values(BackupCase{"Missing", false, ""},
                                           BackupCase{"AlsoDamaged", true, "not json"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a damaged last good copy: also kept aside, with one warning.
TEST_F(FileSettingsBackendTest, DamagedLastGoodCopyAloneIsKeptAside) {
  WriteBytes(BackupFile(), "[]");
  LogCapture log;
  UseFileBackend(dir_.Path());
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
  EXPECT_EQ(log.Count(LogLevel::Warning, BackupFile().string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  const auto aside = FilesStartingWith(dir_.Path(), "settings.json.bak.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), "[]");
}

}  // namespace
}  // namespace engine
