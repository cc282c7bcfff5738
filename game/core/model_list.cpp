/*
 * Shows one model of a list by hiding them all first, so a rejected index leaves none of them
 * shown.
 */
#include "game/core/model_list.h"

#include "engine/core/engine_error.h"

void HideAll(const ModelList& models) {
  for (const auto& model : models)
    if (engine::GameObject* m = model.Get()) m->SetActive(false);
}

void ShowOnly(const ModelList& models, int index, const char* what) {
  HideAll(models);
  // Tested before the cast, which would turn -1 into a huge index.
  if (index < 0) throw engine::EngineError(std::string("no model for level ") + std::to_string(index) + " in " + what);
  engine::At(models, static_cast<std::size_t>(index), what)->SetActive(true);
}
