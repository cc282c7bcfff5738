// The runner on the treadmill: a jointed figure of primitives (big head, capsule limbs, big
// shoes) facing +Z with its feet on y = 0, wearing one of seven clothes models on the torso
// and one of seven shoe models on both feet, animated by RunnerAnimation's graph.
#pragma once

#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace content {

struct RunnerModel {
  // "Runner": carries the AnimationController; put it on the belt top.
  engine::GameObject* root = nullptr;
  engine::AnimationController* animator = nullptr;
  // Index = shoe level 0..6 (0 socks ... 6 golden winged shoes). Each is the left foot's
  // model and carries an ActiveTwin that shows the right foot's copy with it. Level 0 shown.
  std::vector<engine::GameObject*> shoes;
  // Index = clothes level 0..6 (0 plain tee ... 6 golden champion jersey), on the torso,
  // each with its sleeves (moved by the clips). Level 0 shown.
  std::vector<engine::GameObject*> clothes;
  // "LeftFoot" and "RightFoot": empty children of the root that the clips keep on the middle
  // of each sole, a little above it (so a small trigger volume here dips into a collider
  // whose top is the belt's surface while that foot carries the weight). Their local
  // position is their position relative to the runner's root.
  engine::GameObject* leftFoot = nullptr;
  engine::GameObject* rightFoot = nullptr;
  // Joints, for effects that follow the figure.
  engine::GameObject* body = nullptr;
  engine::GameObject* torso = nullptr;
  engine::GameObject* head = nullptr;
  // Empty children of the root (not animated): above the head for the speed number, at the
  // feet and at the chest for the shoes and clothes drop areas.
  engine::GameObject* speedAnchor = nullptr;
  engine::GameObject* shoesAnchor = nullptr;
  engine::GameObject* clothesAnchor = nullptr;
};

// Builds the runner under `parent` (null: a root object). The controller starts in "Run".
RunnerModel BuildRunner(engine::World& world, engine::Transform* parent = nullptr);

}  // namespace content
