// The treadmill under the runner: four frame models for the treadmill levels 0-3 (plain,
// with handrails, with side lights, deluxe), and the two belt surfaces the game scrolls
// through their "_MainTexture" offsets: the running belt and the slick oil belt with hazard
// stripes. Local frame: the belt runs along Z with its top at kBeltTop, the console at +Z
// (the runner faces +Z); a positive, growing offset moves the belt's pattern towards -Z,
// under the runner's feet and away behind him.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace content {

inline constexpr int kTreadmillLevelCount = 4;

struct TreadmillSize {
  static constexpr float kBeltWidth = 1.1f;
  static constexpr float kBeltLength = 2.9f;
  // Height of the belt surface: put the runner's root here.
  static constexpr float kBeltTop = 0.32f;
};

struct BeltModel {
  engine::GameObject* object = nullptr;
  // This belt's own material (no other object uses it): scroll it with
  // SetTextureOffset(Material::kMainTexture, {0, offset}).
  std::shared_ptr<engine::Material> material;
};

struct TreadmillModel {
  engine::GameObject* root = nullptr;  // "Treadmill"
  // Index = treadmill level 0..3; level 0 shown. Levels 1..3 are hidden LazyModels: their
  // parts are made when they are first shown.
  std::vector<engine::GameObject*> levels;
  BeltModel runningBelt;  // "RunningBelt", shown
  BeltModel oilBelt;      // "OilBelt", hidden
};

// The frame of treadmill `level` (0..3) as a child "TreadmillN" of `parent`, at unit local
// scale. Throws engine::EngineError for another level.
engine::GameObject& BuildTreadmillLevel(engine::World& world, int level, engine::Transform* parent);
// The belts, a plane kBeltWidth x kBeltLength at kBeltTop; every call makes a new material.
BeltModel BuildRunningBelt(engine::World& world, engine::Transform* parent);
BeltModel BuildOilBelt(engine::World& world, engine::Transform* parent);
// A root with the four levels and both belts.
TreadmillModel BuildTreadmillModel(engine::World& world, engine::Transform* parent = nullptr);

}  // namespace content
