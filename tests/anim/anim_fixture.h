// Shared pieces of the animation tests: a world with a small rig ("Rig" with child "Body"
// and grandchild "Body/Arm") and helpers for clips that hold or move one value.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_graph.h"
#include "engine/core/world.h"

namespace anim_test {

// A clip that holds Body's local x at `x` (two equal keys, so it has a length).
inline std::shared_ptr<engine::AnimationClip> HoldClip(const char* name, float x, float length = 1,
                                                       bool looping = true) {
  auto clip = std::make_shared<engine::AnimationClip>(name, looping);
  clip->AddTrack("Body", engine::AnimatedProperty::LocalPosition, {{0, {x, 0, 0}}, {length, {x, 0, 0}}});
  return clip;
}

// A clip that moves Body's local x from `from` to `to` linearly over `length` seconds.
inline std::shared_ptr<engine::AnimationClip> RampClip(const char* name, float from, float to, float length = 1,
                                                       bool looping = true) {
  auto clip = std::make_shared<engine::AnimationClip>(name, looping);
  clip->AddTrack("Body", engine::AnimatedProperty::LocalPosition, {{0, {from, 0, 0}}, {length, {to, 0, 0}}});
  return clip;
}

class RigTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject* rig = nullptr;
  engine::GameObject* body = nullptr;
  engine::GameObject* arm = nullptr;

  void SetUp() override {
    rig = &world.CreateObject("Rig");
    body = &world.CreateObject("Body", &rig->GetTransform());
    arm = &world.CreateObject("Arm", &body->GetTransform());
  }

  engine::AnimationController& AddController(std::shared_ptr<engine::AnimationGraph> graph) {
    return rig->AddComponent<engine::AnimationController>(std::move(graph));
  }
  float BodyX() const { return body->GetTransform().LocalPosition().x; }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
};

}  // namespace anim_test
