/*
 * Keeps a cell's emptiness the same in memory and in the saved layout, which it reaches through
 * the cell's item.
 */
#include "game/board/grid_box.h"

#include "engine/core/game_object.h"
#include "game/board/element.h"
#include "game/board/grid.h"

void GridBox::OnCreate() { mergeParticle = Owner().GetComponentInChildren<engine::ParticleEffect>(true); }

void GridBox::SetEmpty(bool empty) {
  isEmpty = empty;
  Element& item = *element;
  item.mGrid->SaveEmpty(item.gridNumber, empty);
}
