// What a replay refuses: every malformed recording names its line and what is wrong with it,
// and the program exits with 2 before playing a frame.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/program_runner.h"
#include "app/replay_reader.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "mergerun-replay 1\nseed 7\nsize 540 960\nsave {\"version\":1,\"values\":{\"Gold\":{\"i\":5}}}\n";

// The name becomes part of the file name, so two callers with the same name would overwrite each
// other's recording. Files stay in the replay directory after the test.
fs::path Write(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(MERGERUN_REPLAY_DIR) / ("reader_" + name + ".mrr");
  // Binary mode writes the bytes as given, which matters for the cases with a NUL byte or no final
  // line end. The temporary stream closes at the end of this statement, so the text is on disk
  // before the path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ReplayReader, AWellFormedRecordingReadsBackRecordByRecord) {
  // Six records, one of each kind. The move and the release share frame 4, since equal frames are
  // in order and only a step back is refused.
  const fs::path path =
      Write("good", kHeader + "p 3 0 270.5 480\nm 4 0 -10 1900\nr 4 0 100 200\nc 9 2\nrestart 12\nend 20\n");
  std::string error;
  // On success the result is the frame of the end line, here 20, not a count of records.
  EXPECT_EQ(app::ReplayReader::Validate(path.string(), error), 20) << error;

  // The same file again, now read step by step: Open has already taken in the four header lines,
  // so Header() can be checked before the first Next.
  app::ReplayReader reader;
  ASSERT_TRUE(reader.Open(path.string())) << reader.Error();
  EXPECT_EQ(reader.Header().seed, 7u);
  EXPECT_EQ(reader.Header().width, 540);
  EXPECT_EQ(reader.Header().height, 960);
  ASSERT_EQ(reader.Header().save.count("Gold"), 1u);
  using Kind = app::ReplayRecord::Kind;
  // Runs in parallel with the frames below: entry i of both describes the i-th record line. The
  // end line is handed out as a record too, so six calls to Next succeed.
  const Kind kinds[] = {Kind::Press, Kind::Move, Kind::Release, Kind::Cancel, Kind::Restart, Kind::End};
  const int frames[] = {3, 4, 4, 9, 12, 20};
  app::ReplayRecord r;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(reader.Next(r)) << i << ": " << reader.Error();
    EXPECT_EQ(r.kind, kinds[i]);
    EXPECT_EQ(r.frame, frames[i]);
  }
  // Next returns false both at the end and on an error; the empty error text is what marks this as
  // a normal end.
  EXPECT_FALSE(reader.Next(r));
  EXPECT_EQ(reader.Error(), "");
}

// The name serves as the test's suffix and as part of its file name, so it must be unique and made
// of letters, digits or underscores. The text is a std::string because one case holds a NUL byte,
// which would cut a C string short.
struct Malformed {
  const char* name;
  std::string text;
  const char* error;  // a fragment of the message
};

// GoogleTest finds this by argument lookup and prints the short name for a parameter instead of a
// dump of its bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class ReplayRefuses : public ::testing::TestWithParam<Malformed> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefuses,
    ::testing::Values(
        Malformed{"Empty", "", "line 1: empty"},
        Malformed{"NotARecording", "{\"version\":1}\n", "line 1: not a mergerun recording"},
        Malformed{"NewerVersion", "mergerun-replay 2\nseed 7\n", "line 1: recording version 2 is not supported"},
        Malformed{"VersionNotANumber", "mergerun-replay one\n", "line 1: the version is not a number"},
        Malformed{"NegativeSeed", "mergerun-replay 1\nseed -1\n", "line 2: expected 'seed N'"},
        Malformed{"TinySize", "mergerun-replay 1\nseed 7\nsize 10 10\n", "line 3: expected 'size W H'"},
        Malformed{"HugeSize", "mergerun-replay 1\nseed 7\nsize 540 99999\n", "line 3"},
        Malformed{"SizeWithoutHeight", "mergerun-replay 1\nseed 7\nsize 540\n", "line 3"},
        Malformed{"DamagedSave", "mergerun-replay 1\nseed 7\nsize 540 960\nsave {\"version\":1,\n",
                  "line 4: the start save is damaged"},
        Malformed{"NoSave", "mergerun-replay 1\nseed 7\nsize 540 960\n", "line 4: the save line is missing"},
        Malformed{"UnknownRecord", kHeader + "x 5 0 1 1\nend 9\n", "line 5: unknown record 'x'"},
        Malformed{"FrameZero", kHeader + "p 0 0 1 1\nend 9\n", "line 5: the frame must be"},
        Malformed{"FramesOutOfOrder", kHeader + "p 10 0 1 1\nr 5 0 1 1\nend 12\n", "line 6: frame 5 comes after frame 10"},
        Malformed{"EndBeforeLastEvent", kHeader + "p 10 0 1 1\nend 4\n", "line 6: frame 4 comes after frame 10"},
        Malformed{"FingerOutOfRange", kHeader + "p 5 99 1 1\nend 9\n", "line 5: the finger must be 0 to 15"},
        Malformed{"PositionNotFinite", kHeader + "p 5 0 nan 1\nend 9\n", "line 5: the position"},
        Malformed{"PositionFarOff", kHeader + "m 5 0 100 5000\nend 9\n", "line 5: the position"},
        Malformed{"MissingValue", kHeader + "p 5 0 1\nend 9\n", "line 5: 'p' takes 4 values"},
        Malformed{"TwoSpaces", kHeader + "p 5  0 1 1\nend 9\n", "line 5: 'p' takes 4 values"},
        Malformed{"NoEndLine", kHeader + "p 5 0 1 1\n", "line 6: the recording ends without its end line"},
        Malformed{"CutMidLine", kHeader + "p 5 0 1 1\nend 9\nr 1", "something follows the end line"},
        Malformed{"AfterTheEnd", kHeader + "end 9\np 10 0 1 1\n", "line 6: something follows the end line"},
        Malformed{"LastLineCut", kHeader + "p 5 0 1 1\nen", "line 6: the last line has no line end"},
        Malformed{"NulByte", kHeader + std::string("p 5 0 1\0 1\nend 9\n", 17), "line 5: a NUL byte"},
        Malformed{"OverlongLine", kHeader + "m 5 0 1 " + std::string(app::ReplayReader::kMaxLineBytes, '1') + "\n",
                  "line 5: longer than"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty optional means refusal. The message only has to contain the fragment, so wording around
// it can change without touching the cases.
TEST_P(ReplayRefuses, WithTheLineAndTheReason) {
  const fs::path path = Write(GetParam().name, GetParam().text);
  std::string error;
  EXPECT_FALSE(app::ReplayReader::Validate(path.string(), error).has_value());
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << "got: " << error;
}

// The cases above register under "Cases/ReplayRefuses", so this plain test can share the name
// without mixing the two fixtures.
TEST(ReplayRefuses, TheProgramExitsWith2BeforePlaying) {
  // The header and the press are valid and only the end line is absent, so the fault shows only
  // once the whole file has been read. A program that played while reading would get to the press
  // first.
  const fs::path bad = Write("program", kHeader + "p 5 0 1 1\n");
  const auto run = apptest::RunProgram(MERGERUN_HEADLESS_BINARY, {"--replay", bad.string(), "--headless"});
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_NE(run.output.find("refusing the recording"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("without its end line"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("replay: "), std::string::npos) << "nothing was played";

  // A recording that cannot be opened ends with the same exit code as a malformed one; only the
  // message tells them apart.
  const auto missing = apptest::RunProgram(MERGERUN_HEADLESS_BINARY, {"--replay", "/nonexistent/x.mrr", "--headless"});
  EXPECT_EQ(missing.code, 2) << missing.output;
  EXPECT_NE(missing.output.find("cannot open the file"), std::string::npos) << missing.output;
}

// Options that cannot go together with a replay or the bot are refused (exit 2) by the
// command line, before anything runs.
TEST(PlayModeOptions, ConflictsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // Not all are pairs: "--bot 0" has a value out of range, "--bot-csv" lacks the option it depends
  // on, and the lone "--replay" lacks its value.
  const Case cases[] = {
      {{"--replay", "r.mrr", "--seed", "3"}, "--replay cannot be combined with --seed"},
      {{"--replay", "r.mrr", "--size", "100x100"}, "--replay cannot be combined with --size"},
      {{"--replay", "r.mrr", "--record", "x.mrr"}, "--replay cannot be combined with --record"},
      {{"--replay", "r.mrr", "--frames", "5"}, "--frames"},
      {{"--bot", "0"}, "--bot needs whole seconds"},
      {{"--bot", "60", "--frames", "5"}, "--bot runs its own length"},
      {{"--bot", "60", "--data-dir", "/tmp/x"}, "fresh save"},
      {{"--bot-csv", "x.csv"}, "--bot-csv needs --bot"},
      {{"--replay"}, "--replay needs a recording"},
      {{"--bot", "60", "--scene", "main"}, "drop --scene"},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::ParseCommandLine(c.args);
    EXPECT_FALSE(r.options.has_value()) << c.fragment;
    EXPECT_EQ(r.exitCode, 2) << c.fragment;
    EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
  }
  // The counterpart that must pass: --seed and --record are refused beside --replay but go
  // together with --bot, so the checks above must not grow too wide.
  const app::ParseResult ok = app::ParseCommandLine({"--bot", "300", "--seed", "4", "--bot-csv", "b.csv", "--record", "b.mrr"});
  ASSERT_TRUE(ok.options.has_value()) << ok.message;
  EXPECT_EQ(ok.options->botSeconds, 300);
  EXPECT_EQ(ok.options->recordPath, "b.mrr");
}

}  // namespace
