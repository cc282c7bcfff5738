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
  engine::Handle<engine::Image> addImage, addIcon, incomeImage, incomeIcon, nextImage, nextIcon;

  // The first-run walkthrough, in four steps each pointed at by a finger: press the tutorial
  // button twice (two free base clothes items), merge them, put the merged piece on the
  // runner, tap four times. The shop buttons and the bin stay hidden until the end, the tap
  // areas until the tap step. Nothing of it is saved: it runs when no add price is stored.
  engine::Handle<engine::Button> tutorialButton;   // its click calls TutorialButton()
  int tutorialLevel = 0;                           // presses so far: 0, 1 or 2
  engine::Handle<engine::GameObject> tutorialFinger;  // at the tutorial button until its second press
  engine::Handle<engine::GameObject> mergeFinger;  // swipes its local x to mergeTarget
  float mergeTarget = 0;
  engine::Handle<engine::GameObject> equipFinger;  // swipes its local y to equipTarget
  float equipTarget = 0;
  engine::Handle<engine::GameObject> clickFinger;
  engine::Handle<Element> tutorialElement, tutorialElement1;  // the items of the first two cells
  engine::Handle<Character> tutorialChar;                     // the runner whose clothes the equip step watches
  int counter = 0;                                  // calls of ClickButton so far; never reset
  engine::Handle<engine::GameObject> tapTextParent;  // the tap hints of the tap step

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
  // Starts the walkthrough (the first frame calls it when no add price was stored yet): the
  // tutorial button shown; the shop buttons, the tap areas and the bin body hidden.
  void Tutorial();
  // The tutorial button: two presses, each a free base clothes item in the first free cell
  // (nothing on a full board); the second starts the merge step first. Later presses do
  // nothing at all.
  void TutorialButton();
  // Shows the merge finger swiping and waits ("MergeRoutine") for a tutorial item at level 1.
  void TutorialMerge();
  // The tap control of the tap step: counts the tap and restarts the tap boost.
  void ClickButton();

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
  // The tutorial's steps: each checks at once when started, then after every physics step.
  engine::Routine MergeRoutine();
  engine::Routine EquipRoutine();
  engine::Routine ClickRoutine();
  bool HasFreeCell() const;
  void ShowTreadmill();
  // Loads a price, writing `firstRun` when it is missing or 0. Returns whether it was.
  static bool LoadPrice(const char* key, int firstRun, int& price);
  // Refusal feedback of the add button on a full board: a short shake, no success pulse.
  void RefuseAdd();
};
