// The board: nine cells with their permanent items, the saved layout ("Grid0".."Grid8" hold
// the level of each cell, "Empty0".."Empty8" whether it is empty), and the step that places a
// new item in the first free cell. The shop and the tutorial live here as well.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

class Character;
class ClosedPlace;
class Element;
class GridBox;

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine

class Grid : public engine::Component {
 public:
  static constexpr const char* PrefsGridKey = "Grid";
  static constexpr const char* PrefsEmptyKey = "Empty";
  static constexpr const char* PrefsAddKey = "Add";
  static constexpr const char* PrefsIncomeKey = "Income";
  static constexpr const char* PrefsNextKey = "Next";
  static constexpr const char* PrefsThreadMillKey = "Threadmill";
  static constexpr int kTopTreadmillLevel = 3;

  std::vector<engine::Handle<GridBox>> gridBoxes;  // board order: the first free cell is the lowest index
  std::vector<engine::Handle<Element>> elements;   // elements[n] is the item of cell n
  std::vector<engine::Handle<engine::GameObject>> mills;
  engine::Handle<engine::ParticleEffect> upgradeParticle;
  int treadmillLevel = 0;
  engine::Handle<ClosedPlace> runningBelt;
  engine::Handle<Character> player;
  engine::Handle<engine::GameObject> tutorialArrow;
  bool haveEnergy = false;  // never saved
  engine::Handle<engine::TextLabel> addText, incomeText, nextText;
  engine::Handle<engine::GameObject> buttonSound;
  engine::Handle<engine::GameObject> fakeNextButton, visualNextButton;
  int upgradeIncomeCost = 0, incomeCostMultiplier = 0;
  int upgradeAddCost = 0, addCostMultiplier = 0;
  int upgradeNextCost = 0, nextCostMultiplier = 0;
  engine::Handle<engine::Button> addButton, incomeButton, nextButton;
  engine::Handle<engine::Button> addButton1, incomeButton1, nextButton1;
  engine::Handle<engine::Button> tutorialButton;
  engine::Handle<engine::Image> addImage, addIcon, incomeImage, incomeIcon, nextImage, nextIcon;
  int tutorialLevel = 0;
  int counter = 0;

  static std::string GridKey(int cell) { return PrefsGridKey + std::to_string(cell); }
  static std::string EmptyKey(int cell) { return PrefsEmptyKey + std::to_string(cell); }

  // Reads the level stored for cell `prefs` into elements[item].itemLevel.
  void GetGrid(int item, int prefs);
  // Stores `index` as the level of cell `prefs`.
  void SetGrid(int index, int prefs);
  // Stores whether cell `cell` is empty (1) or holds an item (0).
  void SaveEmpty(int cell, bool empty);
  // Whether a cell restored with `level` holds an item: by its "EmptyN" key when stored,
  // else by the older rule (level 0 is empty). A level outside 0..15 is shown empty with one
  // warning naming the key; the stored value is left as it is.
  bool RestoredCellHoldsItem(int cell, int level) const;

  // Shop handlers, bound to the buttons' clicks. Each needs gold >= its price; the add button
  // also needs a free cell (on a full board it charges nothing and shakes instead).
  void AddNewElement();
  void IncomeUpgrade();
  void TreadmillUpgrade();
  // The first-run walkthrough; the board calls it when no add price was stored yet.
  void Tutorial();

  // "${0}" with the price.
  static std::string PriceText(int price) { return "$" + std::to_string(price); }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTick() override;

  // Places a new item in the first free cell (list order): a medium haptic pulse, then
  // `decideLevel()` gives the level, which is saved at once and shown with its pop 0.3 s
  // later. Returns false, doing nothing at all, when every cell is occupied.
  bool PlaceInFirstFreeCell(const std::function<int()>& decideLevel);

 private:
  engine::Routine SoundKiller();
  bool HasFreeCell() const;
  void ShowTreadmill();
  // Loads a price, writing `firstRun` when it is missing or 0. Returns whether it was.
  static bool LoadPrice(const char* key, int firstRun, int& price);
  // Refusal feedback of the add button on a full board: a short shake, no success pulse.
  void RefuseAdd();
};
