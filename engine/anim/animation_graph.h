// The data behind an animation controller: parameters (float, bool, trigger), states that
// play a clip or a 1-D blend of clips by a float parameter, and transitions between states
// on parameter conditions and/or the source state's exit time, each with a cross-fade time.
// Content builds a graph once and shares it (std::shared_ptr) between controllers; every
// controller keeps its own parameter values and playback. Building errors (unknown names,
// duplicates, wrong parameter kinds) throw EngineError.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class ParameterType { Float, Bool, Trigger };

struct AnimationParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

enum class ConditionMode {
  If,       // bool is true, or trigger is set
  IfNot,    // bool is false
  Greater,  // float > threshold
  Less,     // float < threshold
};

struct TransitionCondition {
  TransitionCondition(std::string parameter, ConditionMode mode = ConditionMode::If, float threshold = 0)
      : parameter(std::move(parameter)), mode(mode), threshold(threshold) {}
  std::string parameter;
  ConditionMode mode;
  float threshold;
};

struct AnimationTransition {
  // Source state; empty means "from whichever state is playing" (never to itself).
  std::string from;
  std::string to;
  // All must hold. A trigger used here is consumed when the transition is taken.
  std::vector<TransitionCondition> conditions;
  // With an exit time the transition waits for the source state's normalized time to reach
  // exitTime (for a looping source with exitTime < 1: to pass it, in any loop).
  bool hasExitTime = false;
  float exitTime = 1;
  // Cross-fade length in seconds of controller time (0: switch at once).
  float duration = 0.25f;
};

struct BlendMotion {
  float threshold = 0;
  std::shared_ptr<const AnimationClip> clip;
};

struct AnimationState {
  std::string name;
  // Either one clip...
  std::shared_ptr<const AnimationClip> clip;
  // ...or a 1-D blend: the float `blendParameter` picks a point between the thresholds of
  // `blend` (sorted when added); the two motions around it share the weight linearly, and
  // values outside the thresholds hold the end motion. All motions run in step (one
  // normalized time), so a walk and a run of different lengths keep their feet in phase.
  std::string blendParameter;
  std::vector<BlendMotion> blend;
  // Multiplies the controller's playback speed for this state.
  float speed = 1;
};

class AnimationGraph {
 public:
  struct ResolvedCondition {
    int parameter;
    ConditionMode mode;
    float threshold;
  };
  struct ResolvedTransition {
    int from;  // -1: from any state
    int to;
    std::vector<ResolvedCondition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
  };

  AnimationGraph() = default;

  // Each returns the new parameter's index.
  int AddParameter(AnimationParameter parameter);
  int AddFloat(std::string name, float defaultValue = 0);
  int AddBool(std::string name, bool defaultValue = false);
  int AddTrigger(std::string name);

  // Returns the state's index. The first state added is the default state.
  int AddState(AnimationState state);
  int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
  int AddBlendState(std::string name, std::string parameter, std::vector<BlendMotion> motions, float speed = 1);
  // States and parameters it names must exist already. `from` "" means from any state.
  void AddTransition(AnimationTransition transition);
  void AddTransition(std::string from, std::string to, std::vector<TransitionCondition> conditions,
                     float duration = 0.25f);
  void AddExitTransition(std::string from, std::string to, float exitTime, float duration = 0.25f,
                         std::vector<TransitionCondition> conditions = {});
  void SetDefaultState(std::string_view name);

  std::span<const AnimationParameter> Parameters() const { return parameters_; }
  std::span<const AnimationState> States() const { return states_; }
  std::span<const ResolvedTransition> Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }
  // Index, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // By AnimationController::ParameterId(name); -1 when none has that id.
  int FindParameterById(int id) const;
  // Counts every change, so controllers notice a graph edited after they bound to it.
  uint64_t Revision() const { return revision_; }

 private:
  std::vector<AnimationParameter> parameters_;
  std::vector<int> parameterIds_;
  std::vector<AnimationState> states_;
  std::vector<ResolvedTransition> transitions_;
  int defaultState_ = -1;
  uint64_t revision_ = 0;
};

}  // namespace engine
