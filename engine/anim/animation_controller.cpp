/*
 * Plays an animation graph on its owner and the objects below: it moves the playing states
 * forward, collects the clip events they pass, takes transitions and writes one blended pose to
 * the transforms. Advance runs these steps in a fixed order, with event receivers called last.
 * During a cross-fade the incoming state shares the weight with the states fading out, and what
 * the clips leave uncovered is filled from each object's rest pose. Binding turns states, clips
 * and track paths into indices before they are used, and is redone when the graph or its revision
 * changes.
 */
#include "engine/anim/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Bounds the work when cross-fades interrupt one another: StartFade drops the lightest states
// beyond this number.
constexpr std::size_t kMaxFadingStates = 4;
constexpr float kNegligibleWeight = 1e-4f;

// One bit for each property, gathered in a binding's mask: LocalScale, the third value, gives 1 <<
// 2 = 4.
uint8_t Bit(AnimatedProperty p) { return static_cast<uint8_t>(1u << static_cast<unsigned>(p)); }

const char* TypeWord(ParameterType type) {
  switch (type) {
    case ParameterType::Float: return "float";
    case ParameterType::Bool: return "bool";
    case ParameterType::Trigger: return "trigger";
  }
  return "?";
}

// Walks `path` ("a/b/c") down from `root` by direct child names.
Transform* FindByPath(Transform& root, std::string_view path) {
  Transform* at = &root;
  // An empty path skips the loop and gives the root itself; a missing child makes `at` null, which
  // ends the walk and is returned.
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // Empty parts are skipped, so "a//b" leads to the same object as "a/b".
    if (!name.empty()) at = at->Find(name);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

// The same rotation as EulerToQuat (Ry * Rx * Rz), multiplied out from the half angles:
// three sincos and no quaternion products, as it runs for every rotation track every frame.
glm::quat EulerDegreesToQuat(const glm::vec3& degrees) {
  // Pi / 360 goes from degrees to half-angle radians in one step: 90 degrees becomes about 0.785.
  constexpr float kHalfRadians = 3.14159265358979f / 360.0f;
  const float hx = degrees.x * kHalfRadians, hy = degrees.y * kHalfRadians, hz = degrees.z * kHalfRadians;
  // Most joints turn about one or two axes: a zero angle's sine is the angle itself (keeping
  // its sign) and its cosine 1, exactly what sin and cos return, without calling them.
  auto sinCos = [](float h, float& sine, float& cosine) {
    if (h == 0.0f) {
      sine = h;
      cosine = 1.0f;
    } else {
      sine = std::sin(h);
      cosine = std::cos(h);
    }
  };
  float sx, cx, sy, cy, sz, cz;
  sinCos(hx, sx, cx);
  sinCos(hy, sy, cy);
  sinCos(hz, sz, cz);
  return glm::quat(cy * cx * cz + sy * sx * sz,   // w
                   cy * sx * cz + sy * cx * sz,   // x
                   sy * cx * cz - cy * sx * sz,   // y
                   cy * cx * sz - sy * sx * cz);  // z
}

}  // namespace

AnimationController::AnimationController(std::shared_ptr<const AnimationGraph> graph) : graph_(std::move(graph)) {
  ResetParameters();
}

// Playback and bindings are not copied: the bindings point at transforms of the source's
// hierarchy, so the copy binds its own when first used.
AnimationController::AnimationController(const AnimationController& other)
    : Component(other),
      graph_(other.graph_),
      values_(other.values_),
      speed_(other.speed_),
      unscaledTime_(other.unscaledTime_) {}

void AnimationController::SetGraph(std::shared_ptr<const AnimationGraph> graph) {
  graph_ = std::move(graph);
  // Values are stored by parameter index, which has a meaning for one graph only, so they go back
  // to the new graph's defaults.
  ResetParameters();
  bound_ = false;
  // A disabled controller is left as it is here, since OnEnable restarts it anyway.
  if (IsActiveAndEnabled()) Restart();
}

int AnimationController::ParameterId(std::string_view name) {
  // FNV-1a: stable across runs and platforms, so identifiers may be stored or compared.
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    // The byte is mixed in before the multiplication, the order that FNV-1a requires; the unsigned
    // product wraps modulo 2^32.
    hash ^= c;
    hash *= 16777619u;
  }
  // Large hashes come out negative, so a negative identifier is valid, unlike a negative index.
  return static_cast<int>(hash);
}

void AnimationController::ResetParameters() {
  values_.clear();
  if (!graph_) return;
  // values_ runs parallel to the graph's parameters and holds every type as a float; here a
  // trigger starts unset.
  for (const auto& p : graph_->Parameters())
    values_.push_back(p.type == ParameterType::Float ? p.defaultFloat : (p.type == ParameterType::Bool && p.defaultBool ? 1.0f : 0.0f));
}

int AnimationController::ParameterIndex(std::string_view name, const char* what) const {
  const int index = graph_ ? graph_->FindParameter(name) : -1;
  // The size check covers a parameter added to the graph after the last Bind: the graph finds it,
  // but values_ has no slot for it yet, so the call warns and gives -1.
  if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController." + what +
                 ": no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  return index;
}

int AnimationController::ParameterIndexById(int id, const char* what) const {
  const int index = graph_ ? graph_->FindParameterById(id) : -1;
  if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController." + what + ": no parameter with identifier " +
                 std::to_string(id));
    return -1;
  }
  return index;
}

void AnimationController::SetValue(int index, ParameterType type, float value, const char* what) {
  // The lookup has already warned about an index of -1, so it passes silently here.
  if (index < 0) return;
  const AnimationParameter& p = graph_->Parameters()[index];
  // A type mismatch warns and leaves the stored value alone, so a float cannot end up in a bool or
  // trigger slot.
  if (p.type != type) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController." + what + ": parameter \"" + p.name + "\" is a " +
                 TypeWord(p.type));
    return;
  }
  values_[index] = value;
}

float AnimationController::Value(int index, ParameterType type, const char* what) const {
  // Failures read as 0, which GetBool and IsTriggerSet turn into false.
  if (index < 0) return 0;
  const AnimationParameter& p = graph_->Parameters()[index];
  if (p.type != type) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController." + what + ": parameter \"" + p.name + "\" is a " +
                 TypeWord(p.type));
    return 0;
  }
  return values_[index];
}

// The accessors from here on find an index by name or by identifier, then leave the type check to
// SetValue or Value. Bools and triggers are stored as 1 or 0.
void AnimationController::SetFloat(std::string_view name, float value) {
  SetValue(ParameterIndex(name, "SetFloat"), ParameterType::Float, value, "SetFloat");
}
void AnimationController::SetFloat(int id, float value) {
  SetValue(ParameterIndexById(id, "SetFloat"), ParameterType::Float, value, "SetFloat");
}
float AnimationController::GetFloat(std::string_view name) const {
  return Value(ParameterIndex(name, "GetFloat"), ParameterType::Float, "GetFloat");
}
float AnimationController::GetFloat(int id) const {
  return Value(ParameterIndexById(id, "GetFloat"), ParameterType::Float, "GetFloat");
}
void AnimationController::SetBool(std::string_view name, bool value) {
  SetValue(ParameterIndex(name, "SetBool"), ParameterType::Bool, value ? 1.0f : 0.0f, "SetBool");
}
void AnimationController::SetBool(int id, bool value) {
  SetValue(ParameterIndexById(id, "SetBool"), ParameterType::Bool, value ? 1.0f : 0.0f, "SetBool");
}
bool AnimationController::GetBool(std::string_view name) const {
  return Value(ParameterIndex(name, "GetBool"), ParameterType::Bool, "GetBool") != 0;
}
bool AnimationController::GetBool(int id) const {
  return Value(ParameterIndexById(id, "GetBool"), ParameterType::Bool, "GetBool") != 0;
}
// The trigger stays set until a transition conditioned on it is taken or something resets it, so
// setting it twice before then has the effect of setting it once.
void AnimationController::SetTrigger(std::string_view name) {
  SetValue(ParameterIndex(name, "SetTrigger"), ParameterType::Trigger, 1, "SetTrigger");
}
void AnimationController::SetTrigger(int id) {
  SetValue(ParameterIndexById(id, "SetTrigger"), ParameterType::Trigger, 1, "SetTrigger");
}
void AnimationController::ResetTrigger(std::string_view name) {
  SetValue(ParameterIndex(name, "ResetTrigger"), ParameterType::Trigger, 0, "ResetTrigger");
}
void AnimationController::ResetTrigger(int id) {
  SetValue(ParameterIndexById(id, "ResetTrigger"), ParameterType::Trigger, 0, "ResetTrigger");
}
bool AnimationController::IsTriggerSet(std::string_view name) const {
  return Value(ParameterIndex(name, "IsTriggerSet"), ParameterType::Trigger, "IsTriggerSet") != 0;
}

void AnimationController::OnEnable() {
  GetWorld().GetOrAddSystem<AnimationSystem>().Add(this);
  // Enabling starts again from the default state, while parameter values set earlier are kept.
  Restart();
}

void AnimationController::OnDisable() {
  // Looks the system up without adding it, as there is nothing to be removed from if it does not
  // exist.
  if (AnimationSystem* system = GetWorld().GetSystem<AnimationSystem>()) system->Remove(this);
}

void AnimationController::Restart() {
  fadingOut_.clear();
  fading_ = false;
  current_ = Playing{};
  if (graph_ && graph_->DefaultState() >= 0) current_.state = graph_->DefaultState();
}

std::string_view AnimationController::CurrentStateName() const {
  // The bounds check matters when SetGraph ran on a disabled controller: current_ may still hold a
  // state index of the earlier graph.
  if (!graph_ || current_.state < 0 || current_.state >= static_cast<int>(graph_->States().size())) return {};
  return graph_->States()[current_.state].name;
}

float AnimationController::CurrentWeight() const {
  if (!fading_) return 1;
  // A linear ramp: 0.1 s into a fade of 0.4 s the incoming state weighs 0.25.
  return fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
}

float AnimationController::StateWeight(std::string_view state) const {
  if (!graph_) return 0;
  const int s = graph_->FindState(state);
  if (s < 0) return 0;
  const float w = CurrentWeight();
  // A state can be playing and fading out at once, or fading out more than once, so its shares are
  // added up. The fading ones divide the 1 - w that the current state leaves.
  float total = current_.state == s ? w : 0;
  for (const auto& f : fadingOut_)
    if (f.state == s) total += f.fadeWeight * (1 - w);
  return total;
}

void AnimationController::Play(std::string_view state, float normalizedTime) {
  const int s = graph_ ? graph_->FindState(state) : -1;
  if (s < 0) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController.Play: no state \"" + std::string(state) + "\"");
    return;
  }
  // A jump needs just the state's index, so nothing has to be bound yet; Advance does that before
  // it plays.
  JumpTo(s, normalizedTime);
}

void AnimationController::CrossFade(std::string_view state, float seconds) {
  const int s = graph_ ? graph_->FindState(state) : -1;
  if (s < 0) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController.CrossFade: no state \"" + std::string(state) + "\"");
    return;
  }
  StartFade(s, seconds);
}

void AnimationController::CrossFadeNormalized(std::string_view state, float fraction) {
  const int s = graph_ ? graph_->FindState(state) : -1;
  if (s < 0) {
    Log::Warning("\"" + Owner().Name() + "\" AnimationController.CrossFade: no state \"" + std::string(state) + "\"");
    return;
  }
  // StateLength writes blend weights to weightScratch_, which Bind sizes, so binding has to come
  // first.
  EnsureBound();
  const float length = current_.state >= 0 ? StateLength(current_.state) : 0;
  // The fraction refers to the state being left: 0.25 of a 2 s state fades over 0.5 s. With
  // nothing playing the length is 0, and StartFade jumps instead.
  StartFade(s, fraction * length);
}

void AnimationController::JumpTo(int state, float normalizedTime) {
  fadingOut_.clear();
  fading_ = false;
  current_ = Playing{};
  current_.state = state;
  // Position counts passes, so 2.5 in a looping state is the middle of the third pass. Making
  // prevPosition equal keeps the exit-time test from seeing a crossing that happened before the
  // jump.
  current_.position = current_.prevPosition = std::max(0.0f, normalizedTime);
}

void AnimationController::StartFade(int state, float seconds) {
  // Without a duration or a state to fade from, the change is immediate, which also keeps
  // fadeDuration_ above zero during a fade.
  if (seconds <= 0 || current_.state < 0) {
    JumpTo(state, 0);
    return;
  }
  // Freeze the weights playing now as the starting weights of the states fading out.
  const float w = CurrentWeight();
  // Interrupting a fade at w = 0.25 scales the states already fading out to 0.75 in total, and the
  // one that was fading in joins them with 0.25. The new fade thus starts from the blend on
  // screen, without a jump.
  for (auto& f : fadingOut_) f.fadeWeight *= (1 - w);
  // The copy keeps its position, so the outgoing state goes on playing while it fades.
  Playing previous = current_;
  previous.fadeWeight = w;
  fadingOut_.push_back(previous);
  std::erase_if(fadingOut_, [](const Playing& f) { return f.fadeWeight < kNegligibleWeight; });
  if (fadingOut_.size() > kMaxFadingStates) {
    // Heaviest first, so that the resize cuts off the states whose loss shows least.
    std::stable_sort(fadingOut_.begin(), fadingOut_.end(),
                     [](const Playing& a, const Playing& b) { return a.fadeWeight > b.fadeWeight; });
    fadingOut_.resize(kMaxFadingStates);
  }
  // Dropping states leaves a sum below 1. It is scaled back up, as ApplyPose would otherwise fill
  // the gap with the rest pose.
  float total = 0;
  for (const auto& f : fadingOut_) total += f.fadeWeight;
  if (total > 0)
    for (auto& f : fadingOut_) f.fadeWeight /= total;
  current_ = Playing{};
  current_.state = state;
  fading_ = !fadingOut_.empty();
  fadeElapsed_ = 0;
  fadeDuration_ = seconds;
}

// Takes effect at the next EnsureBound. Needed after objects below this one are added, renamed or
// moved to another parent, because track paths are resolved once, in Bind.
void AnimationController::Rebind() { bound_ = false; }

bool AnimationController::EnsureBound() {
  if (!graph_ || graph_->States().empty()) return false;
  // The revision catches a graph edited in place, which the pointer comparison alone would miss.
  if (!bound_ || boundGraph_ != graph_.get() || boundRevision_ != graph_->Revision()) Bind();
  return true;
}

// Builds the tables that playing follows: from state to clips, from clip to tracks, from track to
// target transform. Paths are searched here and not on every step.
void AnimationController::Bind() {
  const AnimationGraph& graph = *graph_;
  // Parameters added to the graph since: extend with their defaults.
  for (std::size_t i = values_.size(); i < graph.Parameters().size(); ++i) {
    const auto& p = graph.Parameters()[i];
    values_.push_back(p.type == ParameterType::Float ? p.defaultFloat : (p.defaultBool ? 1.0f : 0.0f));
  }
  // Indices past the end of a graph with fewer states would read out of bounds below and in
  // Advance, so the current state restarts and such fading states are dropped.
  if (current_.state >= static_cast<int>(graph.States().size())) Restart();
  for (auto& f : fadingOut_)
    if (f.state >= static_cast<int>(graph.States().size())) f.state = -1;
  std::erase_if(fadingOut_, [](const Playing& f) { return f.state < 0; });

  // Keep the rest pose of objects bound before, so a rebind does not adopt an animated pose.
  std::vector<Binding> previous;
  previous.swap(bindings_);
  clips_.clear();
  // Each state's list keeps the order of its blend motions, because Contribute uses one index for
  // both this list and the weights.
  stateClips_.assign(graph.States().size(), {});

  // Gives one binding for each target, however many tracks drive it, so their shares are summed
  // before a single write.
  auto bindingFor = [&](Transform* target) -> int {
    for (std::size_t i = 0; i < bindings_.size(); ++i)
      if (bindings_[i].target.Get() == target) return static_cast<int>(i);
    Binding b;
    b.target = Handle<Transform>(target);
    auto old = std::find_if(previous.begin(), previous.end(), [&](const Binding& p) { return p.target.Get() == target; });
    if (old != previous.end()) {
      b.restPosition = old->restPosition;
      b.restRotation = old->restRotation;
      b.restScale = old->restScale;
    } else {
      // A target seen for the first time takes its present pose as the rest pose, so this has to
      // run before the first ApplyPose changes it.
      b.restPosition = target->LocalPosition();
      b.restRotation = target->LocalRotation();
      b.restScale = target->LocalScale();
    }
    bindings_.push_back(b);
    return static_cast<int>(bindings_.size()) - 1;
  };
  // A clip used by several states is bound once and its entry shared.
  auto clipIndex = [&](const AnimationClip* clip) -> int {
    for (std::size_t i = 0; i < clips_.size(); ++i)
      if (clips_[i].clip == clip) return static_cast<int>(i);
    BoundClip bound{clip, {}, {}};
    for (const auto& track : clip->Tracks()) {
      Transform* target = FindByPath(GetTransform(), track.path);
      if (!target) {
        Log::Warning("\"" + Owner().Name() + "\" AnimationController: clip \"" + clip->Name() + "\" animates \"" +
                     track.path + "\", which is not below this object");
        // The -1 keeps trackBinding parallel to the clip's tracks; Contribute skips it, and the
        // other tracks still play.
        bound.trackBinding.push_back(-1);
        continue;
      }
      const int b = bindingFor(target);
      // The mask collects properties over all the clips, so ApplyPose leaves alone those that no
      // clip animates.
      bindings_[b].mask |= Bit(track.property);
      bound.trackBinding.push_back(b);
    }
    bound.segments.assign(bound.trackBinding.size(), 0);
    clips_.push_back(std::move(bound));
    return static_cast<int>(clips_.size()) - 1;
  };

  // Starts at 1 because a state with a single clip also gets its weight written to the scratch
  // array.
  std::size_t maxMotions = 1;
  for (std::size_t s = 0; s < graph.States().size(); ++s) {
    const AnimationState& state = graph.States()[s];
    if (state.clip) {
      stateClips_[s].push_back(clipIndex(state.clip.get()));
    } else {
      for (const auto& motion : state.blend) stateClips_[s].push_back(clipIndex(motion.clip.get()));
      maxMotions = std::max(maxMotions, state.blend.size());
    }
  }
  weightScratch_.assign(maxMotions, 0.0f);
  pendingEvents_.reserve(8);
  // The extra place is for the outgoing state, which StartFade adds before cutting the list down
  // to the limit, so no fade has to allocate.
  fadingOut_.reserve(kMaxFadingStates + 1);
  bound_ = true;
  boundGraph_ = graph_.get();
  boundRevision_ = graph.Revision();
}

int AnimationController::MotionCount(int state) const { return static_cast<int>(stateClips_[state].size()); }

// Writes one weight for each motion of the state, adding up to 1, with at most two neighbours
// above zero. Blend motions are expected in ascending order of threshold.
void AnimationController::MotionWeights(int state, float* out) const {
  const AnimationState& s = graph_->States()[state];
  if (s.blend.empty()) {
    out[0] = 1;
    return;
  }
  const std::size_t n = s.blend.size();
  std::fill(out, out + n, 0.0f);
  const int p = graph_->FindParameter(s.blendParameter);
  // A blend parameter that the graph does not have reads as 0.
  const float v = p >= 0 ? values_[p] : 0.0f;
  // At or beyond either end of the thresholds the end motion plays alone; nothing is extrapolated.
  if (n == 1 || v <= s.blend.front().threshold) {
    out[0] = 1;
    return;
  }
  if (v >= s.blend.back().threshold) {
    out[n - 1] = 1;
    return;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float a = s.blend[i].threshold, b = s.blend[i + 1].threshold;
    // With thresholds 0, 2, 6 and a value of 3, t is (3 - 2) / (6 - 2) = 0.25, so the weights are
    // 0, 0.75, 0.25. The half-open range passes over a pair of equal thresholds.
    if (v >= a && v < b) {
      const float t = b > a ? (v - a) / (b - a) : 1.0f;
      out[i] = 1 - t;
      out[i + 1] = t;
      return;
    }
  }
  // Reached when no pair holds the value, as with NaN; the last motion then plays so that the
  // weights still add up to 1.
  out[n - 1] = 1;
}

float AnimationController::StateLength(int state) const {
  const AnimationState& s = graph_->States()[state];
  if (s.blend.empty()) return s.clip->Length();
  // The scratch array is overwritten here, so a caller that needs weights must compute them after
  // asking for the length.
  float* w = weightScratch_.data();
  MotionWeights(state, w);
  float length = 0;
  // A weighted mean: 0.75 of a 1 s clip and 0.25 of a 0.6 s clip last 0.9 s. All motions share
  // that pass, which keeps them in step.
  for (std::size_t i = 0; i < s.blend.size(); ++i) length += w[i] * s.blend[i].clip->Length();
  return std::max(length, AnimationClip::kMinLength);
}

bool AnimationController::StateLoops(int state) const {
  const AnimationState& s = graph_->States()[state];
  // A blend follows its first motion's flag, whatever the other clips say, since its motions share
  // one position.
  return s.blend.empty() ? s.clip->IsLooping() : s.blend.front().clip->IsLooping();
}

// The order matters. Positions move before transitions are tested, so an exit time crossed in this
// step counts; the pose follows, so a state just entered is already part of it; events come last,
// because a receiver may change the state or the graph.
void AnimationController::Advance(float seconds) {
  if (!EnsureBound()) return;
  if (current_.state < 0) Restart();
  if (current_.state < 0) return;
  // Keep the graph (and the event names inside its clips) alive through the event calls,
  // which may replace it.
  const std::shared_ptr<const AnimationGraph> keep = graph_;
  // Negative time or speed counts as 0, so states do not run backwards.
  const double step = static_cast<double>(std::max(0.0f, seconds)) * std::max(0.0f, speed_);
  pendingEvents_.clear();

  // States fading out advance first, so their events are delivered before those of the current
  // state.
  for (auto& f : fadingOut_) AdvanceInstance(f, step);
  AdvanceInstance(current_, step);
  if (fading_) {
    fadeElapsed_ += static_cast<float>(step);
    if (fadeElapsed_ >= fadeDuration_) {
      fading_ = false;
      fadingOut_.clear();
    }
  }
  // No transition is taken during a fade; a trigger set meanwhile stays set and is tested once the
  // fade is over.
  if (!fading_) CheckTransitions();
  ApplyPose();
  DispatchEvents();
}

void AnimationController::AdvanceInstance(Playing& playing, double seconds) {
  const AnimationState& state = graph_->States()[playing.state];
  const double length = StateLength(playing.state);
  // Seconds become passes: 0.1 s at speed 2 in a 0.8 s state moves the position by 0.25.
  // StateLength is at least kMinLength, so the division has no zero to meet.
  const double stepNormalized = seconds * std::max(0.0f, state.speed) / length;
  const double from = playing.position;
  const double to = from + stepNormalized;
  // While startPending is set, the step includes its starting point, so an event exactly there
  // fires. Later steps leave it out, as the step before already reported it.
  const bool inclusive = playing.startPending;
  playing.prevPosition = from;
  playing.position = to;
  playing.startPending = false;

  // A blend's events come from its heaviest motion only, so two runs in step do not both
  // report the same footstep.
  const AnimationClip* clip = state.clip.get();
  if (!state.blend.empty()) {
    MotionWeights(playing.state, weightScratch_.data());
    std::size_t best = 0;
    // Of motions with equal weight the earliest wins.
    for (std::size_t i = 1; i < state.blend.size(); ++i)
      if (weightScratch_[i] > weightScratch_[best]) best = i;
    clip = state.blend[best].clip.get();
  }
  // The loop flag passed is the state's, not the chosen clip's, because the position was advanced
  // for the state as a whole.
  if (!clip->Events().empty()) CollectEvents(*clip, StateLoops(playing.state), from, to, inclusive);
}

void AnimationController::CollectEvents(const AnimationClip& clip, bool looping, double from, double to,
                                        bool inclusive) {
  // Uses the clip's own length, not the blended one, so an event stays at the same fraction of the
  // pass however the blend changes its duration.
  const double length = clip.Length();
  auto inRange = [&](double x) { return (inclusive ? x >= from : x > from) && x <= to; };
  if (!looping) {
    for (const auto& e : clip.Events()) {
      const double x = e.time / length;
      // The position of a state that does not loop runs on past 1, leaving its events behind, so
      // they do not fire again.
      if (e.time >= 0 && x <= 1.0 && inRange(x)) pendingEvents_.push_back({&e.function});
    }
    return;
  }
  // Pass k covers [k, k + 1]; an event at normalized e recurs at k + e. An event at the very
  // end (e = 1) is the end of pass k, reached at k + 1.
  const auto firstPass = static_cast<int64_t>(std::floor(from)) - 1;
  const auto lastPass = static_cast<int64_t>(std::floor(to));
  // A long step reports an event once for each pass: from 0.5 to 2.75 an event at 0.25 fires for
  // 1.25 and 2.25.
  for (int64_t k = std::max<int64_t>(0, firstPass); k <= lastPass; ++k)
    for (const auto& e : clip.Events()) {
      const double n = e.time / length;
      if (e.time < 0 || n > 1.0) continue;
      if (inRange(static_cast<double>(k) + n)) pendingEvents_.push_back({&e.function});
    }
}

bool AnimationController::ExitTimeReached(const AnimationGraph::ResolvedTransition& t) const {
  if (!t.hasExitTime) return true;
  const double exit = t.exitTime;
  // Here the whole position is compared, so an exit time of 2.5 waits for two and a half passes.
  // Once reached it stays reached, and the conditions may come true later.
  if (!StateLoops(current_.state) || exit >= 1.0) return current_.position >= exit;
  // Looping source, exit time inside a pass: taken when a pass crosses it in this step.
  const double k = std::floor(current_.position - exit);
  const double x = k + exit;
  return k >= 0 && x > current_.prevPosition && x <= current_.position;
}

void AnimationController::CheckTransitions() {
  const auto transitions = graph_->Transitions();
  // Transitions from any state are checked first, then those of the playing state, each in
  // the order they were added; the first whose conditions hold is taken.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& t : transitions) {
      // A `from` of -1 means any state. Such a transition into the state already playing is passed
      // over, or it would start that state again for as long as its conditions hold.
      if (pass == 0 ? (t.from != -1 || t.to == current_.state) : t.from != current_.state) continue;
      if (!ExitTimeReached(t)) continue;
      // Without conditions this stays true, so the exit time alone decides.
      bool holds = true;
      for (const auto& c : t.conditions) {
        const float v = values_[c.parameter];
        switch (c.mode) {
          case ConditionMode::If: holds = v != 0; break;
          case ConditionMode::IfNot: holds = v == 0; break;
          case ConditionMode::Greater: holds = v > c.threshold; break;
          case ConditionMode::Less: holds = v < c.threshold; break;
        }
        if (!holds) break;
      }
      if (!holds) continue;
      // Triggers are used up only when the transition is taken; a failed attempt leaves them for
      // another transition or a later step.
      for (const auto& c : t.conditions)
        if (graph_->Parameters()[c.parameter].type == ParameterType::Trigger) values_[c.parameter] = 0;
      StartFade(t.to, t.duration);
      // One transition at most in each step: StartFade has replaced the current_ that the tests
      // above read.
      return;
    }
}

void AnimationController::ApplyPose() {
  // Sums start from zero on every step, so nothing of the last pose carries over; the rest pose is
  // added separately below.
  for (auto& b : bindings_) {
    b.position = glm::vec3(0);
    b.rotation = glm::vec4(0);
    b.scale = glm::vec3(0);
    b.positionWeight = b.rotationWeight = b.scaleWeight = 0;
  }
  const float w = CurrentWeight();
  Contribute(current_, w);
  for (const auto& f : fadingOut_) Contribute(f, f.fadeWeight * (1 - w));

  for (auto& b : bindings_) {
    Transform* t = b.target.Get();
    // A target that is gone since binding is skipped, and the others are still posed.
    if (!t) continue;
    // The rest pose covers the share that no clip supplied. Halfway through a fade to a state that
    // does not animate this position, the weight is 0.5 and the object stands midway to its rest
    // position. The clamp absorbs sums slightly above 1.
    if (b.mask & Bit(AnimatedProperty::LocalPosition))
      t->SetLocalPosition(b.position + b.restPosition * std::max(0.0f, 1 - b.positionWeight));
    if (b.mask & Bit(AnimatedProperty::LocalEulerAngles)) {
      const glm::vec4 rest(b.restRotation.x, b.restRotation.y, b.restRotation.z, b.restRotation.w);
      // A weighted sum of quaternions is not of unit length, so it is normalized before use.
      const glm::vec4 sum = b.rotation + rest * std::max(0.0f, 1 - b.rotationWeight);
      const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z + sum.w * sum.w);
      // A sum close to zero has no usable direction, so the rotation is left as it was. The
      // quaternion constructor takes w first, unlike the vec4.
      if (len > 1e-6f) t->SetLocalRotation(glm::quat(sum.w / len, sum.x / len, sum.y / len, sum.z / len));
    }
    if (b.mask & Bit(AnimatedProperty::LocalScale))
      t->SetLocalScale(b.scale + b.restScale * std::max(0.0f, 1 - b.scaleWeight));
  }
}

void AnimationController::Contribute(const Playing& playing, float weight) {
  if (weight <= 0 || playing.state < 0) return;
  const int motions = MotionCount(playing.state);
  // Each state has its own weights, so the shared scratch array is filled again for every call and
  // read before the next one.
  MotionWeights(playing.state, weightScratch_.data());
  const bool looping = StateLoops(playing.state);
  // Looping: the fraction of the pass (a whole number shows the start again); otherwise the
  // pose holds at the end.
  const double phase = looping ? playing.position - std::floor(playing.position) : std::min(playing.position, 1.0);
  for (int m = 0; m < motions; ++m) {
    const float mw = weight * weightScratch_[m];
    if (mw <= 0) continue;
    BoundClip& bound = clips_[stateClips_[playing.state][m]];
    // All motions are read at the same fraction of their own length: phase 0.5 is 0.5 s in a 1 s
    // clip and 0.3 s in a 0.6 s clip.
    const float time = static_cast<float>(phase * bound.clip->Length());
    const auto tracks = bound.clip->Tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const int bi = bound.trackBinding[i];
      if (bi < 0) continue;
      Binding& b = bindings_[bi];
      const glm::vec3 v = tracks[i].curve.Evaluate(time, bound.segments[i]);
      switch (tracks[i].property) {
        case AnimatedProperty::LocalPosition:
          b.position += v * mw;
          // The weight is counted beside the value so that ApplyPose knows how much is left for
          // the rest pose.
          b.positionWeight += mw;
          break;
        case AnimatedProperty::LocalEulerAngles: {
          glm::quat q = EulerDegreesToQuat(v);
          // Same hemisphere as the rest pose, so opposite signs of one rotation do not cancel.
          if (glm::dot(q, b.restRotation) < 0) q = -q;
          b.rotation += glm::vec4(q.x, q.y, q.z, q.w) * mw;
          b.rotationWeight += mw;
          break;
        }
        case AnimatedProperty::LocalScale:
          b.scale += v * mw;
          b.scaleWeight += mw;
          break;
      }
    }
  }
}

void AnimationController::DispatchEvents() {
  if (pendingEvents_.empty()) return;
  // Receivers are looked for among the owner's own components, not on the objects below it.
  GameObject& owner = Owner();
  for (std::size_t e = 0; e < pendingEvents_.size(); ++e) {
    const std::string& function = *pendingEvents_[e].function;
    // By index: a receiver may add components while we walk.
    for (std::size_t i = 0; i < owner.Components().size(); ++i) {
      Component* c = owner.Components()[i].get();
      // Tested again for each event, so a receiver disabled by one event gets none of those that
      // follow.
      if (!c->IsActiveAndEnabled()) continue;
      auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
      if (!receiver) continue;
      World::Guard(c, "OnAnimationEvent", [&] { receiver->OnAnimationEvent(function); });
    }
  }
  // The entries point at strings inside the clips, which Advance keeps alive just until it
  // returns, so none may stay behind.
  pendingEvents_.clear();
}

}  // namespace engine
