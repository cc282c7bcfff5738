/*
 * Looks up scene builders by exact name in one static table and hands the chosen one to the world
 * as scene index 0; an unknown name leaves the world untouched.
 */
#include "content/scene_registry.h"

#include "content/scenes.h"

namespace content {

const std::vector<SceneEntry>& SceneRegistry::Entries() {
  // Built on the first call and kept until the program exits, so pointers returned by Find stay
  // valid.
  static const std::vector<SceneEntry> entries = {
      {"main", "the merge game (the default)", BuildMainScene},
      {"sample", "the money counter and upgrade panels of the reusable modules", BuildSampleScene},
      {"runner", "a runner course of the movement template: swerve along chained paths", BuildRunnerScene},
      {"still", "a motionless board, items and treadmill (for comparing pictures)", BuildStillScene},
  };
  return entries;
}

const SceneEntry* SceneRegistry::Find(std::string_view name) {
  for (const SceneEntry& entry : Entries())
    if (entry.name == name) return &entry;
  return nullptr;
}

bool SceneRegistry::Register(engine::World& world, std::string_view name) {
  const SceneEntry* entry = Find(name);
  if (!entry) return false;
  world.RegisterScene(0, entry->build);
  return true;
}

std::string SceneRegistry::NameList() {
  std::string list;
  for (const SceneEntry& entry : Entries()) {
    // The separator waits until the list has text, so none leads or trails.
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

void RegisterScenes(engine::World& world) { SceneRegistry::Register(world, SceneRegistry::kDefault); }

}  // namespace content
