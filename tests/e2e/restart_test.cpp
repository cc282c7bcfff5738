// Everything a player has survives a restart: a scene reload (the game's own restart), a new
// world on the same save directory, and the real headless program started on that directory.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/scratch_dir.h"
#include "e2e/shipped_scene.h"
#include "engine/core/file_settings_backend.h"

extern char** environ;

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;
namespace fs = std::filesystem;

// The seed's session leaves base clothes (level 0) pieces, an energy drink and holes on the
// board: the cases a save must tell apart from an empty cell.
constexpr uint64_t kSeed = 2;

using e2e::SaveIn;
using e2e::ScratchDir;

// What the player has, as the scene shows it.
struct Holdings {
  int gold = 0, income = 0;
  std::string addPrice, incomePrice, nextPrice;
  int level[9] = {};
  bool empty[9] = {};
  int shown[9] = {};
  int clothes = 0, shoes = 0, shownClothes = 0, shownShoes = 0;
  std::string speed;  // the number above the runner
  float blend = 0;    // the run animation's "Blend"

  static Holdings Of(const ShippedScene& s) {
    Holdings h;
    h.gold = s.Gm().currentGold;
    h.income = s.Gm().currentIncome;
    h.addPrice = s.PriceText("AddButton");
    h.incomePrice = s.PriceText("IncomeButton");
    h.nextPrice = s.PriceText("NextButton");
    for (int c = 0; c < 9; ++c) {
      h.empty[c] = s.Cell(c).isEmpty;
      h.level[c] = h.empty[c] ? -1 : s.Cell(c).elementLevel;
      h.shown[c] = s.ShownLevel(c);
    }
    h.clothes = s.Runner().clothesLevel;
    h.shoes = s.Runner().shoeLevel;
    h.shownClothes = ShippedScene::ShownWorn(s.Runner().clothes);
    h.shownShoes = ShippedScene::ShownWorn(s.Runner().shoes);
    h.speed = s.Runner().currentSpeedText->text;
    h.blend = s.Runner().mAnimator->GetFloat("Blend");
    return h;
  }
  std::string Describe() const {
    std::ostringstream o;
    o << "gold " << gold << ", income " << income << ", prices " << addPrice << " " << incomePrice << " " << nextPrice
      << ", board";
    for (int c = 0; c < 9; ++c) o << " " << level[c] << "/" << shown[c];
    o << ", clothes " << clothes << "/" << shownClothes << ", shoes " << shoes << "/" << shownShoes << ", speed "
      << speed << " (Blend " << blend << ")";
    return o.str();
  }
  bool operator==(const Holdings&) const = default;
};
void PrintTo(const Holdings& h, std::ostream* os) { *os << h.Describe(); }

// The session should leave what a restart can get wrong: a base clothes piece and a hole.
void ExpectATellingBoard(const Holdings& h) {
  bool baseClothes = false, hole = false;
  for (int c = 0; c < 8; ++c) {
    baseClothes = baseClothes || h.level[c] == 0;
    hole = hole || (h.empty[c] && !h.empty[c + 1]);
  }
  EXPECT_TRUE(baseClothes && hole) << "the session no longer leaves a base clothes piece and a hole: " << h.Describe();
}

// Plays a short session on `s`: tap to play, buy until two equal items lie on the board,
// merge them, dress the runner with the result, buy two more pieces, move the last one to
// the far corner, earn and buy an income upgrade, earn at the new income.
void PlaySession(ShippedScene& s, engine::LogCapture& log) {
  s.Tap(ShippedScene::ScreenCentre());
  int addPrice = 5, a = -1, b = -1;
  for (int bought = 0; !s.FindPair(a, b) && bought < 7; ++bought) {
    ASSERT_TRUE(s.BuyWith("AddButton", addPrice));
    addPrice += 5;
    s.Seconds(0.4);
  }
  ASSERT_TRUE(s.FindPair(a, b)) << "seven purchases gave no two equal items";
  const int merged = s.Cell(a).elementLevel + 1;
  s.Drag(s.ItemOnScreen(a), s.ItemOnScreen(b));
  s.Seconds(0.6);
  ASSERT_EQ(log.CountExact("Merge"), 1);
  ASSERT_EQ(s.Cell(b).elementLevel, merged);
  const bool clothes = merged <= 6;
  s.Drag(s.ItemOnScreen(b), s.ObjectOnScreen(clothes ? "ClothesArea" : "ShoesArea"));
  s.Seconds(0.6);
  ASSERT_EQ(clothes ? s.Runner().clothesLevel : s.Runner().shoeLevel, clothes ? merged : merged - 7);
  for (int more = 0; more < 2; ++more, addPrice += 5) {
    ASSERT_TRUE(s.BuyWith("AddButton", addPrice));
    s.Seconds(0.4);
  }
  // Move the last piece to the far corner, leaving a hole in the board.
  int last = 8;
  while (last > 0 && s.Cell(last).isEmpty) --last;
  ASSERT_LT(last, 8);
  const int moved = s.Cell(last).elementLevel;
  s.Drag(s.ItemOnScreen(last), s.ObjectOnScreen("Cell8"));
  s.Seconds(0.6);
  ASSERT_EQ(log.CountExact("Change Position"), 1);
  ASSERT_TRUE(s.Cell(last).isEmpty);
  ASSERT_EQ(s.Cell(8).elementLevel, moved);
  ASSERT_TRUE(s.BuyWith("IncomeButton", 10));
  ASSERT_EQ(s.Gm().currentIncome, 2);
  s.Seconds(2);  // earn at the new income
}

// Runs `program` with `args` (no shell), returns its exit code and what it printed.
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Restart, AReloadOfSceneZeroKeepsEverythingThePlayerHad) {
  engine::LogCapture log;
  ShippedScene s(kSeed);
  ShippedScene::PastTheTutorial();
  s.Load();
  PlaySession(s, log);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(s.RunUntilPayment());
  const Holdings before = Holdings::Of(s);
  ExpectATellingBoard(before);
  const std::size_t mark = s.Payments().size();
  s.Reload(0);
  s.Frames(3);  // the first frames restore the board's models
  Holdings after = Holdings::Of(s);
  EXPECT_EQ(after.gold, before.gold + s.PaymentsSince(mark) * before.income) << "steps since the reload pay as before";
  after.gold = before.gold;
  EXPECT_EQ(after, before);
  EXPECT_EQ(s.GoldText(), std::to_string(s.Gm().currentGold));
  // The session's equip made the runner faster, and it stays so (Holdings holds the number
  // and "Blend").
  EXPECT_EQ(after.speed, "12");
  EXPECT_FLOAT_EQ(after.blend, 0.2f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(Restart, AnUpgradeBoughtJustBeforeARestartKeepsItsIncome) {
  // The player buys an upgrade and the game restarts before the runner's next step: the gold
  // is spent and the price has risen, so the income must have risen too.
  const struct {
    const char* button;
    int price;
    const char* newPrice;
    int treadmillLevel;
  } cases[] = {{"IncomeButton", 10, "$25", 0}, {"NextButton", 1000, "$2500", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ShippedScene s(kSeed);
    ShippedScene::PastTheTutorial();
    SettingsStore::SetInt("Gold", 1000);  // a returning player's save
    s.Load();
    ASSERT_TRUE(s.RunUntilPayment());  // the next step is a good while away
    const std::size_t mark = s.Payments().size();
    const int gold = s.Gm().currentGold;
    s.Tap(s.ButtonCentre(c.button));
    ASSERT_EQ(s.Gm().currentGold, gold - c.price);
    ASSERT_EQ(s.Gm().currentIncome, 2);
    s.Reload(0);
    ASSERT_EQ(s.PaymentsSince(mark), 0) << "a step was paid before the restart";
    EXPECT_EQ(s.Gm().currentGold, gold - c.price);
    EXPECT_EQ(s.Gm().currentIncome, 2);
    EXPECT_EQ(s.Board().treadmillLevel, c.treadmillLevel);
    s.Frames(2);
    EXPECT_EQ(s.PriceText(c.button), c.newPrice);
    for (int level = 0; level <= Grid::kTopTreadmillLevel; ++level)
      EXPECT_EQ(s.Board().mills.at(level)->ActiveSelf(), level == c.treadmillLevel) << "treadmill model " << level;
  }
}

TEST(Restart, ANewWorldAndTheRealProgramOnTheSameSaveDirectorySeeTheSameState) {
  ScratchDir dir;
  engine::LogCapture log;
  Holdings before;
  {
    ShippedScene s(kSeed, SaveIn(dir.path));
    ShippedScene::PastTheTutorial();
    s.Load();
    PlaySession(s, log);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(s.RunUntilPayment());
    before = Holdings::Of(s);
    ExpectATellingBoard(before);
    SettingsStore::Flush();
  }
  // A new world on a new store that loads the same directory: what a second run sees.
  {
    ShippedScene s(kSeed + 1, SaveIn(dir.path));
    s.Load(0);
    EXPECT_EQ(s.Gm().currentGold, before.gold);
    s.Frames(3);
    const std::size_t paid = s.Payments().size();
    Holdings after = Holdings::Of(s);
    EXPECT_EQ(after.gold, before.gold + static_cast<int>(paid) * before.income);
    after.gold = before.gold;
    EXPECT_EQ(after, before);
    before.gold = s.Gm().currentGold;
    SettingsStore::Flush();
  }
  SettingsStore::UseBackend(nullptr);  // this process lets go of the directory
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

#ifdef MERGERUN_HEADLESS_BINARY
  // The real program, started on that directory, plays on from the same state.
  std::string output;
  const int frames = 120;
  const int code = RunProgram(MERGERUN_HEADLESS_BINARY,
                              {"--headless", "--frames", std::to_string(frames), "--data-dir", dir.path.string()}, output);
  ASSERT_EQ(code, 0) << output;
  int ranFrames = 0, gold = -1, income = -1;
  const std::size_t at = output.find("headless: ran ");
  ASSERT_NE(at, std::string::npos) << output;
  ASSERT_EQ(std::sscanf(output.c_str() + at, "headless: ran %d frames", &ranFrames), 1) << output;
  const std::size_t goldAt = output.find("gold ", at);
  ASSERT_NE(goldAt, std::string::npos) << output;
  ASSERT_EQ(std::sscanf(output.c_str() + goldAt, "gold %d, income %d", &gold, &income), 2) << output;
  EXPECT_EQ(ranFrames, frames);
  EXPECT_EQ(income, before.income);
  EXPECT_GT(gold, before.gold) << "two seconds of running pay";
  EXPECT_LE(gold, before.gold + 8 * before.income) << "no more than the steps of two seconds";

  std::ifstream file(dir.path / engine::FileSettingsBackend::kFileName);
  ASSERT_TRUE(file) << "the program left no settings file";
  const nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
  ASSERT_FALSE(saved.is_discarded());
  const nlohmann::json& values = saved.at("values");
  // A missing key reads as `fallback`, as the game reads it.
  auto integer = [&](const std::string& key, int fallback = 0) {
    return values.contains(key) ? values.at(key).at("i").get<int>() : fallback;
  };
  EXPECT_EQ(integer("Gold"), gold);
  EXPECT_EQ(integer("IncomeValue"), before.income);
  EXPECT_EQ("$" + std::to_string(integer("Add")), before.addPrice);
  EXPECT_EQ("$" + std::to_string(integer("Income")), before.incomePrice);
  EXPECT_EQ("$" + std::to_string(integer("Next")), before.nextPrice);
  for (int c = 0; c < 9; ++c) {
    const int empty = integer(Grid::EmptyKey(c), -1);
    if (empty == -1) {  // a cell never filled: empty by the older rule (level 0)
      EXPECT_TRUE(before.empty[c]) << "cell " << c;
      EXPECT_EQ(integer(Grid::GridKey(c)), 0) << "cell " << c;
      continue;
    }
    EXPECT_EQ(empty, before.empty[c] ? 1 : 0) << "cell " << c;
    if (!before.empty[c]) EXPECT_EQ(integer(Grid::GridKey(c)), before.level[c]) << "cell " << c;
  }
  EXPECT_EQ(integer("ClothesLevel"), before.clothes);
  EXPECT_EQ(integer("ShoesLevel"), before.shoes);
#else
  GTEST_SKIP() << "no headless program in this build";
#endif
}

}  // namespace
