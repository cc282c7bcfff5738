// A machine plays the shipped scene roughly: one to three fingers pressing, dragging and
// lifting on items, cells, the runner, the bin, the buttons and nothing, several events in one
// frame, frames of varied length, the shop fed with gold. After every frame the board must hold
// what the game promises a player:
//   - the live board (levels and emptiness) and the runner's worn pieces equal what a restart
//     would restore from the settings store;
//   - every change of the board is explained by the frame's purchases, merges, moves, throws
//     and equips (items counted by level: nothing appears from nowhere, nothing is handed out
//     twice);
//   - nothing is drawn where the board says empty (but an item on its way out), never two
//     models at once, and a settled item shows its cell's level;
//   - no item rests off its cell once its flights are over;
//   - no error line.
// The seed is printed on failure; MERGERUN_RANDOM_SEED and MERGERUN_RANDOM_EVENTS replay a case
// or run a long play (scripts/random_play.sh).
#include <array>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_input.h"
#include "game/board/game_controller.h"
#include "game/core/input_panel.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

uint64_t EnvOr(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

using Counts = std::array<int, 16>;

class RandomPlayer {
 public:
  RandomPlayer(ShippedScene& scene, uint64_t seed) : s_(scene), rng_(seed) {}

  // Plays until `events` pointer events were fed; returns the first broken promise, or "".
  std::string Play(uint64_t events) {
    s_.Load();
    board_ = &s_.Board();
    Listen();
    Snapshot();
    while (fed_ < events) {
      FeedSomeEvents();
      Step();
      if (std::string fault = Check(); !fault.empty()) return fault;
    }
    return "";
  }

  uint64_t Frames() const { return frame_; }
  uint64_t Reloads() const { return reloads_; }
  uint64_t Resets() const { return resets_; }
  const Counts& Outcomes() const { return outcomes_; }

 private:
  // The level of the item a release finds dragged, taken before the controller handles the
  // release (the panel raises its position event first): the level a drop hands on. The log
  // lines from there to the next release are that release's outcome.
  // A confirmed "reset progress" on the settings card is the one reload that may change the
  // board: it clears it on purpose.
  void Listen() {
    InputPanel::Instance().OnPointerUpPosition.Subscribe([this](glm::vec2) {
      GameController* controller = s_.world.FindComponent<GameController>();
      if (controller && controller->element) drops_.push_back({controller->element->itemLevel, log_.Lines().size()});
    });
    resetConfirmed_ = false;
    for (const auto& object : s_.world.Objects())  // the card is hidden: not found by FindObject
      if (object && object->Name() == "ConfirmResetButton")
        if (auto* button = object->GetComponent<engine::Button>())
          button->onClick.Subscribe([this] { resetConfirmed_ = true; });
  }

  // ---- input ----
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  glm::vec2 Target() {
    const glm::vec2 size(engine::Screen::Width(), engine::Screen::Height());
    switch (Pick(11)) {
      case 0:
      case 1:
      case 2: return s_.ItemOnScreen(Pick(9)) + glm::vec2(Uniform(-12, 12), Uniform(-12, 12));
      case 3: return ShippedScene::ScreenOf(s_.Cell(Pick(9)).elementPosition);
      case 4:
      case 7:
      case 8: {
        const char* places[] = {"ClothesArea", "ShoesArea", "ShoesArea", "TrashBin", "TapArea"};
        if (engine::GameObject* o = s_.world.FindObject(places[Pick(5)]))
          return ShippedScene::ScreenOf(o->GetTransform().Position()) + glm::vec2(Uniform(-20, 20), Uniform(-20, 20));
        break;
      }
      case 5:
      case 6: {
        std::vector<engine::Button*> buttons;
        // Not the settings gear and the reset with its confirmation: aimed at as often as the
        // shop, they would start the game over every few seconds (stray touches still find
        // them now and then, and the card's close button is aimed at while it is open).
        for (engine::Button* b : s_.world.FindComponents<engine::Button>()) {
          const std::string& name = b->Owner().Name();
          if (b->Owner().ActiveInHierarchy() && name != "SettingsButton" && name != "ResetButton" &&
              name != "ConfirmResetButton")
            buttons.push_back(b);
        }
        if (!buttons.empty())
          return engine::RectTransform::Ensure(buttons[Pick(static_cast<int>(buttons.size()))]->Owner())
              .ScreenRect()
              .Center();
        break;
      }
      default: break;
    }
    return {Uniform(0, size.x), Uniform(0, size.y)};
  }

  void FeedSomeEvents() {
    engine::PointerInput& in = engine::PointerInput::Of(s_.world);
    const int count = Pick(10) < 3 ? 0 : 1 + (Pick(4) == 0 ? Pick(3) : 0);
    std::array<bool, 3> lifted{};
    for (int i = 0; i < count; ++i) {
      const int finger = Pick(10) < 7 ? 0 : 1 + Pick(2);
      if (lifted[finger]) continue;  // one lift per finger and frame: at most one drop a frame
      bool& down = down_[finger];
      glm::vec2& at = at_[finger];
      const int roll = Pick(100);
      if (!down) {
        at = Target();
        in.Press(finger, at);
        down = true;
      } else if (roll < 55) {
        // Short jitters, long sweeps to a target, or a jump straight there.
        const glm::vec2 goal = roll < 20 ? at + glm::vec2(Uniform(-30, 30), Uniform(-30, 30)) : Target();
        at = roll < 45 ? at + (goal - at) * Uniform(0.2f, 1.0f) : goal;
        in.Move(finger, at);
      } else if (roll < 97) {
        in.Release(finger, at);
        lifted[finger] = true;
        down = false;
      } else {
        in.Cancel(finger);
        lifted[finger] = true;
        down = false;
      }
      ++fed_;
    }
  }

  void Step() {
    // Gold enough for every purchase: the shop is what is under test, not the economy.
    if (s_.Gm().currentGold < 10'000'000) s_.Gm().currentGold = 100'000'000;
    drops_.clear();
    addCost_ = s_.Board().upgradeAddCost;
    tutorialPresses_ = s_.Board().tutorialLevel;
    const int roll = Pick(100);
    const float dt = roll < 80 ? 1.0f / 60 : roll < 90 ? 1.0f / 30 : roll < 98 ? 1.0f / 120 : 0.2f;
    log_.Clear();
    s_.world.Step(dt);
    ++frame_;
    now_ += engine::Time::DeltaTime();  // the frame's game time: none while the settings card is open
  }

  // ---- what the board holds ----
  Counts BoardCounts() const {
    Counts c{};
    for (int cell = 0; cell < 9; ++cell)
      if (!s_.Cell(cell).isEmpty) ++c.at(static_cast<std::size_t>(s_.Cell(cell).elementLevel));
    return c;
  }
  void Snapshot() {
    counts_ = BoardCounts();
    clothes_ = s_.Runner().clothesLevel;
    shoes_ = s_.Runner().shoeLevel;
    for (int c = 0; c < 9; ++c) {
      const int state = s_.Cell(c).isEmpty ? -1 : s_.Cell(c).elementLevel;
      if (state != cellState_[c]) changedAt_[c] = now_;
      cellState_[c] = state;
    }
  }

  std::string Check() {
    std::ostringstream why;
    // By handle: the new board may well sit at the old one's address.
    if (!board_) {
      // The game reloaded its scene: the new board is the saved one, and so must equal the
      // board of the frame before.
      const bool reset = resetConfirmed_;
      s_.Rebind();
      board_ = &s_.Board();
      Listen();
      ++reloads_;
      lastReload_ = frame_;
      // The items restore themselves on their first frame.
      s_.world.Step(1.0f / 60);
      ++frame_;
      if (reset) {
        ++resets_;
        // The player asked for a new start: an empty board, nothing worn, the first prices.
        if (BoardCounts() != Counts{} || s_.Runner().clothesLevel != 0 || s_.Runner().shoeLevel != 0)
          return "a reset left items on the board or on the runner";
        counts_ = Counts{};
        clothes_ = shoes_ = 0;
      }
      if (BoardCounts() != counts_) {
        why << "a reload changed the board: before";
        for (int v : counts_) why << " " << v;
        why << "; after";
        for (int v : BoardCounts()) why << " " << v;
        why << "; lines";
        for (const auto& line : log_.Lines()) why << " [" << line.text << "]";
        return why.str();
      }
      Snapshot();
      for (int c = 0; c < 9; ++c) changedAt_[c] = now_;
      return "";
    }
    for (const auto& line : log_.Lines())
      if (line.level == engine::LogLevel::Error) return "error line: " + line.text;

    // The live board is what a restart restores.
    for (int c = 0; c < 9; ++c) {
      const int level = SettingsStore::GetInt(Grid::GridKey(c));
      const std::string emptyKey = Grid::EmptyKey(c);
      const bool holds = SettingsStore::HasKey(emptyKey) ? SettingsStore::GetInt(emptyKey) == 0 : level != 0;
      const GridBox& box = s_.Cell(c);
      if (holds == box.isEmpty || (holds && level != box.elementLevel)) {
        why << "cell " << c << " live " << (box.isEmpty ? -1 : box.elementLevel) << " but saved "
            << (holds ? level : -1) << "; events";
        for (const auto& e : engine::PointerInput::Of(s_.world).FrameEvents())
          why << " " << static_cast<int>(e.kind) << "/" << e.fingerId;
        why << "; lines";
        for (const auto& line : log_.Lines()) why << " [" << line.text << "]";
        why << "; item level " << s_.Item(c).itemLevel << " shown " << s_.ShownLevel(c) << " leaving "
            << s_.Item(c).IsLeaving() << " frame " << frame_ << " last reload at " << lastReload_;
        return why.str();
      }
    }
    if (SettingsStore::GetInt("ClothesLevel") != s_.Runner().clothesLevel ||
        SettingsStore::GetInt("ShoesLevel") != s_.Runner().shoeLevel)
      return "worn pieces differ from the save";

    // Every change explained by the frame's outcomes.
    const Counts now = BoardCounts();
    Counts delta{};
    for (std::size_t l = 0; l < 16; ++l) delta[l] = now[l] - counts_[l];
    const auto removed = [&](int level, int n) {
      if (level >= 0 && level < 16) delta[static_cast<std::size_t>(level)] += n;
    };
    const Character& runner = s_.Runner();
    int clothesEquips = 0, shoesEquips = 0;
    for (std::size_t d = 0; d < drops_.size(); ++d) {
      const int L = drops_[d].level;
      const std::size_t from = drops_[d].firstLine;
      const std::size_t to = d + 1 < drops_.size() ? drops_[d + 1].firstLine : log_.Lines().size();
      const auto said = [&](std::string_view text) {
        for (std::size_t i = from; i < to; ++i)
          if (log_.Lines()[i].text == text) return true;
        return false;
      };
      if (said("Merge")) {
        removed(L, 2);
        removed(L + 1, -1);
        ++outcomes_[0];
      }
      if (said("CanTrash")) {
        removed(L, 1);
        ++outcomes_[1];
      }
      if (said("Change Position")) ++outcomes_[2];
      if (said("clothes hit") && L >= 1 && L <= 6 && L == runner.clothesLevel && L > clothes_) {
        removed(L, 1);
        ++clothesEquips;
      }
      if (said("Shoes hit") && L >= 8 && L <= 13 && L - 7 == runner.shoeLevel && L - 7 > shoes_) {
        removed(L, 1);
        ++shoesEquips;
      }
      if (L == 14 && (said("Shoes hit") || said("clothes hit"))) {
        removed(14, 1);
        ++outcomes_[4];
      }
      if (said("OilAttack")) {
        removed(15, 1);
        ++outcomes_[5];
      }
    }
    if ((runner.clothesLevel != clothes_) != (clothesEquips == 1) || clothesEquips > 1)
      return "the runner's clothes changed without a matching drop";
    if ((runner.shoeLevel != shoes_) != (shoesEquips == 1) || shoesEquips > 1)
      return "the runner's shoes changed without a matching drop";
    outcomes_[3] += clothesEquips + shoesEquips;
    const int multiplier = s_.Board().addCostMultiplier;
    const int bought = multiplier > 0 ? (s_.Board().upgradeAddCost - addCost_) / multiplier : 0;
    outcomes_[6] += bought;
    int placed = 0;
    for (int l = 0; l < 16; ++l) {
      const bool base = l == 0 || l == 7 || l == 14;
      if (delta[l] < 0 || (delta[l] > 0 && !base)) {
        why << "level " << l << " changed by " << delta[l] << " beyond what the frame explains (drops " << drops_.size()
            << "; bought " << bought << "; events";
        for (const auto& e : engine::PointerInput::Of(s_.world).FrameEvents())
          why << " " << static_cast<int>(e.kind) << "/" << e.fingerId;
        why << "; lines";
        for (const auto& line : log_.Lines()) why << " [" << line.text << "]";
        why << "; before";
        for (int v : counts_) why << " " << v;
        why << "; cells";
        for (int c = 0; c < 9; ++c)
          why << " " << (s_.Cell(c).isEmpty ? -1 : s_.Cell(c).elementLevel) << "/" << s_.Item(c).itemLevel;
        why << ")";
        return why.str();
      }
      placed += delta[l];
    }
    // A first run's tutorial button gives base clothes for free (none on a full board).
    const int gifts = s_.Board().tutorialLevel - tutorialPresses_;
    if (placed < bought || placed > bought + gifts) {
      why << placed << " new base items for " << bought << " purchases and " << gifts << " tutorial presses";
      return why.str();
    }
    Snapshot();

    // What is drawn, and where items rest.
    GameController* controller = s_.world.FindComponent<GameController>();
    const Element* dragged = controller && controller->element ? controller->element.Get() : nullptr;
    for (int c = 0; c < 9; ++c) {
      const Element& item = s_.Item(c);
      const GridBox& box = s_.Cell(c);
      const int shown = s_.ShownLevel(c);
      if (shown == -2) return "cell " + std::to_string(c) + " shows two models";
      if (&item == dragged || item.IsLeaving()) continue;
      if (box.isEmpty && shown != -1) return "cell " + std::to_string(c) + " is empty but draws level " + std::to_string(shown);
      if (!box.isEmpty && now_ - changedAt_[c] > 0.4 && shown != box.elementLevel)
        return "cell " + std::to_string(c) + " holds " + std::to_string(box.elementLevel) + " but draws " +
               std::to_string(shown);
      if (!engine::IsTweening(item.GetTransform()) &&
          glm::length(item.GetTransform().Position() - item.currentPosition) > 1e-4f)
        return "item " + std::to_string(c) + " rests off its cell";
    }
    return "";
  }

  ShippedScene& s_;
  engine::Handle<Grid> board_;
  std::mt19937_64 rng_;
  engine::LogCapture log_;
  std::array<bool, 3> down_{};
  std::array<glm::vec2, 3> at_{};
  uint64_t fed_ = 0, frame_ = 0, reloads_ = 0, lastReload_ = 0;
  bool resetConfirmed_ = false;
  uint64_t resets_ = 0;
  double now_ = 0;
  Counts counts_{};
  int clothes_ = 0, shoes_ = 0, addCost_ = 0, tutorialPresses_ = 0;
  std::array<int, 9> cellState_{};
  std::array<double, 9> changedAt_{};
  Counts outcomes_{};
  struct Drop {
    int level;
    std::size_t firstLine;
  };
  std::vector<Drop> drops_;  // merges, throws, moves, equips, energy drinks, oil cans, purchases
};

// Where the play starts: a first run, or a late game with top pieces, energy drinks and an oil
// can on the board (so falls, the lose panel and its restart are played too).
struct Start {
  const char* name;
  uint64_t seedOffset;
  std::vector<std::pair<int, int>> items;  // {cell, level}
  int clothes, shoes;
};

void PrintTo(const Start& start, std::ostream* os) { *os << start.name; }

class RandomPlay : public ::testing::TestWithParam<Start> {};

INSTANTIATE_TEST_SUITE_P(
    Starts, RandomPlay,
    ::testing::Values(Start{"FirstRun", 0, {}, 0, 0},
                      Start{"LateGame", 1, {{0, 15}, {1, 14}, {2, 14}, {3, 6}, {4, 13}, {5, 12}, {6, 12}, {7, 5}}, 5, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RandomPlay, TheBoardKeepsItsPromisesUnderRoughHands) {
  const Start& start = GetParam();
  const uint64_t seed = EnvOr("MERGERUN_RANDOM_SEED", 20261224) + start.seedOffset;
  const uint64_t events = EnvOr("MERGERUN_RANDOM_EVENTS", 100'000);
  ShippedScene s(seed);
  for (auto [cell, level] : start.items) {
    SettingsStore::SetInt(Grid::GridKey(cell), level);
    SettingsStore::SetInt(Grid::EmptyKey(cell), 0);
  }
  if (!start.items.empty()) {
    SettingsStore::SetInt("Add", 5);  // not a first run
    SettingsStore::SetInt("ClothesLevel", start.clothes);
    SettingsStore::SetInt("ShoesLevel", start.shoes);
  }
  RandomPlayer player(s, seed);
  const std::string fault = player.Play(events);
  const Counts& o = player.Outcomes();
  std::printf("random play (%s): seed %llu, %llu events, %llu frames, %llu reloads (%llu resets); merges %d, throws %d, moves %d, "
              "equips %d, energy drinks %d, oil cans %d, purchases %d\n",
              start.name, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(events),
              static_cast<unsigned long long>(player.Frames()), static_cast<unsigned long long>(player.Reloads()),
              static_cast<unsigned long long>(player.Resets()), o[0],
              o[1], o[2], o[3], o[4], o[5], o[6]);
  EXPECT_EQ(fault, "") << "replay with MERGERUN_RANDOM_SEED=" << seed - start.seedOffset
                       << " MERGERUN_RANDOM_EVENTS=" << events << " (" << start.name << ", failed at frame "
                       << player.Frames() << ")";
  // The play reached the game's outcomes, so the checks above were exercised.
  if (events >= 100'000) {
    EXPECT_GT(o[0], 0);
    EXPECT_GT(o[1], 0);
    EXPECT_GT(o[2], 0);
    EXPECT_GT(o[6], 0);
  }
}

}  // namespace
