/*
 * Keeps the board's levels and empty flags in the settings store, sells new items, income and
 * treadmill levels, and leads a first run through the tutorial. A cell is restored through GetGrid
 * and then RestoredCellHoldsItem, because a level of 0 alone cannot tell an item from an empty
 * cell. Purchases test everything first, so a refused one costs nothing; then they pay the old
 * price, raise it and store it. The shop and the tutorial place items through the same function,
 * and the tutorial's later steps are routines that wait for a value changed by play.
 */
#include "game/board/grid.h"

#include "engine/audio/haptics.h"
#include "engine/core/engine_error.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "game/board/element.h"
#include "game/board/game_controller.h"
#include "game/board/grid_box.h"
#include "game/core/item_level.h"
#include "game/core/button_pulse.h"
#include "game/core/game_manager.h"
#include "game/core/model_list.h"
#include "game/core/saturating.h"
#include "game/core/stored_int.h"
#include "game/core/ui_manager.h"
#include "game/runner/character.h"
#include "game/runner/closed_place.h"
#include "engine/core/random.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

using engine::SettingsStore;

// `item` is the index in the list and `prefs` the cell number in the key. The level is loaded
// unchecked, so it must pass RestoredCellHoldsItem before it serves as a model index, as
// Element::OnFirstFrame does.
void Grid::GetGrid(int item, int prefs) {
  engine::At(elements, static_cast<std::size_t>(item), "elements")->itemLevel = SettingsStore::GetInt(GridKey(prefs));
}

// `index` is the level and `prefs` the cell: the value comes first, the place second.
void Grid::SetGrid(int index, int prefs) { SettingsStore::SetInt(GridKey(prefs), index); }

void Grid::SaveEmpty(int cell, bool empty) { SettingsStore::SetInt(EmptyKey(cell), empty ? 1 : 0); }

bool Grid::RestoredCellHoldsItem(int cell, int level) const {
  const std::string emptyKey = EmptyKey(cell);
  // The empty flag decides when it is stored; without one, a level other than 0 counts as an item.
  // So level 0 with flag 0 is an item of level 0, level 0 without a flag is an empty cell, and
  // level 5 without a flag is an item.
  const bool holds = SettingsStore::HasKey(emptyKey) ? SettingsStore::GetInt(emptyKey) == 0 : level != 0;
  if (holds && !ItemLevel::IsValid(level)) {
    engine::Log::Warning("settings key \"" + GridKey(cell) + "\" holds level " + std::to_string(level) +
                         ", outside 0..15: the cell is shown empty");
    return false;
  }
  return holds;
}

// Fills the first free cell in list order. `decideLevel` runs only once a free cell is found, so
// on a full board no roll is made, nothing changes and the result is false.
bool Grid::PlaceInFirstFreeCell(const std::function<int()>& decideLevel) {
  for (auto& handle : gridBoxes) {
    GridBox& box = *handle;
    if (!box.isEmpty) continue;
    engine::Haptics::Medium();
    const int level = decideLevel();
    box.elementLevel = level;
    Element& item = *box.element;
    item.itemLevel = level;
    // Besides saving and showing the level, this counts as an arrival in the cell. An earlier item
    // still on its way out of here then does not clear the level just saved.
    item.CheckAnimatedItemLevel();
    box.SetEmpty(false);
    return true;
  }
  return false;
}

// ---- Shop ----------------------------------------------------------------------------

namespace {
void SetLabel(engine::Handle<engine::TextLabel>& label, int price) { label->text = Grid::PriceText(price); }
}  // namespace

// Returns true only for a price not set yet, which OnFirstFrame takes as the sign of a first run.
// With firstRun 5, a stored 25 gives 25 and false, 3 gives 5 and false, and 0 or -2 gives 5 and
// true. `firstRun` must be above 0, or a missing price would pass as a valid one.
bool Grid::LoadPrice(const char* key, int firstRun, int& price) {
  price = SettingsStore::GetInt(key);
  if (price >= firstRun) return false;
  if (price > 0) {
    // Prices only rise from their first-run values: a lower one is damage, not a first run.
    engine::Log::Warning(std::string("settings key \"") + key + "\" holds price " + std::to_string(price) +
                         ", below its first value " + std::to_string(firstRun) + ": using " + std::to_string(firstRun));
    SettingsStore::SetInt(key, firstRun);
    price = firstRun;
    return false;
  }
  // Missing or 0 marks a price not set yet; a negative one (which would pay the buyer) counts
  // as missing too.
  if (price < 0)
    engine::Log::Warning(std::string("settings key \"") + key + "\" holds price " + std::to_string(price) +
                         ": counted as not set, using " + std::to_string(firstRun));
  SettingsStore::SetInt(key, firstRun);
  price = SettingsStore::GetInt(key);
  return true;
}

void Grid::OnCreate() {
  treadmillLevel = ReadStoredInt(PrefsThreadMillKey, 0, kTopTreadmillLevel, 0);
  ShowTreadmill();
}

// Called at creation and after each upgrade. The level only rises during play, so the button swap
// at the top level needs no way back.
void Grid::ShowTreadmill() {
  ShowOnly(mills, treadmillLevel, "mills");
  if (treadmillLevel == kTopTreadmillLevel) {
    fakeNextButton->SetActive(true);
    visualNextButton->SetActive(false);
  }
}

void Grid::OnFirstFrame() {
  // The ADD price alone decides about the tutorial. The call also stores the 5, so the next start
  // finds a price and does not open the tutorial again.
  const bool firstRun = LoadPrice(PrefsAddKey, 5, upgradeAddCost);
  LoadPrice(PrefsIncomeKey, 10, upgradeIncomeCost);
  LoadPrice(PrefsNextKey, 1000, upgradeNextCost);
  SetLabel(addText, upgradeAddCost);
  SetLabel(incomeText, upgradeIncomeCost);
  SetLabel(nextText, upgradeNextCost);
  // Last, once the shop is set up: a fault in the tutorial's scene objects cannot leave the
  // prices unloaded.
  if (firstRun) Tutorial();
}

void Grid::OnTick() {
  // Affordable when the purchase would go through: gold >= price.
  const int gold = GameManager::Instance().currentGold;
  // The handles are held by reference, so the loop can recognise the ADD row by comparing
  // addresses.
  const struct {
    int price;
    engine::Handle<engine::Image>& image;
    engine::Handle<engine::Image>& icon;
  } buttons[] = {{upgradeAddCost, addImage, addIcon},
                 {upgradeIncomeCost, incomeImage, incomeIcon},
                 {upgradeNextCost, nextImage, nextIcon}};
  for (const auto& b : buttons) {
    // A purchase that would go through: gold for the price, and for ADD a free cell too (a
    // full board refuses it, so it must not look ready).
    const bool affordable = gold >= b.price && (&b.image != &addImage || HasFreeCell());
    b.image->SetEnabled(affordable);
    // The coin stays on a greyed button, dimmed with it.
    b.icon->SetEnabled(true);
    b.icon->tint = affordable ? glm::vec4(1) : glm::vec4(0.72f, 0.72f, 0.76f, 1);
  }
}

engine::Routine Grid::SoundKiller() {
  buttonSound->SetActive(true);
  co_await engine::Wait::Seconds(0.3);
  buttonSound->SetActive(false);
}

bool Grid::HasFreeCell() const {
  for (const auto& box : gridBoxes)
    if (box->isEmpty) return true;
  return false;
}

void Grid::RefuseAdd() {
  engine::Transform& button = addButton->GetTransform();
  if (engine::IsTweening(button)) return;  // one shake at a time keeps the button where it belongs
  engine::TweenShakePosition(button, 0.3f, glm::vec3(12, 0, 0), 20, 0, false, true);
}

void Grid::AddNewElement() {
  GameManager& gm = GameManager::Instance();
  if (gm.currentGold < upgradeAddCost) return;
  if (!HasFreeCell()) {
    RefuseAdd();  // nothing could be placed: charge nothing
    return;
  }
  ButtonPulse(addButton->GetTransform());
  ButtonPulse(addButton1->GetTransform());
  StartRoutine("SoundKiller", SoundKiller());
  // Pay before raising: with 12 gold and a price of 5, 7 gold remain, and only then does the price
  // grow. Saturating sums stop at the limit of the type, so a price cannot wrap round to a
  // negative one.
  gm.currentGold = SaturatingSub(gm.currentGold, upgradeAddCost);
  upgradeAddCost = SaturatingAdd(upgradeAddCost, addCostMultiplier);
  UIManager::Instance().UpdateCurrentCoin();
  SettingsStore::SetInt(PrefsAddKey, upgradeAddCost);
  SetLabel(addText, upgradeAddCost);
  bool energy = false;
  // The result is not needed, because HasFreeCell has already confirmed a place.
  PlaceInFirstFreeCell([&] {
    // While a drink is out, this roll is skipped and the item is clothes or shoes of the lowest
    // level. GameController clears the flag when the drink is used or thrown away.
    if (!haveEnergy && engine::Random::Range(0, 5) == 0) {
      energy = true;
      return ItemLevel::kEnergyDrink;
    }
    return engine::Random::Range(0, 2) == 1 ? ItemLevel::kShoesBase : 0;
  });
  if (energy) haveEnergy = true;
}

void Grid::IncomeUpgrade() {
  GameManager& gm = GameManager::Instance();
  if (gm.currentGold < upgradeIncomeCost) return;
  ButtonPulse(incomeButton->GetTransform());
  ButtonPulse(incomeButton1->GetTransform());
  StartRoutine("SoundKiller", SoundKiller());
  gm.currentGold = SaturatingSub(gm.currentGold, upgradeIncomeCost);
  upgradeIncomeCost = SaturatingAdd(upgradeIncomeCost, incomeCostMultiplier);
  UIManager::Instance().UpdateCurrentCoin();
  gm.currentIncome = SaturatingAdd(gm.currentIncome, 1);
  // Stored with the gold and the price it was paid with, so a restart before the next paid
  // step cannot lose it.
  SettingsStore::SetInt(GameManager::PrefsIncomeValueKey, gm.currentIncome);
  SettingsStore::SetInt(PrefsIncomeKey, upgradeIncomeCost);
  SetLabel(incomeText, upgradeIncomeCost);
}

void Grid::TreadmillUpgrade() {
  // Tested before the gold, so at the top level a press costs nothing and the index into `mills`
  // stays in range.
  if (treadmillLevel >= kTopTreadmillLevel) return;
  GameManager& gm = GameManager::Instance();
  if (gm.currentGold < upgradeNextCost) return;
  ButtonPulse(nextButton->GetTransform());
  ButtonPulse(nextButton1->GetTransform());
  StartRoutine("SoundKiller", SoundKiller());
  gm.currentGold = SaturatingSub(gm.currentGold, upgradeNextCost);
  upgradeNextCost = SaturatingAdd(upgradeNextCost, nextCostMultiplier);
  UIManager::Instance().UpdateCurrentCoin();
  SettingsStore::SetInt(PrefsNextKey, upgradeNextCost);
  SetLabel(nextText, upgradeNextCost);
  tutorialArrow->SetActive(false);
  ++treadmillLevel;
  upgradeParticle->Play();
  runningBelt->PlayAnimation();
  gm.currentIncome = SaturatingAdd(gm.currentIncome, 1);
  SettingsStore::SetInt(GameManager::PrefsIncomeValueKey, gm.currentIncome);  // as for the income button
  SettingsStore::SetInt(PrefsThreadMillKey, treadmillLevel);
  engine::Haptics::Medium();
  // Must follow the increment, since it shows the model of the current level and swaps the button
  // as soon as the top is reached.
  ShowTreadmill();
  player->textAnim->PlayAnimation();
}

// ---- Tutorial ----------------------------------------------------------------------

namespace {
void Show(engine::Handle<engine::GameObject>& object, bool shown) { object->SetActive(shown); }
void Show(engine::Handle<engine::Button>& button, bool shown) { button->Owner().SetActive(shown); }
}  // namespace

// Leaves only the tutorial button in use. The way back runs from TutorialButton through
// MergeRoutine and EquipRoutine, which returns the tap areas, to ClickRoutine, which returns the
// shop buttons and the bin.
void Grid::Tutorial() {
  Show(tutorialButton, true);
  Show(addButton, false);
  Show(incomeButton, false);
  Show(nextButton, false);
  GameController& controller = GameController::Instance();
  for (auto& clicker : controller.clickers) Show(clicker, false);
  Show(controller.trashAnim, false);
}

void Grid::TutorialButton() {
  // Two presses give the two items of level 0 that the merge step needs; later presses do nothing.
  if (tutorialLevel == 2) return;
  ButtonPulse(tutorialButton->GetTransform());
  StartRoutine("SoundKiller", SoundKiller());
  ++tutorialLevel;
  if (tutorialLevel == 2) {
    Show(tutorialFinger, false);
    TutorialMerge();
  }
  PlaceInFirstFreeCell([] { return 0; });
}

void Grid::TutorialMerge() {
  Show(mergeFinger, true);
  // Loops without end, jumping back to the start each time; MergeRoutine hides the finger when the
  // merge is done.
  engine::TweenLocalMoveX(mergeFinger->GetTransform(), mergeTarget, 1.0f)
      .SetEase(engine::Ease::OutBack)
      .SetLoops(-1, engine::LoopType::Restart);
  StartRoutine("MergeRoutine", MergeRoutine());
}

// Either item reaching level 1 ends the wait, because the player may drag in either direction: the
// dragged item keeps level 0 and the one dropped on is raised to 1.
engine::Routine Grid::MergeRoutine() {
  while (tutorialElement->itemLevel != 1 && tutorialElement1->itemLevel != 1) co_await engine::Wait::PhysicsStep();
  Show(mergeFinger, false);
  Show(equipFinger, true);
  engine::TweenLocalMoveY(equipFinger->GetTransform(), equipTarget, 1.5f).SetLoops(-1, engine::LoopType::Restart);
  StartRoutine("EquipRoutine", EquipRoutine());
}

// The clothes level becomes 1 when the merged item is dropped on the clothes area, in
// GameController::OnPointerUp.
engine::Routine Grid::EquipRoutine() {
  while (tutorialChar->clothesLevel != 1) co_await engine::Wait::PhysicsStep();
  Show(equipFinger, false);
  Show(clickFinger, true);
  StartRoutine("ClickRoutine", ClickRoutine());
  Show(tapTextParent, true);
  for (auto& clicker : GameController::Instance().clickers) Show(clicker, true);
}

// Ends the tutorial after the counted taps, which come from ClickButton, and gives the shop back.
engine::Routine Grid::ClickRoutine() {
  // Equality, not "at least": the taps arrive between the checks one by one.
  while (counter != 4) co_await engine::Wait::PhysicsStep();
  Show(tutorialButton, false);
  Show(addButton, true);
  Show(incomeButton, true);
  Show(nextButton, true);
  Show(clickFinger, false);
  Show(tapTextParent, false);
  Show(GameController::Instance().trashAnim, true);
}

void Grid::ClickButton() {
  ++counter;
  GameController::Instance().TutorialBoost();
}
