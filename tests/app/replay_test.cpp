// A scripted play of the shipped scene (tap to play, buy, merge, equip, an income upgrade, a
// restart and more play after it), recorded through the pointer stream, gives the same state
// hash when the real programs replay it: headless, in a window, and in the other builds
// (their check replays the release build's recording against its hash).
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/observed_settings_backend.h"
#include "app/program_runner.h"
#include "app/replay_recorder.h"
#include "app/state_hash.h"
#include "e2e/shipped_scene.h"

namespace {

namespace fs = std::filesystem;
using e2e::ShippedScene;

constexpr uint64_t kSeed = 20240611;

// A save that starts with values (a returning player's: the add price stored, so the shop is
// open rather than the first-run tutorial) and keeps nothing.
class SeededBackend final : public engine::SettingsBackend {
 public:
  explicit SeededBackend(engine::SettingsValues values) : values_(std::move(values)) {}
  engine::SettingsValues Load() override { return values_; }
  void Start(const engine::SettingsTable&) override {}
  void MarkDirty() override {}
  bool Flush() override { return false; }

 private:
  engine::SettingsValues values_;
};

const fs::path kRecording = fs::path(MERGERUN_REPLAY_DIR) / "scripted_play.mrr";
const fs::path kHashFile = fs::path(MERGERUN_REPLAY_DIR) / "scripted_play.hash";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Plays the script, recording it to `path`; returns the final state's hash.
std::string PlayAndRecord(const fs::path& path) {
  engine::LogCapture log;
  auto store = std::make_unique<app::ObservedSettingsBackend>(
      std::make_unique<SeededBackend>(engine::SettingsValues{{"Add", 5}}));
  app::ObservedSettingsBackend& observed = *store;
  std::string hash;
  {
    ShippedScene s(kSeed, std::move(store));
    s.Load(0);
    app::ReplayRecorder recorder;
    std::string error;
    EXPECT_TRUE(recorder.Open(path.string(), {kSeed, 540, 960, observed.Loaded()}, error)) << error;
    recorder.Attach(s.world);
    s.Frames(3);

    s.Tap(ShippedScene::ScreenCentre());
    s.Seconds(0.4);
    int addPrice = 5, a = -1, b = -1;
    for (int bought = 0; !s.FindPair(a, b) && bought < 7; ++bought) {
      EXPECT_TRUE(s.BuyWith("AddButton", addPrice));
      addPrice += 5;
      s.Seconds(0.4);
    }
    EXPECT_TRUE(s.FindPair(a, b)) << "no two equal items to merge";
    const int level = s.Cell(a).elementLevel;
    s.Drag(s.ItemOnScreen(a), s.ItemOnScreen(b));
    s.Seconds(0.6);
    EXPECT_EQ(s.Cell(b).elementLevel, level + 1) << "the merge";

    const bool clothes = level + 1 <= 6;
    s.Drag(s.ItemOnScreen(b), s.ObjectOnScreen(clothes ? "ClothesArea" : "ShoesArea"));
    s.Seconds(0.6);
    EXPECT_EQ(clothes ? s.Runner().clothesLevel : s.Runner().shoeLevel, clothes ? level + 1 : level + 1 - 7)
        << "the equip";

    EXPECT_TRUE(s.BuyWith("IncomeButton", s.Board().upgradeIncomeCost));
    s.Seconds(0.4);
    EXPECT_EQ(s.Gm().currentIncome, 2) << "the income upgrade";

    // The game starts again from its save, and play goes on.
    recorder.RecordRestart(engine::Time::FrameCount() + 1);
    s.Reload(3);
    EXPECT_EQ(s.Gm().currentIncome, 2);
    EXPECT_TRUE(s.BuyWith("AddButton", s.Board().upgradeAddCost));
    s.Seconds(1);

    EXPECT_TRUE(recorder.Finish(engine::Time::FrameCount(), error)) << error;
    hash = app::StateHash::Hex(app::StateHash::Of(s.world, observed.Current()));
  }
  engine::SettingsStore::UseBackend(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  return hash;
}

TEST(Replay, ScriptedPlayReplaysToTheSameStateInTheProgram) {
  const std::string recorded = PlayAndRecord(kRecording);
  ASSERT_EQ(recorded.size(), 16u);
  { std::ofstream(kHashFile) << recorded << "\n"; }

  const auto headless = apptest::RunProgram(MERGERUN_HEADLESS_BINARY, {"--replay", kRecording.string(), "--headless"});
  ASSERT_EQ(headless.code, 0) << headless.output;
  EXPECT_EQ(apptest::HashAfter(headless.output), recorded) << headless.output;
#ifdef MERGERUN_BINARY
  // The windowed program (SDL's offscreen driver without a display) renders every frame. In
  // the sanitizer build its GL driver leaves 240 bytes from a module unloaded at exit, which
  // LeakSanitizer cannot name or suppress; the leak check stays on for every other run here.
  const auto window = apptest::RunProgram(MERGERUN_BINARY, {"--replay", kRecording.string()},
                                          {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(window.code, 0) << window.output;
  EXPECT_EQ(apptest::HashAfter(window.output), recorded) << window.output;
#endif
}

TEST(Replay, AnotherStateGivesAnotherHash) {
  // The hash must see the gold and the saved table: two more seconds of running pay, and a
  // replay that ran on would otherwise pass for the recorded one.
  const fs::path recording = fs::path(MERGERUN_REPLAY_DIR) / "scripted_play_again.mrr";
  const std::string full = PlayAndRecord(recording);
  std::string text = ReadAll(recording);
  const std::size_t end = text.rfind("end ");
  ASSERT_NE(end, std::string::npos);
  const long long last = std::stoll(text.substr(end + 4));
  text = text.substr(0, end) + "end " + std::to_string(last + 120) + "\n";
  const fs::path longer = fs::path(MERGERUN_REPLAY_DIR) / "scripted_play_longer.mrr";
  { std::ofstream(longer) << text; }
  const auto run = apptest::RunProgram(MERGERUN_HEADLESS_BINARY, {"--replay", longer.string(), "--headless"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(apptest::HashAfter(run.output), full);
  EXPECT_NE(apptest::HashAfter(run.output), "");
}

TEST(Replay, TheReleaseBuildsRecordingGivesItsHashInThisBuild) {
  const fs::path release = fs::path(MERGERUN_RELEASE_REPLAY_DIR);
  if (fs::equivalent(fs::path(MERGERUN_REPLAY_DIR), release) || !fs::exists(release / "scripted_play.hash"))
    GTEST_SKIP() << "this is the release build, or its tests have not run yet (no " << release << ")";
  const std::string expected = ReadAll(release / "scripted_play.hash").substr(0, 16);
  const auto run =
      apptest::RunProgram(MERGERUN_HEADLESS_BINARY, {"--replay", (release / "scripted_play.mrr").string(), "--headless"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(apptest::HashAfter(run.output), expected) << run.output;
}

}  // namespace
