#include "app/bot.h"

#include <optional>

#include "app/screen_points.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/pointer_input.h"
#include "game/board/element.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/item_level.h"
#include "game/core/game_manager.h"
#include "game/runner/character.h"

namespace app {
namespace {

constexpr int kFinger = 0;

// The button of an end panel ("Win", "Lose") when that panel is up.
engine::GameObject* EndPanelButton(const engine::World& world, std::string_view panel) {
  engine::GameObject* p = world.FindObject(panel);
  if (!p) return nullptr;
  engine::Transform* card = p->GetTransform().Find("Card");
  engine::Transform* button = card ? card->Find("Button") : nullptr;
  return button ? &button->Owner() : nullptr;
}

}  // namespace

void Bot::Tap(const glm::vec2& at) {
  steps_.push_back({Step::Kind::Press, at});
  steps_.push_back({Step::Kind::Release, at});
  Wait(tuning_.tapSettleFrames);
  ++counts_.taps;
}

void Bot::Drag(const glm::vec2& from, const glm::vec2& to) {
  steps_.push_back({Step::Kind::Press, from});
  for (int i = 1; i <= tuning_.dragFrames; ++i)
    steps_.push_back({Step::Kind::Move, from + (to - from) * (static_cast<float>(i) / tuning_.dragFrames)});
  steps_.push_back({Step::Kind::Release, to});
  Wait(tuning_.settleFrames);
  ++counts_.drags;
}

void Bot::Wait(int frames) {
  for (int i = 0; i < frames; ++i) steps_.push_back({Step::Kind::Wait});
}

void Bot::OnInput() {
  if (steps_.empty()) Decide();
  if (steps_.empty()) return;
  const Step step = steps_.front();
  steps_.pop_front();
  engine::PointerInput& input = engine::PointerInput::Get();
  switch (step.kind) {
    case Step::Kind::Press: input.Press(kFinger, step.at); break;
    case Step::Kind::Move: input.Move(kFinger, step.at); break;
    case Step::Kind::Release: input.Release(kFinger, step.at); break;
    case Step::Kind::Wait: break;
  }
}

void Bot::Decide() {
  const engine::World& world = engine::World::Get();
  const std::int64_t frame = engine::Time::FrameCount();
  // A scene being rebuilt has nothing to touch yet.
  const GameManager* gm = world.FindComponent<GameManager>();
  const Grid* grid = world.FindComponent<Grid>();
  const Character* runner = world.FindComponent<Character>();
  if (!gm || !grid || !runner || grid->gridBoxes.size() != 9 || grid->elements.size() != 9) return Wait(1);

  // Panels first: the start gate, then the end of a level.
  if (world.FindObject("TapToPlay")) {
    ++counts_.panelTaps;
    return Tap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
  }
  for (const char* panel : {"Lose", "Win"})
    if (engine::GameObject* button = EndPanelButton(world, panel)) {
      ++counts_.panelTaps;
      return Tap(ScreenPoints::UiCentre(*button));
    }

  struct Cell {
    bool filled = false;
    int level = 0;
  };
  Cell cells[9];
  int filled = 0;
  for (int c = 0; c < 9; ++c) {
    const GridBox* box = grid->gridBoxes[c].Get();
    if (!box) return Wait(1);
    cells[c] = {!box->isEmpty, box->elementLevel};
    filled += cells[c].filled ? 1 : 0;
  }
  auto itemAt = [&](int c) -> std::optional<glm::vec2> {
    const Element* e = grid->elements[c].Get();
    return e ? ScreenPoints::Item(*e) : std::nullopt;
  };
  auto dragTo = [&](int c, const char* target) -> bool {
    const auto from = itemAt(c);
    const auto to = ScreenPoints::ObjectCentre(world, target);
    if (!from || !to) return false;
    Drag(*from, *to);
    return true;
  };

  // Dress the runner with the best piece that beats what it wears.
  int bestClothes = -1, bestShoes = -1;
  for (int c = 0; c < 9; ++c) {
    if (!cells[c].filled) continue;
    const int level = cells[c].level;
    if (level >= 1 && level <= ItemLevel::kClothesTop && level > runner->clothesLevel &&
        (bestClothes < 0 || level > cells[bestClothes].level))
      bestClothes = c;
    if (level > ItemLevel::kShoesBase && level <= ItemLevel::kShoesTop &&
        level - ItemLevel::kShoesBase > runner->shoeLevel && (bestShoes < 0 || level > cells[bestShoes].level))
      bestShoes = c;
  }
  if (bestClothes >= 0 && dragTo(bestClothes, "ClothesArea")) return void(++counts_.equips);
  if (bestShoes >= 0 && dragTo(bestShoes, "ShoesArea")) return void(++counts_.equips);

  // Merge the lowest equal pair (never two energy drinks: that makes an oil can).
  int pairA = -1, pairB = -1;
  for (int a = 0; a < 9; ++a)
    for (int b = a + 1; b < 9; ++b) {
      if (!cells[a].filled || !cells[b].filled || cells[a].level != cells[b].level) continue;
      const int level = cells[a].level;
      if (!ItemLevel::CanMerge(level) || level == ItemLevel::kEnergyDrink) continue;
      if (pairA < 0 || level < cells[pairA].level) pairA = a, pairB = b;
    }
  if (pairA >= 0) {
    const auto from = itemAt(pairA), to = itemAt(pairB);
    if (from && to) {
      Drag(*from, *to);
      ++counts_.merges;
      return;
    }
  }

  // An energy drink goes to the runner; an oil can and pieces that can no longer help (not
  // better than what is worn, and no partner on a full board) go to the bin.
  for (int c = 0; c < 9; ++c) {
    if (!cells[c].filled) continue;
    if (cells[c].level == ItemLevel::kEnergyDrink && dragTo(c, "ClothesArea")) return void(++counts_.energyDrinks);
    if (cells[c].level == ItemLevel::kOilCan && dragTo(c, "TrashBin")) return void(++counts_.trashed);
  }
  if (filled == 9) {
    int lowest = -1;
    for (int c = 0; c < 9; ++c)
      if (lowest < 0 || cells[c].level < cells[lowest].level) lowest = c;
    if (lowest >= 0 && dragTo(lowest, "TrashBin")) return void(++counts_.trashed);
  }

  auto tapButton = [&](const char* name) -> bool {
    const auto at = ScreenPoints::UiCentre(world, name);
    if (!at) return false;
    Tap(*at);
    return true;
  };
  // A first run's tutorial (its controls are shown only then): the free ADD twice, then,
  // once the merged piece is worn, its tap control until the shop appears.
  if (grid->tutorialLevel < 2 && filled < 9 && tapButton("TutorialButton")) return void(++counts_.addTaps);
  if (tapButton("TutorialTapButton")) return void(++counts_.boostTaps);

  // The shop: the treadmill, then income, each when its price is a modest share of the gold;
  // an item whenever it is affordable and a cell is free.
  const double gold = gm->currentGold;
  if (grid->treadmillLevel < Grid::kTopTreadmillLevel && grid->upgradeNextCost > 0 &&
      grid->upgradeNextCost <= tuning_.treadmillShare * gold && tapButton("NextButton"))
    return void(++counts_.treadmillTaps);
  if (grid->upgradeIncomeCost > 0 && grid->upgradeIncomeCost <= tuning_.incomeShare * gold && tapButton("IncomeButton"))
    return void(++counts_.incomeTaps);
  if (filled < 9 && grid->upgradeAddCost <= gm->currentGold && tapButton("AddButton")) return void(++counts_.addTaps);

  // Nothing to buy: a boost tap beside the treadmill now and then, else wait a little.
  if (frame - lastBoostFrame_ >= tuning_.boostEveryFrames) {
    lastBoostFrame_ = frame;
    if (const auto at = ScreenPoints::ObjectCentre(world, "TapArea")) {
      ++counts_.boostTaps;
      return Tap(*at);
    }
  }
  Wait(6);
}

}  // namespace app
