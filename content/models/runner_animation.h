// The runner's motions and the graph that plays them: the state "Run" blends a slow jog
// (Blend 0), a sprint (Blend 1) and an all-out dash (Blend 2.4, the twelfth equip) by the
// float "Blend"; "Boost" is a flat-out sprint with pumping arms and a strong lean; "Fall"
// slips, flies and lands on the back, and stays lying. Every running clip raises the events
// "LeftFootstep" and "RightFootstep" as each foot lands. Besides the joints, the clips move
// the runner's foot objects ("LeftFoot", "RightFoot", children of the root) along the soles
// and the sleeves of every clothes model with the arms.
#pragma once

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_graph.h"

namespace content {

class RunnerAnimation {
 public:
  static constexpr const char* kBlend = "Blend";
  static constexpr const char* kRun = "Run";
  static constexpr const char* kBoost = "Boost";
  static constexpr const char* kFall = "Fall";
  static constexpr const char* kLeftFootstep = "LeftFootstep";
  static constexpr const char* kRightFootstep = "RightFootstep";
  // Blend thresholds of the run motions.
  static constexpr float kSprintBlend = 1.0f;
  static constexpr float kDashBlend = 2.4f;

  // Built on first use, shared by every runner.
  static std::shared_ptr<const engine::AnimationGraph> Graph();

  static std::shared_ptr<const engine::AnimationClip> Jog();
  static std::shared_ptr<const engine::AnimationClip> Sprint();
  static std::shared_ptr<const engine::AnimationClip> Dash();
  static std::shared_ptr<const engine::AnimationClip> Boost();
  static std::shared_ptr<const engine::AnimationClip> Fall();
};

}  // namespace content
