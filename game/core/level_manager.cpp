/*
 * Picks a level template from the saved count of completed levels and copies it into the scene.
 * Creation builds the play list before starting the routine, because the routine takes the list's
 * front entry. Moving on saves the new count before reloading the scene, so the next creation
 * chooses by it.
 */
#include "game/core/level_manager.h"

#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "game/core/list_extensions.h"
#include "game/core/saturating.h"
#include "game/core/stored_int.h"
#include "game/core/ui_manager.h"

using engine::SettingsStore;

void LevelManager::OnCreate() {
  CreateLevelList();
  StartRoutine("LevelChangeRoutine", LevelChangeRoutine());
}

void LevelManager::CreateLevelList() {
  shuffledLevels = levels;
  const int completed = ReadStoredInt(PrefsLevelKey, 0, std::numeric_limits<int>::max(), 0);
  if (completed >= static_cast<int>(shuffledLevels.size())) {
    // This must come before the shuffle, while the tutorial level is still at the front.
    if (hasTutorialLevel && !shuffledLevels.empty()) shuffledLevels.erase(shuffledLevels.begin());
    Project::Scripts::Utils::ListExtensions::Shuffle(shuffledLevels);
  } else if (completed >= 1) {
    // Drops the completed levels: with 4 levels and a count of 2, the third moves to the front.
    // The count is below the list size here, so the range is valid.
    shuffledLevels.erase(shuffledLevels.begin(), shuffledLevels.begin() + completed);
  }
}

engine::Routine LevelManager::LevelChangeRoutine() {
  if (currentLevel) {
    co_await engine::Wait::Frame();
    // The handle is resolved again after the wait, since the old level may be gone by then.
    if (LevelObject* old = currentLevel.Get()) GetWorld().Destroy(old->Owner());
  }
  UIManager::Instance().HidePanel(PanelType::All);
  if (shuffledLevels.empty()) {
    // A scene without a playable level template: say so once and go on without one.
    engine::Log::Error(hasTutorialLevel ? "LevelManager: no level to play besides the tutorial level"
                                        : "LevelManager: no level templates are set");
  } else {
    const LevelObject& chosen = *shuffledLevels.front();
    const engine::GameObject& original = chosen.Owner();
    engine::GameObject& copy =
        GetWorld().Instantiate(original, original.GetTransform().Position(), glm::quat(1, 0, 0, 0), nullptr);
    currentLevel = copy.GetComponent<LevelObject>();
  }
  co_await engine::Wait::Frame();
  UIManager::Instance().ShowPanel(PanelType::TapToPlay, true);
}

void LevelManager::SaveLevel() {
  // Stops at the int limit: wrapping would turn the last level count into a first start.
  SettingsStore::SetInt(PrefsLevelKey, SaturatingAdd(SettingsStore::GetInt(PrefsLevelKey), 1));
}

void LevelManager::NextLevel() {
  SaveLevel();
  GetWorld().LoadScene(0);
}

void LevelManager::RestartLevel() { GetWorld().LoadScene(0); }
