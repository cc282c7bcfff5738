// Chooses the level template for this load and copies it into the scene: levels in listed
// order until each was played once (the stored "Level" counts completed levels), then one at
// random at every load (never the tutorial level). Moving on and restarting reload scene 0.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/core/level_object.h"
#include "game/core/mono_singleton.h"

class LevelManager : public MonoSingleton<LevelManager> {
 public:
  static constexpr const char* PrefsLevelKey = "Level";

  std::vector<engine::Handle<LevelObject>> levels;  // templates, in play order
  engine::Handle<LevelObject> currentLevel;
  bool hasTutorialLevel = false;

  void SaveLevel();
  void NextLevel();
  void RestartLevel();

  // This load's play order; only its first entry is used.
  const std::vector<engine::Handle<LevelObject>>& ShuffledLevels() const { return shuffledLevels; }

  void OnCreate() override;

 private:
  void CreateLevelList();
  engine::Routine LevelChangeRoutine();

  std::vector<engine::Handle<LevelObject>> shuffledLevels;
};
