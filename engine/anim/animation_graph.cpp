/*
 * Builds the graph by checking each addition and turning the names in transitions into indexes, so
 * that bad content throws before it is stored. This imposes an order of calls: parameters come
 * before the blend states and conditions that use them, and states before their transitions.
 * Nothing here removes or reorders entries, so an index once returned stays valid. The convenience
 * overloads only fill a struct and pass it to the checking overload, and every successful change
 * raises the revision.
 */
#include "engine/anim/animation_graph.h"

#include <algorithm>

#include "engine/anim/animation_controller.h"
#include "engine/core/engine_error.h"

namespace engine {

int AnimationGraph::AddParameter(AnimationParameter parameter) {
  if (parameter.name.empty()) throw EngineError("animation parameter without a name");
  if (FindParameter(parameter.name) >= 0)
    throw EngineError("animation parameter \"" + parameter.name + "\" is defined twice");
  const int id = AnimationController::ParameterId(parameter.name);
  // Different names can hash to the same 32-bit identifier. A lookup by id would then only ever
  // find the first, so the second name is refused.
  if (FindParameterById(id) >= 0)
    throw EngineError("animation parameter \"" + parameter.name + "\" has the same identifier as another one");
  // The two vectors grow together, which lets FindParameterById return a position that is also
  // valid in `parameters_`.
  parameterIds_.push_back(id);
  parameters_.push_back(std::move(parameter));
  ++revision_;
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimationGraph::AddFloat(std::string name, float defaultValue) {
  return AddParameter({std::move(name), ParameterType::Float, defaultValue, false});
}

int AnimationGraph::AddBool(std::string name, bool defaultValue) {
  return AddParameter({std::move(name), ParameterType::Bool, 0, defaultValue});
}

int AnimationGraph::AddTrigger(std::string name) { return AddParameter({std::move(name), ParameterType::Trigger}); }

int AnimationGraph::AddState(AnimationState state) {
  if (state.name.empty()) throw EngineError("animation state without a name");
  if (FindState(state.name) >= 0) throw EngineError("animation state \"" + state.name + "\" is defined twice");
  const std::string where = "animation state \"" + state.name + "\"";
  // The blend list decides the kind of state, so a state must have exactly one of clip and blend.
  // AddBlendState with no motions therefore ends in the "neither" error.
  if (state.blend.empty()) {
    if (!state.clip) throw EngineError(where + " has neither a clip nor a blend");
  } else {
    if (state.clip) throw EngineError(where + " has both a clip and a blend");
    const int p = FindParameter(state.blendParameter);
    if (p < 0) throw EngineError(where + " blends by unknown parameter \"" + state.blendParameter + "\"");
    if (parameters_[p].type != ParameterType::Float)
      throw EngineError(where + " blends by \"" + state.blendParameter + "\", which is not a float");
    for (const auto& motion : state.blend)
      if (!motion.clip) throw EngineError(where + " has a blend motion without a clip");
    // Ascending thresholds let neighbouring motions bracket a parameter value; motions with equal
    // thresholds keep their given order.
    std::stable_sort(state.blend.begin(), state.blend.end(),
                     [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
  }
  states_.push_back(std::move(state));
  // True only for the first state, so later additions never displace a default chosen with
  // SetDefaultState.
  if (defaultState_ < 0) defaultState_ = 0;
  ++revision_;
  return static_cast<int>(states_.size()) - 1;
}

void AnimationGraph::AddTransition(AnimationTransition transition) {
  ResolvedTransition resolved{};
  // Value initialization left this at 0, which is the index of the first state, so "any state" has
  // to be set explicitly.
  resolved.from = -1;
  if (!transition.from.empty()) {
    resolved.from = FindState(transition.from);
    if (resolved.from < 0) throw EngineError("transition from unknown state \"" + transition.from + "\"");
  }
  // An empty target has no special meaning: no state can have an empty name, so the search fails
  // and this throws.
  resolved.to = FindState(transition.to);
  if (resolved.to < 0) throw EngineError("transition to unknown state \"" + transition.to + "\"");
  for (const auto& c : transition.conditions) {
    const int p = FindParameter(c.parameter);
    if (p < 0) throw EngineError("transition condition on unknown parameter \"" + c.parameter + "\"");
    const ParameterType type = parameters_[p].type;
    const bool comparison = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
    // Floats accept only Greater and Less, bools only If and IfNot, triggers only If. For example,
    // Greater on a bool compares true with false and throws; IfNot on a trigger passes the first
    // test but fails the second.
    if (comparison != (type == ParameterType::Float) || (type == ParameterType::Trigger && c.mode != ConditionMode::If))
      throw EngineError("transition condition does not suit the kind of parameter \"" + c.parameter + "\"");
    resolved.conditions.push_back({p, c.mode, c.threshold});
  }
  resolved.hasExitTime = transition.hasExitTime;
  resolved.exitTime = transition.exitTime;
  // A negative length is stored as 0, which means an immediate switch.
  resolved.duration = std::max(0.0f, transition.duration);
  transitions_.push_back(std::move(resolved));
  ++revision_;
}

int AnimationGraph::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
  AnimationState state;
  state.name = std::move(name);
  state.clip = std::move(clip);
  state.speed = speed;
  return AddState(std::move(state));
}

int AnimationGraph::AddBlendState(std::string name, std::string parameter, std::vector<BlendMotion> motions,
                                  float speed) {
  AnimationState state;
  state.name = std::move(name);
  state.blendParameter = std::move(parameter);
  state.blend = std::move(motions);
  state.speed = speed;
  return AddState(std::move(state));
}

void AnimationGraph::AddTransition(std::string from, std::string to, std::vector<TransitionCondition> conditions,
                                   float duration) {
  // `hasExitTime` keeps its default of false, so this form depends on its conditions alone.
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  AddTransition(std::move(t));
}

void AnimationGraph::AddExitTransition(std::string from, std::string to, float exitTime, float duration,
                                       std::vector<TransitionCondition> conditions) {
  AnimationTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.hasExitTime = true;
  t.exitTime = exitTime;
  t.duration = duration;
  AddTransition(std::move(t));
}

void AnimationGraph::SetDefaultState(std::string_view name) {
  const int s = FindState(name);
  if (s < 0) throw EngineError("default state \"" + std::string(name) + "\" does not exist");
  defaultState_ = s;
  // Counts as a change even when the same state is named again.
  ++revision_;
}

int AnimationGraph::FindState(std::string_view name) const {
  // Exact, case-sensitive match in order of addition; the callers here treat -1 as "unknown" and
  // throw.
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationGraph::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationGraph::FindParameterById(int id) const {
  for (std::size_t i = 0; i < parameterIds_.size(); ++i)
    if (parameterIds_[i] == id) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
