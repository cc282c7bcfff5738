// The component that plays an AnimationGraph on its object: it keeps the parameter values,
// the playing state (and the states fading out during a cross-fade), poses the animated
// children each frame in step 5 (through the AnimationSystem, scaled time unless told
// otherwise) and delivers animation events to AnimationEventReceiver components of its
// object.
//
// Contracts:
// - Enabling the controller (also at creation) starts the graph's default state from its
//   beginning; a controller disabled in a template therefore starts its animation when the
//   copy is enabled. Parameter values are kept across disable and enable.
// - Objects are found by the clips' track paths when the controller first plays, and again
//   when the graph changes (or on Rebind()). A path that finds nothing is logged once and
//   skipped. The pose an object had when first found is its rest pose: a property that one
//   playing motion animates and another does not blends towards the rest value.
// - Properties that no clip of the graph animates are never written.
// - Events of a state fire once per pass over their time, in the frame whose time step
//   crosses it, however large the step (several passes in one step fire once each, in time
//   order); a state just started also fires events at its start time. A blend state fires
//   the events of its heaviest motion only. Events are delivered after the frame's pose.
// - Unknown parameter or state names are logged as warnings and change nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/animation_graph.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class AnimationController : public Component {
 public:
  AnimationController() = default;
  explicit AnimationController(std::shared_ptr<const AnimationGraph> graph);
  // A copy (template copying) takes the graph, parameter values, speed and time mode; its
  // playback and object bindings start afresh on the copy's own objects.
  AnimationController(const AnimationController& other);

  // Replaces the graph: parameters take the new graph's defaults and, when enabled, the
  // default state starts.
  void SetGraph(std::shared_ptr<const AnimationGraph> graph);
  const std::shared_ptr<const AnimationGraph>& Graph() const { return graph_; }

  // The name-to-identifier function: a stable 32-bit hash of the name, usable in place of the
  // name in the parameter calls (compute it once, e.g. in a static).
  static int ParameterId(std::string_view name);

  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  // A trigger stays set until a transition that tests it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool IsTriggerSet(std::string_view name) const;

  // Switches to `state` at once, at `normalizedTime` (0 = its start), even when it is the
  // state playing (it restarts). Ends any cross-fade.
  void Play(std::string_view state, float normalizedTime = 0);
  // Fades from what plays now to `state` (started from its beginning) over `seconds` of
  // controller time; the weights move linearly. A cross-fade during another keeps every
  // playing state's current weight as its starting weight, so the pose does not jump.
  void CrossFade(std::string_view state, float seconds);
  // The same with the fade length given as a fraction of the current state's length.
  void CrossFadeNormalized(std::string_view state, float fraction);

  // Playback speed of every state and fade (1 normal; negative values act as 0).
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  // Advance by unscaled time (ignores Time::TimeScale), e.g. for pause menus.
  bool UsesUnscaledTime() const { return unscaledTime_; }
  void SetUseUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

  // The state playing, or the one being faded to during a cross-fade ("" without a graph).
  std::string_view CurrentStateName() const;
  bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
  // Normalized time of that state: 0 at its start, 1 after one pass; for a looping state
  // the integer part counts the passes.
  double CurrentNormalizedTime() const { return current_.position; }
  bool IsInTransition() const { return fading_; }
  // Share of the pose that `state` has now, 0..1 (the sum over all states is 1).
  float StateWeight(std::string_view state) const;

  // Moves playback on by `seconds` (before the speed is applied), takes a transition if one
  // is due, poses the objects and delivers the events. The AnimationSystem calls this in
  // frame step 5; tests and tools may call it directly.
  void Advance(float seconds);
  // Finds the animated objects again (after children were added or renamed).
  void Rebind();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Playing {
    int state = -1;
    double position = 0;      // normalized time, unwrapped
    double prevPosition = 0;  // before the last advance
    bool startPending = true; // the next advance includes events at `position` itself
    float fadeWeight = 1;     // fading-out entries: weight when the current fade began
  };
  struct Binding {
    Handle<Transform> target;
    glm::vec3 restPosition{0};
    glm::quat restRotation{1, 0, 0, 0};
    glm::vec3 restScale{1};
    uint8_t mask = 0;  // bit per AnimatedProperty that some clip animates
    // Per-frame accumulation.
    glm::vec3 position{0};
    glm::vec4 rotation{0};
    glm::vec3 scale{0};
    float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
  };
  struct BoundClip {
    const AnimationClip* clip;
    std::vector<int> trackBinding;  // per track: index into bindings_, or -1
    std::vector<std::size_t> segments;  // per track: its curve's key interval last sampled
  };
  struct PendingEvent {
    const std::string* function;
  };

  int ParameterIndex(std::string_view name, const char* what) const;
  int ParameterIndexById(int id, const char* what) const;
  void SetValue(int index, ParameterType type, float value, const char* what);
  float Value(int index, ParameterType type, const char* what) const;
  void ResetParameters();
  void Restart();
  bool EnsureBound();
  void Bind();
  int MotionCount(int state) const;
  // Weights of the state's motions from the blend parameter; `out` holds MotionCount().
  void MotionWeights(int state, float* out) const;
  float StateLength(int state) const;
  bool StateLoops(int state) const;
  void AdvanceInstance(Playing& playing, double seconds);
  void CollectEvents(const AnimationClip& clip, bool looping, double from, double to, bool inclusive);
  void CheckTransitions();
  bool ExitTimeReached(const AnimationGraph::ResolvedTransition& t) const;
  void StartFade(int state, float seconds);
  void JumpTo(int state, float normalizedTime);
  float CurrentWeight() const;
  void ApplyPose();
  void Contribute(const Playing& playing, float weight);
  void DispatchEvents();

  std::shared_ptr<const AnimationGraph> graph_;
  std::vector<float> values_;  // per parameter; bools and triggers as 0/1
  float speed_ = 1;
  bool unscaledTime_ = false;

  // Playback.
  Playing current_;
  std::vector<Playing> fadingOut_;
  bool fading_ = false;
  float fadeElapsed_ = 0, fadeDuration_ = 0;

  // Bindings.
  bool bound_ = false;
  const AnimationGraph* boundGraph_ = nullptr;
  uint64_t boundRevision_ = 0;
  std::vector<Binding> bindings_;
  std::vector<BoundClip> clips_;
  std::vector<std::vector<int>> stateClips_;  // per state: per motion, index into clips_
  mutable std::vector<float> weightScratch_;  // motion weights, sized for the largest blend
  std::vector<PendingEvent> pendingEvents_;
};

}  // namespace engine
