#include "engine/tween/tweens.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine_error.h"
#include "engine/core/game_object.h"
#include "engine/core/handle_registry.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

bool IsRotationQuat(TweenKind kind) { return kind == TweenKind::RotateQuat || kind == TweenKind::LocalRotateQuat; }

// `base` moved by the end parameter of a relative tween.
glm::vec4 Offset(TweenKind kind, const glm::vec4& base, const glm::vec4& by) {
  if (IsRotationQuat(kind)) return FromQuat(ToQuat(base) * ToQuat(by));
  return base + by;
}

// The previous direction's opposite, turned by up to `degrees` about a random axis.
glm::vec3 Deviate(const glm::vec3& direction, float degrees) {
  const glm::vec3 opposite = -direction;
  if (degrees <= 0) return opposite;
  const float angle = glm::radians(Random::Range(-degrees, degrees));
  glm::vec3 axis = glm::cross(opposite, Random::OnUnitSphere());
  if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(opposite, std::abs(opposite.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  return glm::angleAxis(angle, glm::normalize(axis)) * opposite;
}

}  // namespace

Tweens::Tweens() : serial_(nextSerial_++) { live_.push_back(this); }

Tweens::~Tweens() {
  live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
  if (cached_ == this) cached_ = nullptr, cachedWorld_ = nullptr;
}

Tweens& Tweens::Get() {
  World& world = World::Get();
  if (cached_ && cachedWorld_ == &world) return *cached_;
  Tweens& tweens = world.GetOrAddSystem<Tweens>();
  cached_ = &tweens;
  cachedWorld_ = &world;
  return tweens;
}

Tweens* Tweens::FromSerial(uint32_t serial) {
  for (Tweens* t : live_)
    if (t->serial_ == serial) return t;
  return nullptr;
}

void Tweens::Reserve(std::size_t count) {
  hot_.reserve(count);
  slots_.reserve(count);
  freeIds_.reserve(count);
  const std::size_t chunks = (count + kChunkSize - 1) / kChunkSize;
  chunks_.reserve(chunks);
  while (chunks_.size() < chunks) chunks_.push_back(std::make_unique<Cold[]>(kChunkSize));
}

uint32_t Tweens::Locate(uint32_t id, uint32_t generation) const {
  if (id >= slots_.size()) return kNoIndex;
  const Slot& slot = slots_[id];
  if (slot.generation != generation || slot.dense == kNoIndex) return kNoIndex;
  return hot_[slot.dense].state == State::Running ? slot.dense : kNoIndex;
}

template <class F>
bool Tweens::RunCallback(F&& body) {
  bool ok = false;
  ++callbackDepth_;
  World::Guard(nullptr, "tween callback", [&] {
    body();
    ok = true;
  });
  --callbackDepth_;
  return ok;
}

// ---------------------------------------------------------------------------------------
// Starting

TweenHandle Tweens::Create(TweenKind kind, const TweenTarget& target, float duration, const glm::vec4& param) {
  if (target.IsAbsent()) return {};
  uint32_t id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    id = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{1, kNoIndex});
    if ((id >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Cold[]>(kChunkSize));
  }
  if (!(duration > 0)) duration = 0;  // negative and NaN durations complete at once
  Hot hot;
  hot.field = nullptr;
  hot.time = 0;
  hot.duration = duration;
  hot.invDuration = duration > 0 ? 1.0f / duration : 0.0f;
  hot.targetSlot = target.Slot();
  hot.targetGeneration = target.Generation();
  hot.id = id;
  hot.loops = 1;
  hot.loop = 0;
  hot.kind = kind;
  hot.ease = kDefaultEase;
  hot.axis = 0;
  hot.flags = 0;
  hot.state = State::Running;
  hot.snapping = 0;
  hot.from = glm::vec4(0);
  hot.to = param;
  slots_[id].dense = static_cast<uint32_t>(hot_.size());
  hot_.push_back(hot);
  ColdOf(id).param = param;
  ++running_;
  return HandleOf(id);
}

TweenHandle Tweens::StartTransform(TweenKind kind, Transform& target, const glm::vec4& end, float duration, int axis,
                                   RotateMode mode) {
  switch (kind) {
    case TweenKind::ShakePosition:
    case TweenKind::Value:
    case TweenKind::Field:
    case TweenKind::DelayedCall:
      throw EngineError("StartTransform: not a transform tween kind");
    default:
      break;
  }
  TweenHandle handle = Create(kind, target, duration, end);
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index == kNoIndex) return handle;
  hot_[index].axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
  if (mode == RotateMode::Full) hot_[index].flags |= kFullEuler;
  return handle;
}

TweenHandle Tweens::StartValue(TweenTarget owner, TweenValueType type, std::function<glm::vec4()> getter,
                               std::function<void(const glm::vec4&)> setter, const glm::vec4& end, float duration) {
  TweenHandle handle = Create(TweenKind::Value, owner, duration, end);
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index == kNoIndex) return handle;
  hot_[index].axis = static_cast<uint8_t>(type);
  Cold& cold = ColdOf(handle.id_);
  cold.getter = std::move(getter);
  cold.setter = std::move(setter);
  return handle;
}

TweenHandle Tweens::StartField(TweenTarget owner, float& field, float end, float duration) {
  TweenHandle handle = Create(TweenKind::Field, owner, duration, glm::vec4(end, 0, 0, 0));
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index != kNoIndex) hot_[index].field = &field;
  return handle;
}

TweenHandle Tweens::StartShake(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                               float randomness, bool snapping, bool fadeOut) {
  TweenHandle handle = Create(TweenKind::ShakePosition, target, duration, glm::vec4(0));
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index == kNoIndex) return handle;
  hot_[index].snapping = snapping ? 1 : 0;
  // Offsets: `count` random points then the start again, visited in equal time slices.
  const float d = hot_[index].duration;
  const double wanted = std::round(static_cast<double>(std::max(0, vibrato)) * d);
  const int count = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(kMaxShakePoints)));
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  std::vector<glm::vec3>& points = ColdOf(handle.id_).shake;
  points.clear();
  points.reserve(static_cast<std::size_t>(count) + 1);
  glm::vec3 direction = Random::OnUnitSphere();
  for (int k = 0; k < count; ++k) {
    if (k > 0) direction = Deviate(direction, randomness);
    const float fade = fadeOut ? static_cast<float>(count - k) / static_cast<float>(count) : 1.0f;
    points.push_back(direction * strength * fade);
  }
  points.push_back(glm::vec3(0));
  return handle;
}

TweenHandle Tweens::StartDelayedCall(TweenTarget owner, float seconds, std::function<void()> call, bool realTime) {
  TweenHandle handle = Create(TweenKind::DelayedCall, owner, seconds, glm::vec4(0));
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index == kNoIndex) return handle;
  hot_[index].ease = Ease::Linear;
  if (realTime) hot_[index].flags |= kRealTime;
  ColdOf(handle.id_).onComplete = std::move(call);
  return handle;
}

// ---------------------------------------------------------------------------------------
// Values

glm::vec4 Tweens::ReadCurrent(uint32_t index, ObjectBase* target) {
  const Hot& h = hot_[index];
  auto* t = static_cast<Transform*>(target);
  switch (h.kind) {
    case TweenKind::Move: return glm::vec4(t->Position(), 0);
    case TweenKind::LocalMove:
    case TweenKind::ShakePosition: return glm::vec4(t->LocalPosition(), 0);
    case TweenKind::MoveAxis: return glm::vec4(t->Position()[h.axis], 0, 0, 0);
    case TweenKind::LocalMoveAxis: return glm::vec4(t->LocalPosition()[h.axis], 0, 0, 0);
    case TweenKind::Scale: return glm::vec4(t->LocalScale(), 0);
    case TweenKind::ScaleAxis: return glm::vec4(t->LocalScale()[h.axis], 0, 0, 0);
    case TweenKind::Rotate:
    case TweenKind::RotateEuler: return glm::vec4(t->EulerAngles(), 0);
    case TweenKind::LocalRotate:
    case TweenKind::LocalRotateEuler: return glm::vec4(t->LocalEulerAngles(), 0);
    case TweenKind::RotateQuat: return FromQuat(t->Rotation());
    case TweenKind::LocalRotateQuat: return FromQuat(t->LocalRotation());
    case TweenKind::Field: return glm::vec4(*static_cast<float*>(h.field), 0, 0, 0);
    case TweenKind::Value: {
      glm::vec4 value(0);
      const uint32_t id = h.id;
      if (!RunCallback([&] { value = ColdOf(id).getter(); })) Drop(index);
      return value;
    }
    case TweenKind::DelayedCall: return glm::vec4(0);
  }
  return glm::vec4(0);
}

void Tweens::Capture(uint32_t index, ObjectBase* target) {
  {
    Hot& h = hot_[index];
    // An Euler rotation turns the shortest way as a quaternion tween, unless it was asked to
    // go through the angles as given (or is relative: "by 360 degrees" means a full turn).
    if (h.kind == TweenKind::Rotate || h.kind == TweenKind::LocalRotate) {
      const bool world = h.kind == TweenKind::Rotate;
      if ((h.flags & (kFullEuler | kRelative)) != 0) {
        h.kind = world ? TweenKind::RotateEuler : TweenKind::LocalRotateEuler;
      } else {
        h.kind = world ? TweenKind::RotateQuat : TweenKind::LocalRotateQuat;
        Cold& cold = ColdOf(h.id);
        cold.param = FromQuat(EulerToQuat(glm::vec3(cold.param)));
      }
    }
  }
  const glm::vec4 current = ReadCurrent(index, target);  // may run a getter
  Hot& h = hot_[index];
  if (h.state != State::Running) return;
  const glm::vec4& param = ColdOf(h.id).param;
  const glm::vec4 other = (h.flags & kRelative) ? Offset(h.kind, current, param) : param;
  if (h.flags & kFrom) {
    h.from = other;
    h.to = current;
  } else {
    h.from = current;
    h.to = other;
  }
  h.flags |= kCaptured;
}

void Tweens::CaptureFrom(uint32_t index) {
  Hot& h = hot_[index];
  ObjectBase* target = nullptr;
  if (h.targetSlot != 0 && !(target = HandleRegistry::Resolve(h.targetSlot, h.targetGeneration))) {
    Drop(index);
    return;
  }
  h.flags |= kFrom;
  Capture(index, target);
  if (hot_[index].state != State::Running) return;
  if (hot_[index].targetSlot != 0 &&
      !(target = HandleRegistry::Resolve(hot_[index].targetSlot, hot_[index].targetGeneration))) {
    Drop(index);
    return;
  }
  Apply(index, target, 0.0f);
}

void Tweens::Apply(uint32_t index, ObjectBase* target, float e) {
  Hot& h = hot_[index];
  auto* t = static_cast<Transform*>(target);
  const float k = 1.0f - e;
  // from * (1 - e) + to * e is exact at both ends.
  switch (h.kind) {
    case TweenKind::Field:
      *static_cast<float*>(h.field) = h.from.x * k + h.to.x * e;
      return;
    case TweenKind::Move:
      t->SetPosition(glm::vec3(h.from) * k + glm::vec3(h.to) * e);
      return;
    case TweenKind::LocalMove:
      t->SetLocalPosition(glm::vec3(h.from) * k + glm::vec3(h.to) * e);
      return;
    case TweenKind::MoveAxis: {
      glm::vec3 p = t->Position();
      p[h.axis] = h.from.x * k + h.to.x * e;
      t->SetPosition(p);
      return;
    }
    case TweenKind::LocalMoveAxis: {
      glm::vec3 p = t->LocalPosition();
      p[h.axis] = h.from.x * k + h.to.x * e;
      t->SetLocalPosition(p);
      return;
    }
    case TweenKind::Scale:
      t->SetLocalScale(glm::vec3(h.from) * k + glm::vec3(h.to) * e);
      return;
    case TweenKind::ScaleAxis: {
      glm::vec3 s = t->LocalScale();
      s[h.axis] = h.from.x * k + h.to.x * e;
      t->SetLocalScale(s);
      return;
    }
    case TweenKind::RotateEuler:
      t->SetEulerAngles(glm::vec3(h.from) * k + glm::vec3(h.to) * e);
      return;
    case TweenKind::LocalRotateEuler:
      t->SetLocalEulerAngles(glm::vec3(h.from) * k + glm::vec3(h.to) * e);
      return;
    case TweenKind::RotateQuat:
    case TweenKind::LocalRotateQuat: {
      const glm::quat q = e == 0.0f   ? ToQuat(h.from)
                          : e == 1.0f ? ToQuat(h.to)
                                      : glm::slerp(ToQuat(h.from), ToQuat(h.to), e);
      if (h.kind == TweenKind::RotateQuat) t->SetRotation(q);
      else t->SetLocalRotation(q);
      return;
    }
    case TweenKind::ShakePosition: {
      const std::vector<glm::vec3>& points = ColdOf(h.id).shake;
      const std::size_t segments = points.size();
      const float u = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(segments);
      const std::size_t s = std::min(static_cast<std::size_t>(u), segments - 1);
      const float f = u - static_cast<float>(s);
      const glm::vec3 a = s == 0 ? glm::vec3(0) : points[s - 1];
      glm::vec3 p = glm::vec3(h.from) + a + (points[s] - a) * f;
      if (h.snapping) p = glm::round(p);
      t->SetLocalPosition(p);
      return;
    }
    case TweenKind::Value: {
      const glm::vec4 value = h.from * k + h.to * e;
      const uint32_t id = h.id;
      if (!RunCallback([&] { ColdOf(id).setter(value); })) Drop(index);
      return;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate:
    case TweenKind::DelayedCall:
      return;
  }
}

void Tweens::ApplyEnd(uint32_t index, ObjectBase* target, bool lastLoop) {
  const Hot& h = hot_[index];
  const uint32_t loop = lastLoop && h.loops > 0 ? static_cast<uint32_t>(h.loops - 1) : h.loop;
  const bool backward = (h.flags & kYoyo) && (loop & 1u);
  Apply(index, target, backward ? 0.0f : 1.0f);
}

// ---------------------------------------------------------------------------------------
// Ending

void Tweens::Drop(uint32_t index) {
  Hot& h = hot_[index];
  if (h.state != State::Running) return;
  h.state = State::Dead;
  if (++slots_[h.id].generation == 0) slots_[h.id].generation = 1;
  --running_;
}

void Tweens::RunUpdate(uint32_t id) {
  // Run a moved-out copy: the callback may replace itself (OnUpdate) without destroying the
  // function that is running.
  Cold& cold = ColdOf(id);
  std::function<void()> callback = std::move(cold.onUpdate);
  cold.onUpdate = nullptr;
  if (!callback) return;
  RunCallback(callback);
  Cold& after = ColdOf(id);
  if (!after.onUpdate) after.onUpdate = std::move(callback);
}

void Tweens::Finish(uint32_t index, bool applyEnd, bool runComplete) {
  if (hot_[index].state != State::Running) return;
  ObjectBase* target = nullptr;
  auto resolve = [&] {
    const Hot& h = hot_[index];
    target = h.targetSlot ? HandleRegistry::Resolve(h.targetSlot, h.targetGeneration) : nullptr;
    return h.targetSlot == 0 || target != nullptr;
  };
  if (!resolve()) {
    Drop(index);
    return;
  }
  if (applyEnd && !(hot_[index].flags & kCaptured)) {
    Capture(index, target);
    if (hot_[index].state != State::Running) return;
    if (!resolve()) {
      Drop(index);
      return;
    }
  }
  Hot& h = hot_[index];
  const uint32_t id = h.id;
  h.state = State::Finishing;
  if (++slots_[id].generation == 0) slots_[id].generation = 1;
  --running_;
  if (applyEnd) {
    ApplyEnd(index, target, true);
    if (hot_[slots_[id].dense].flags & kHasUpdate) RunUpdate(id);
  }
  if (runComplete) {
    std::function<void()> callback = std::move(ColdOf(id).onComplete);
    ColdOf(id).onComplete = nullptr;
    if (callback) RunCallback(callback);
  }
  std::function<void()> callback = std::move(ColdOf(id).onKill);
  ColdOf(id).onKill = nullptr;
  if (callback) RunCallback(callback);
  hot_[slots_[id].dense].state = State::Dead;
}

void Tweens::Release(uint32_t id) {
  Cold& cold = ColdOf(id);
  cold.onUpdate = nullptr;
  cold.onComplete = nullptr;
  cold.onKill = nullptr;
  cold.getter = nullptr;
  cold.setter = nullptr;
  cold.shake.clear();
  slots_[id].dense = kNoIndex;
  freeIds_.push_back(id);
}

bool Tweens::Matches(const Hot& hot, const uint32_t* slots, std::size_t count) const {
  if (hot.state != State::Running || hot.targetSlot == 0) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (hot.targetSlot == slots[i]) return HandleRegistry::Resolve(hot.targetSlot, hot.targetGeneration) != nullptr;
  return false;
}

namespace {

// The slots a kill or query by `target` matches: the target, and for a scene object also its
// transform and components.
struct TargetSlots {
  std::array<uint32_t, 16> inline_{};
  std::vector<uint32_t> more;
  std::size_t count = 0;

  void Add(uint32_t slot) {
    if (count < inline_.size()) inline_[count] = slot;
    else {
      if (more.empty()) more.assign(inline_.begin(), inline_.end());
      more.push_back(slot);
    }
    ++count;
  }
  const uint32_t* Data() const { return count <= inline_.size() ? inline_.data() : more.data(); }

  explicit TargetSlots(const TweenTarget& target) {
    ObjectBase* object = target.Get();
    if (!object) return;
    Add(target.Slot());
    if (auto* go = dynamic_cast<GameObject*>(object)) {
      Add(go->GetTransform().HandleSlot());
      for (const auto& component : go->Components()) Add(component->HandleSlot());
    }
  }
};

}  // namespace

int Tweens::KillTweens(TweenTarget target, bool complete) {
  const TargetSlots slots(target);
  if (slots.count == 0) return 0;
  int killed = 0;
  // Tweens started by the callbacks of these kills land past `n` and keep running.
  const std::size_t n = hot_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!Matches(hot_[i], slots.Data(), slots.count)) continue;
    Finish(static_cast<uint32_t>(i), complete, complete);
    ++killed;
  }
  return killed;
}

int Tweens::KillAll(bool complete) {
  int killed = 0;
  const std::size_t n = hot_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (hot_[i].state != State::Running) continue;
    Finish(static_cast<uint32_t>(i), complete, complete);
    ++killed;
  }
  return killed;
}

int Tweens::CountTweens(TweenTarget target) const {
  const TargetSlots slots(target);
  if (slots.count == 0) return 0;
  int count = 0;
  for (const Hot& h : hot_)
    if (Matches(h, slots.Data(), slots.count)) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------
// Advancing

void Tweens::OnAnimate() { Advance(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

inline void Tweens::Step(uint32_t index, float scaledDelta, float unscaledDelta) {
  Hot* h = &hot_[index];
  h->time += (h->flags & kRealTime) ? unscaledDelta : scaledDelta;
  if (h->time < 0.0f) return;  // still in its delay
  ObjectBase* target = nullptr;
  if (h->targetSlot != 0) {
    target = HandleRegistry::Resolve(h->targetSlot, h->targetGeneration);
    if (!target) {
      Drop(index);
      return;
    }
  }
  if (!(h->flags & kPlaying)) [[unlikely]] {
    h->flags |= kPlaying;
    if (!(h->flags & kCaptured)) {
      Capture(index, target);
      h = &hot_[index];
      if (h->state != State::Running) return;
      if (h->targetSlot != 0 && !(target = HandleRegistry::Resolve(h->targetSlot, h->targetGeneration))) {
        Drop(index);
        return;
      }
    }
  }
  if (h->time >= h->duration) [[unlikely]] {
    // One loop or more ended in this advance.
    if (h->loops >= 0) {
      const int64_t remaining = static_cast<int64_t>(h->loops) - static_cast<int64_t>(h->loop);
      const int64_t passed =
          h->duration > 0 ? std::max<int64_t>(1, static_cast<int64_t>(h->time * h->invDuration)) : remaining;
      if (passed >= remaining) {
        h->loop = static_cast<uint32_t>(std::max(0, h->loops - 1));
        const uint32_t id = h->id;
        ApplyEnd(index, target, true);
        if (hot_[index].state == State::Running && (hot_[index].flags & kHasUpdate)) RunUpdate(id);
        // The update callback may have killed it already (then its callbacks have run).
        Finish(index, false, true);
        return;
      }
      h->loop += static_cast<uint32_t>(passed);
      h->time -= static_cast<float>(passed) * h->duration;
    } else if (h->duration <= 0) {
      // Endless loops of no length: one loop per advance, showing where it ends.
      const uint32_t id = h->id;
      ApplyEnd(index, target, false);
      h = &hot_[index];
      if (h->state != State::Running) return;
      ++h->loop;
      h->time = 0;
      if (h->flags & kHasUpdate) RunUpdate(id);
      return;
    } else {
      const double passed = std::max(1.0, std::floor(static_cast<double>(h->time) * h->invDuration));
      h->loop += static_cast<uint32_t>(static_cast<uint64_t>(passed));
      h->time = static_cast<float>(static_cast<double>(h->time) - passed * h->duration);
    }
    if (!(h->time >= 0.0f) || h->time >= h->duration) h->time = 0;
  }
  const float t = h->time * h->invDuration;
  const bool backward = (h->flags & kYoyo) && (h->loop & 1u);
  const uint32_t id = h->id;
  const bool hasUpdate = h->flags & kHasUpdate;
  Apply(index, target, EaseValue(h->ease, backward ? 1.0f - t : t));
  if (hasUpdate && hot_[index].state == State::Running) RunUpdate(id);
}

void Tweens::Advance(float scaledDelta, float unscaledDelta) {
  if (advancing_ || callbackDepth_ > 0) return;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{advancing_};
  advancing_ = true;

  // Advance and compact in one pass: live tweens slide down over ended ones, keeping their
  // order. [0, w) is compacted, [w, r] vacant, (r, n) not yet visited, [n, end) started
  // during this advance (they first advance next frame).
  const uint32_t n = static_cast<uint32_t>(hot_.size());
  uint32_t w = 0;
  for (uint32_t r = 0; r < n; ++r) {
    const State state = hot_[r].state;
    if (state == State::Dead || state == State::Vacant) {
      hot_[r].state = State::Vacant;
      if (state == State::Dead) Release(hot_[r].id);
      continue;
    }
    if (w != r) {
      hot_[w] = hot_[r];
      hot_[r].state = State::Vacant;
      slots_[hot_[w].id].dense = w;
    }
    if (state == State::Running) Step(w, scaledDelta, unscaledDelta);
    ++w;
  }
  for (uint32_t r = n; r < hot_.size(); ++r) {
    const State state = hot_[r].state;
    if (state == State::Dead || state == State::Vacant) {
      hot_[r].state = State::Vacant;
      if (state == State::Dead) Release(hot_[r].id);
      continue;
    }
    if (w != r) {
      hot_[w] = hot_[r];
      hot_[r].state = State::Vacant;
      slots_[hot_[w].id].dense = w;
    }
    ++w;
  }
  hot_.resize(w);
}

}  // namespace engine
