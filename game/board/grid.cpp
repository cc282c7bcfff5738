#include "game/board/grid.h"

#include "engine/audio/haptics.h"
#include "engine/core/engine_error.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "game/board/element.h"
#include "game/board/grid_box.h"
#include "game/board/item_level.h"

using engine::SettingsStore;

void Grid::GetGrid(int item, int prefs) {
  engine::At(elements, static_cast<std::size_t>(item), "elements")->itemLevel = SettingsStore::GetInt(GridKey(prefs));
}

void Grid::SetGrid(int index, int prefs) { SettingsStore::SetInt(GridKey(prefs), index); }

void Grid::SaveEmpty(int cell, bool empty) { SettingsStore::SetInt(EmptyKey(cell), empty ? 1 : 0); }

bool Grid::RestoredCellHoldsItem(int cell, int level) const {
  const std::string emptyKey = EmptyKey(cell);
  const bool holds = SettingsStore::HasKey(emptyKey) ? SettingsStore::GetInt(emptyKey) == 0 : level != 0;
  if (holds && !ItemLevel::IsValid(level)) {
    engine::Log::Warning("settings key \"" + GridKey(cell) + "\" holds level " + std::to_string(level) +
                         ", outside 0..15: the cell is shown empty");
    return false;
  }
  return holds;
}

bool Grid::PlaceInFirstFreeCell(const std::function<int()>& decideLevel) {
  for (auto& handle : gridBoxes) {
    GridBox& box = *handle;
    if (!box.isEmpty) continue;
    engine::Haptics::Medium();
    const int level = decideLevel();
    box.elementLevel = level;
    Element& item = *box.element;
    item.itemLevel = level;
    item.CheckAnimatedItemLevel();
    box.SetEmpty(false);
    return true;
  }
  return false;
}
