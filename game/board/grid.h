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

class Character;
class ClosedPlace;
class Element;
class GridBox;

class Grid : public engine::Component {
 public:
  static constexpr const char* PrefsGridKey = "Grid";
  static constexpr const char* PrefsEmptyKey = "Empty";

  std::vector<engine::Handle<GridBox>> gridBoxes;  // board order: the first free cell is the lowest index
  std::vector<engine::Handle<Element>> elements;   // elements[n] is the item of cell n
  std::vector<engine::Handle<engine::GameObject>> mills;
  engine::Handle<engine::ParticleEffect> upgradeParticle;
  int treadmillLevel = 0;
  engine::Handle<ClosedPlace> runningBelt;
  engine::Handle<Character> player;
  engine::Handle<engine::GameObject> tutorialArrow;
  bool haveEnergy = false;  // never saved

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

  // Places a new item in the first free cell (list order): a medium haptic pulse, then
  // `decideLevel()` gives the level, which is saved at once and shown with its pop 0.3 s
  // later. Returns false, doing nothing at all, when every cell is occupied.
  bool PlaceInFirstFreeCell(const std::function<int()>& decideLevel);
};
