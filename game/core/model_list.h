// Lists of alternative models indexed by a level (an item's 16 looks, the runner's worn
// pieces, the treadmill's levels): at most one of them is shown.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

using ModelList = std::vector<engine::Handle<engine::GameObject>>;

// Hides every model that is still there.
void HideAll(const ModelList& models);
// Hides every model, then shows models[index]; an index past the list (or an absent model)
// throws EngineError naming `what`.
void ShowOnly(const ModelList& models, int index, const char* what);
