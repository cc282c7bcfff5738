#include "engine/tween/tweens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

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
glm::vec3 Vec3(const float* a) { return {a[0], a[1], a[2]}; }
glm::vec4 Vec4(const float* a) { return {a[0], a[1], a[2], a[3]}; }
void Store(float* to, const glm::vec4& v) { to[0] = v.x, to[1] = v.y, to[2] = v.z, to[3] = v.w; }

// Int value tweens carry the int's bits in x (see StartValue).
int32_t IntOf(float bits) { return std::bit_cast<int32_t>(bits); }
float BitsOf(int64_t value) {
  return std::bit_cast<float>(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

// Kinds whose target is a Transform (every kind up to ShakePosition).
bool IsTransformKind(TweenKind kind) { return kind <= TweenKind::ShakePosition; }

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
  if (glm::dot(axis, axis) < 1e-8f)
    axis = glm::cross(opposite, std::abs(opposite.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  return glm::angleAxis(angle, glm::normalize(axis)) * opposite;
}

// A frame of many scene objects is bound by fetching their transforms, not by the arithmetic:
// the advance asks for the memory of the transform it will write `kPrefetchAhead` entries
// later. The whole Transform is fetched because a position write touches fields spread over
// most of it (position, parent, dirty flag); were those fields adjacent, fetching only their
// line, or nothing, would be cheaper (measured with the Position case of bench/tween_bench.cpp).
constexpr bool kPrefetchTransforms = false;  // Transform keeps its hot fields together
constexpr uint32_t kPrefetchAhead = 8;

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
  times_.reserve(count);
  lanes_.reserve(count);
  fast_.reserve(count);
  laneTargets_.reserve(count);
  slots_.reserve(count);
  freeIds_.reserve(count);
  const std::size_t chunks = (count + kChunkSize - 1) / kChunkSize;
  chunks_.reserve(chunks);
  while (chunks_.size() < chunks) chunks_.push_back(std::make_unique<Cold[]>(kChunkSize));
  while (setterChunks_.size() < chunks) setterChunks_.push_back(std::make_unique<Setter[]>(kChunkSize));
}

uint32_t Tweens::Locate(uint32_t id, uint32_t generation) const {
  if (id >= slots_.size()) return kNoIndex;
  const Slot& slot = slots_[id];
  if (slot.generation != generation || slot.dense == kNoIndex) return kNoIndex;
  return hot_[slot.dense].state == State::Running ? slot.dense : kNoIndex;
}

float* Tweens::FieldOf(const Hot& hot) {
  float* field;
  std::memcpy(&field, &hot.from[2], sizeof field);
  return field;
}

void Tweens::SetField(Hot& hot, float* field) {
  static_assert(sizeof(float*) <= 2 * sizeof(float), "a field address fits in from[2..3]");
  std::memcpy(&hot.from[2], &field, sizeof field);
}

// Inlined into the advance: the common step of a value tween is little more than this call.
[[gnu::always_inline]] inline bool Tweens::WriteValue(uint32_t index, const glm::vec4& value) {
  Setter& setter = SetterOf(hot_[index].id);  // chunks never move: safe while it runs
  bool ok = false;
  if (advancing_) {
    // Inside an advance nothing can advance again, so the callback depth need not count.
    World::Guard(nullptr, "tween callback", [&] {
      setter(value);
      ok = true;
    });
  } else {
    ok = RunCallback([&] { setter(value); });
  }
  if (!ok) Drop(index);
  return ok;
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
    if ((id >> kChunkBits) >= setterChunks_.size()) setterChunks_.push_back(std::make_unique<Setter[]>(kChunkSize));
  }
  if (!(duration > 0)) duration = 0;  // negative and NaN durations complete at once
  Hot hot{};
  hot.id = id;
  hot.duration = duration;
  hot.invDuration = duration > 0 ? 1.0f / duration : 0.0f;
  hot.targetSlot = target.Slot();
  hot.targetGeneration = target.Generation();
  hot.loop = 0;
  hot.kind = kind;
  hot.ease = kDefaultEase;
  hot.state = State::Running;
  Store(hot.to, param);
  slots_[id].dense = static_cast<uint32_t>(hot_.size());
  hot_.push_back(hot);
  times_.push_back(0.0f);
  lanes_.push_back(0);
  fast_.push_back(LaneStep{});
  laneTargets_.push_back(LaneTarget{});
  Cold& cold = ColdOf(id);
  cold.param = param;
  cold.loops = 1;
  ++running_;
  return HandleOf(id);
}

TweenHandle Tweens::StartTransform(TweenKind kind, Transform& target, const glm::vec4& end, float duration, int axis,
                                   RotateMode mode) {
  if (!IsTransformKind(kind) || kind == TweenKind::ShakePosition)
    throw EngineError("StartTransform: not a transform tween kind");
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
  SetterOf(handle.id_) = std::move(setter);
  return handle;
}

TweenHandle Tweens::StartField(TweenTarget owner, float& field, float end, float duration) {
  TweenHandle handle = Create(TweenKind::Field, owner, duration, glm::vec4(end, 0, 0, 0));
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index != kNoIndex) SetField(hot_[index], &field);
  return handle;
}

TweenHandle Tweens::StartShake(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                               float randomness, bool snapping, bool fadeOut) {
  TweenHandle handle = Create(TweenKind::ShakePosition, target, duration, glm::vec4(0));
  const uint32_t index = Locate(handle.id_, handle.generation_);
  if (index == kNoIndex) return handle;
  hot_[index].snapping = snapping ? 1 : 0;
  // Offsets: `count` random points then the start again, visited in equal time slices.
  const double wanted = std::round(static_cast<double>(std::max(0, vibrato)) * hot_[index].duration);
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
  Transform* t = IsTransformKind(h.kind) ? static_cast<Transform*>(target) : nullptr;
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
    case TweenKind::Field: return glm::vec4(*FieldOf(h), 0, 0, 0);
    case TweenKind::Value: {
      glm::vec4 value(0);
      const uint32_t id = hot_[index].id;
      if (!RunCallback([&] { value = ColdOf(id).getter(); })) Drop(index);
      return value;
    }
    case TweenKind::DelayedCall: return glm::vec4(0);
  }
  return glm::vec4(0);
}

void Tweens::Capture(uint32_t index, ObjectBase* target) {
  const uint32_t id = hot_[index].id;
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
        Cold& cold = ColdOf(id);
        cold.param = FromQuat(EulerToQuat(glm::vec3(cold.param)));
      }
    }
  }
  const glm::vec4 current = ReadCurrent(index, target);  // may run a getter
  Hot& h = hot_[index];
  if (h.state != State::Running) return;
  const glm::vec4& param = ColdOf(id).param;
  const glm::vec4 other = (h.flags & kRelative) ? Offset(h.kind, current, param) : param;
  const bool from = h.flags & kFrom;
  if (h.kind == TweenKind::Field) {
    // from[2..3] hold the field's address.
    h.from[0] = from ? other.x : current.x;
    h.to[0] = from ? current.x : other.x;
  } else if (h.kind == TweenKind::Value && h.axis == static_cast<uint8_t>(TweenValueType::Int)) {
    const int64_t now = IntOf(current.x);
    const int64_t end = (h.flags & kRelative) ? now + IntOf(param.x) : IntOf(param.x);
    h.from[0] = BitsOf(from ? end : now);
    h.to[0] = BitsOf(from ? now : end);
  } else {
    Store(h.from, from ? other : current);
    Store(h.to, from ? current : other);
  }
  h.flags |= kCaptured;
}

void Tweens::CaptureFrom(uint32_t index) {
  ObjectBase* target = nullptr;
  if (!ResolveTarget(index, target)) {
    Drop(index);
    return;
  }
  hot_[index].flags |= kFrom;
  Capture(index, target);
  if (hot_[index].state != State::Running) return;
  if (!ResolveTarget(index, target)) {
    Drop(index);
    return;
  }
  Apply(index, target, 0.0f);
}

bool Tweens::ResolveTarget(uint32_t index, ObjectBase*& target) const {
  const Hot& h = hot_[index];
  target = h.targetSlot ? HandleRegistry::Resolve(h.targetSlot, h.targetGeneration) : nullptr;
  return h.targetSlot == 0 || target != nullptr;
}

void Tweens::Apply(uint32_t index, ObjectBase* target, float e) {
  Hot& h = hot_[index];
  Transform* t = IsTransformKind(h.kind) ? static_cast<Transform*>(target) : nullptr;
  const float k = 1.0f - e;
  // from * (1 - e) + to * e is exact at both ends.
  switch (h.kind) {
    case TweenKind::Field:
      *FieldOf(h) = h.from[0] * k + h.to[0] * e;
      return;
    case TweenKind::Move:
      t->SetPosition(Vec3(h.from) * k + Vec3(h.to) * e);
      return;
    case TweenKind::LocalMove:
      t->SetLocalPosition(Vec3(h.from) * k + Vec3(h.to) * e);
      return;
    case TweenKind::MoveAxis: {
      glm::vec3 p = t->Position();
      p[h.axis] = h.from[0] * k + h.to[0] * e;
      t->SetPosition(p);
      return;
    }
    case TweenKind::LocalMoveAxis: {
      glm::vec3 p = t->LocalPosition();
      p[h.axis] = h.from[0] * k + h.to[0] * e;
      t->SetLocalPosition(p);
      return;
    }
    case TweenKind::Scale:
      t->SetLocalScale(Vec3(h.from) * k + Vec3(h.to) * e);
      return;
    case TweenKind::ScaleAxis: {
      glm::vec3 s = t->LocalScale();
      s[h.axis] = h.from[0] * k + h.to[0] * e;
      t->SetLocalScale(s);
      return;
    }
    case TweenKind::RotateEuler:
      t->SetEulerAngles(Vec3(h.from) * k + Vec3(h.to) * e);
      return;
    case TweenKind::LocalRotateEuler:
      t->SetLocalEulerAngles(Vec3(h.from) * k + Vec3(h.to) * e);
      return;
    case TweenKind::RotateQuat:
    case TweenKind::LocalRotateQuat: {
      const glm::quat q = e == 0.0f   ? ToQuat(Vec4(h.from))
                          : e == 1.0f ? ToQuat(Vec4(h.to))
                                      : glm::slerp(ToQuat(Vec4(h.from)), ToQuat(Vec4(h.to)), e);
      if (h.kind == TweenKind::RotateQuat) t->SetRotation(q);
      else t->SetLocalRotation(q);
      return;
    }
    case TweenKind::ShakePosition: {
      // A layer on top of whatever else moves the object: `from` holds the base position and
      // `to` the offset written last. A position other than base + that offset means someone
      // else (a move tween, game code) placed the object since: that is the new base.
      const bool snap = h.snapping != 0;
      const auto place = [snap](const glm::vec3& p) { return snap ? glm::round(p) : p; };
      glm::vec3 basePosition = Vec3(h.from);
      if (t->LocalPosition() != place(basePosition + Vec3(h.to))) basePosition = t->LocalPosition();
      const std::vector<glm::vec3>& points = ColdOf(hot_[index].id).shake;
      const std::size_t segments = points.size();
      const float u = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(segments);
      const std::size_t s = std::min(static_cast<std::size_t>(u), segments - 1);
      const float f = u - static_cast<float>(s);
      const glm::vec3 a = s == 0 ? glm::vec3(0) : points[s - 1];
      const glm::vec3 offset = a + (points[s] - a) * f;
      Store(h.from, glm::vec4(basePosition, 0));
      Store(h.to, glm::vec4(offset, 0));
      t->SetLocalPosition(place(basePosition + offset));
      return;
    }
    case TweenKind::Value: {
      glm::vec4 value;
      if (h.axis == static_cast<uint8_t>(TweenValueType::Int)) {
        const int32_t a = IntOf(h.from[0]), b = IntOf(h.to[0]);
        const int64_t v = e == 0.0f   ? a
                          : e == 1.0f ? b
                                      : std::llround(a + (static_cast<double>(b) - a) * static_cast<double>(e));
        value = glm::vec4(BitsOf(v), 0, 0, 0);
      } else {
        value = Vec4(h.from) * k + Vec4(h.to) * e;
      }
      WriteValue(index, value);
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
  const int32_t loops = ColdOf(hot_[index].id).loops;
  const uint32_t loop = lastLoop && loops > 0 ? static_cast<uint32_t>(loops - 1) : h.loop;
  const bool backward = (h.flags & kYoyo) && (loop & 1u);
  Apply(index, target, backward ? 0.0f : 1.0f);
}

// ---------------------------------------------------------------------------------------
// Ending

void Tweens::Drop(uint32_t index) {
  Hot& h = hot_[index];
  if (h.state != State::Running) return;
  h.state = State::Dead;
  LeaveLane(index);
  MarkHole(index);
  Slot& slot = slots_[hot_[index].id];
  if (++slot.generation == 0) slot.generation = 1;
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
  if (!ResolveTarget(index, target)) {
    Drop(index);
    return;
  }
  // A shake is an offset layer: ended in any way, it takes its offset away.
  if (!applyEnd && hot_[index].kind == TweenKind::ShakePosition && (hot_[index].flags & kCaptured))
    ApplyEnd(index, target, true);
  if (applyEnd && !(hot_[index].flags & kCaptured)) {
    Capture(index, target);
    if (hot_[index].state != State::Running) return;
    if (!ResolveTarget(index, target)) {
      Drop(index);
      return;
    }
  }
  const uint32_t id = hot_[index].id;
  hot_[index].state = State::Finishing;
  LeaveLane(index);
  MarkHole(index);
  if (++slots_[id].generation == 0) slots_[id].generation = 1;
  --running_;
  // Entries do not move while callbacks run (only an advance compacts, and not from inside
  // a callback), but storage may grow: index again after each callback.
  if (applyEnd) {
    ApplyEnd(index, target, true);
    if (hot_[index].flags & kHasUpdate) RunUpdate(id);
  }
  if (runComplete) {
    std::function<void()> callback = std::move(ColdOf(id).onComplete);
    ColdOf(id).onComplete = nullptr;
    if (callback) RunCallback(callback);
  }
  std::function<void()> callback = std::move(ColdOf(id).onKill);
  ColdOf(id).onKill = nullptr;
  if (callback) RunCallback(callback);
  hot_[index].state = State::Dead;
}

void Tweens::Release(uint32_t id) {
  Cold& cold = ColdOf(id);
  cold.onUpdate = nullptr;
  cold.onComplete = nullptr;
  cold.onKill = nullptr;
  cold.getter = nullptr;
  SetterOf(id) = nullptr;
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
    if (count < inline_.size()) {
      inline_[count] = slot;
    } else {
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

void Tweens::SlowStep(uint32_t index, ObjectBase* target) {
  LeaveLane(index);  // the loop or the flags may change; the next plain step decides again
  Hot* h = &hot_[index];
  if (!(h->flags & kPlaying)) {
    h->flags |= kPlaying;
    if (!(h->flags & kCaptured)) {
      Capture(index, target);
      h = &hot_[index];
      if (h->state != State::Running) return;
      if (!ResolveTarget(index, target)) {
        Drop(index);
        return;
      }
    }
  }
  const uint32_t id = h->id;
  // Used only before the first user code below (which may grow the storage).
  float& time = times_[index];
  if (time >= h->duration) {
    // One loop or more ended in this advance.
    const int32_t loops = ColdOf(id).loops;
    if (loops >= 0) {
      const int64_t remaining = static_cast<int64_t>(loops) - static_cast<int64_t>(h->loop);
      const int64_t passed =
          h->duration > 0 ? std::max<int64_t>(1, static_cast<int64_t>(time * h->invDuration)) : remaining;
      if (passed >= remaining) {
        h->loop = static_cast<uint32_t>(std::max(0, loops - 1));
        ApplyEnd(index, target, true);
        if (hot_[index].state == State::Running && (hot_[index].flags & kHasUpdate)) RunUpdate(id);
        // The update callback may have ended it already (then its callbacks have run).
        Finish(index, false, true);
        return;
      }
      h->loop += static_cast<uint32_t>(passed);
      time -= static_cast<float>(passed) * h->duration;
    } else if (h->duration <= 0) {
      // Endless loops of no length: one loop per advance, showing where it ends.
      time = 0;
      ApplyEnd(index, target, false);
      h = &hot_[index];
      if (h->state != State::Running) return;
      ++h->loop;
      if (h->flags & kHasUpdate) RunUpdate(id);
      return;
    } else {
      const double passed = std::max(1.0, std::floor(static_cast<double>(time) * h->invDuration));
      h->loop += static_cast<uint32_t>(static_cast<uint64_t>(passed));
      time = static_cast<float>(static_cast<double>(time) - passed * h->duration);
    }
    if (!(time >= 0.0f) || time >= h->duration) time = 0;
  }
  const float t = time * h->invDuration;
  const bool backward = (h->flags & kYoyo) && (h->loop & 1u);
  const bool hasUpdate = h->flags & kHasUpdate;
  Apply(index, target, EaseValue(h->ease, backward ? 1.0f - t : t));
  if (hasUpdate && hot_[index].state == State::Running) RunUpdate(id);
}

void Tweens::EnterLane(uint32_t index) {
  const Hot& h = hot_[index];
  if (static_cast<unsigned>(h.ease) >= static_cast<unsigned>(kEaseCount)) return;
  const bool backward = (h.flags & kYoyo) && (h.loop & 1u);
  LaneStep step{h.duration, h.invDuration, h.from[0], h.to[0], {}};
  uint8_t kind = 0;
  if (h.kind == TweenKind::Field) {
    step.field = FieldOf(h);
  } else if (h.kind == TweenKind::Value && h.axis == static_cast<uint8_t>(TweenValueType::Float)) {
    step.setter = &SetterOf(h.id);
    kind = kLaneSetter;
  } else {
    return;
  }
  lanes_[index] = static_cast<uint8_t>((1 + static_cast<unsigned>(h.ease)) | (backward ? kLaneBackward : 0) |
                                       ((h.flags & kRealTime) ? kLaneRealTime : 0) | kind);
  fast_[index] = step;
  laneTargets_[index] = LaneTarget{h.targetSlot, h.targetGeneration};
}

void Tweens::VerifyLanes(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (lanes_[i] == 0) continue;
    const LaneTarget& target = laneTargets_[i];
    if (target.slot != 0 && !HandleRegistry::Resolve(target.slot, target.generation)) LeaveLane(i);
  }
  verifiedReleases_ = HandleRegistry::ReleaseCount();
}

// The value of the common step below for an entry of the lane at `time` into its loop.
template <Ease E, bool Backward>
[[gnu::always_inline]] inline float Tweens::LaneValue(const LaneStep& f, float time) {
  float t = time * f.invDuration;
  if constexpr (Backward) t = 1.0f - t;
  const float e = EaseValue(E, t);
  return f.from * (1.0f - e) + f.to * e;
}

// The common step of the general loop below, for one easing and direction known at compile
// time, over entries that need nothing else: no target to resolve, no user code, nothing
// written but the time and the field. Stops, without touching it, at the first entry that
// is not in `lane` or whose new time is not inside the loop (the general step takes it).
template <Ease E, bool Backward>
uint32_t Tweens::RunFields(uint8_t lane, uint32_t r, uint32_t n, float delta) {
  const uint8_t* lanes = lanes_.data();
  float* times = times_.data();
  const LaneStep* fast = fast_.data();
  for (; r < n && lanes[r] == lane; ++r) {
    const LaneStep& f = fast[r];
    const float time = times[r] + delta;
    if (!(time >= 0.0f && time < f.duration)) break;
    times[r] = time;
    // The value, then the field's address: in the other order GCC loads the address first,
    // measured 10% slower per tween (bench/tween_bench.cpp, Float100k).
    const float value = LaneValue<E, Backward>(f, time);
    *f.field = value;
  }
  return r;
}

// Field entries in the lane whose neighbours are in other lanes (mixed easings): the same
// step with the easing chosen per entry. Stops where a run of one lane byte starts (for
// RunFields), at an entry not in the lane or not a field one, or whose loop ends.
uint32_t Tweens::RunMixedFields(uint32_t r, uint32_t n, float scaledDelta, float unscaledDelta) {
  const uint8_t* lanes = lanes_.data();
  float* times = times_.data();
  const LaneStep* fast = fast_.data();
  for (; r < n; ++r) {
    const uint8_t lane = lanes[r];
    if (lane == 0 || (lane & kLaneSetter) || (r + 1 < n && lanes[r + 1] == lane)) break;
    const LaneStep& f = fast[r];
    const float time = times[r] + ((lane & kLaneRealTime) ? unscaledDelta : scaledDelta);
    if (!(time >= 0.0f && time < f.duration)) break;
    times[r] = time;
    float t = time * f.invDuration;
    if (lane & kLaneBackward) t = 1.0f - t;
    const float e = EaseValue(static_cast<Ease>((lane & kLaneEaseMask) - 1), t);
    *f.field = f.from * (1.0f - e) + f.to * e;
  }
  return r;
}

// The same for float value tweens, whose setter is user code: it may start tweens (storage
// grows: everything is indexed afresh), end them (they leave the lane, so the run stops at
// them) or destroy targets (the run stops: the general step checks targets from then on).
template <Ease E, bool Backward>
uint32_t Tweens::RunSetters(uint8_t lane, uint32_t r, uint32_t n, float delta) {
  const uint64_t releases = HandleRegistry::ReleaseCount();
  while (r < n && lanes_[r] == lane) {
    const LaneStep& f = fast_[r];
    const float time = times_[r] + delta;
    if (!(time >= 0.0f && time < f.duration)) break;
    times_[r] = time;
    const glm::vec4 value(LaneValue<E, Backward>(f, time), 0, 0, 0);
    Setter& setter = *f.setter;
    bool ok = false;
    World::Guard(nullptr, "tween callback", [&] {
      setter(value);
      ok = true;
    });
    if (!ok) Drop(r);
    ++r;
    if (HandleRegistry::ReleaseCount() != releases) break;
  }
  return r;
}

uint32_t Tweens::RunLanes(uint32_t r, uint32_t n, float scaledDelta, float unscaledDelta) {
  using Run = uint32_t (Tweens::*)(uint8_t, uint32_t, uint32_t, float);
  // One loop per kind, easing and direction: the easing's switch is resolved at compile time.
  // Indexed by the lane byte's kind and direction bits, then by the easing.
  static constexpr auto kRuns = [] {
    std::array<std::array<Run, kEaseCount>, 4> table{};
    [&]<std::size_t... E>(std::index_sequence<E...>) {
      ((table[0][E] = &Tweens::RunFields<static_cast<Ease>(E), false>), ...);
      ((table[1][E] = &Tweens::RunFields<static_cast<Ease>(E), true>), ...);
      ((table[2][E] = &Tweens::RunSetters<static_cast<Ease>(E), false>), ...);
      ((table[3][E] = &Tweens::RunSetters<static_cast<Ease>(E), true>), ...);
    }(std::make_index_sequence<kEaseCount>{});
    return table;
  }();
  // A run ends where the lane byte changes (the next run starts there), at an entry whose
  // loop ends (left to the general step), or after a setter destroyed a target.
  while (r < n && lanes_[r] != 0 && HandleRegistry::ReleaseCount() == verifiedReleases_) {
    const uint8_t lane = lanes_[r];
    if (!(lane & kLaneSetter) && !(r + 1 < n && lanes_[r + 1] == lane)) {
      // A field entry that starts no run: it and the like that follow, one by one.
      const uint32_t next = RunMixedFields(r, n, scaledDelta, unscaledDelta);
      if (next == r) break;
      r = next;
      continue;
    }
    const std::size_t ease = static_cast<std::size_t>(lane & kLaneEaseMask) - 1;
    const std::size_t kind = ((lane & kLaneSetter) ? 2 : 0) + ((lane & kLaneBackward) ? 1 : 0);
    const uint32_t next =
        (this->*kRuns[kind][ease])(lane, r, n, (lane & kLaneRealTime) ? unscaledDelta : scaledDelta);
    if (next == r) break;
    r = next;
  }
  return r;
}

void Tweens::Compact() {
  if (firstHole_ == kNoIndex) return;
  uint32_t w = std::min(firstHole_, static_cast<uint32_t>(hot_.size()));
  firstHole_ = kNoIndex;
  // [0, w) is compacted, [w, r) vacant, [r, size) not yet visited. Releasing may run
  // destructors of captured user objects, which may start tweens (the size grows) or end
  // some (below w: marked for the next compaction; from r on: released here).
  for (uint32_t r = w; r < hot_.size(); ++r) {
    const State state = hot_[r].state;
    if (state == State::Dead || state == State::Vacant) {
      hot_[r].state = State::Vacant;
      if (state == State::Dead) Release(hot_[r].id);
      continue;
    }
    // Running, or Finishing (its callbacks under way; not seen in practice, as compaction
    // does not run inside a callback, kept so that an entry can never be lost).
    if (w != r) {
      hot_[w] = hot_[r];
      times_[w] = times_[r];
      lanes_[w] = lanes_[r];
      fast_[w] = fast_[r];
      laneTargets_[w] = laneTargets_[r];
      hot_[r].state = State::Vacant;
      lanes_[r] = 0;
      slots_[hot_[w].id].dense = w;
    }
    ++w;
  }
  hot_.resize(w);
  times_.resize(w);
  lanes_.resize(w);
  fast_.resize(w);
  laneTargets_.resize(w);
  if (firstHole_ >= w) firstHole_ = kNoIndex;
}

void Tweens::Advance(float scaledDelta, float unscaledDelta) {
  if (advancing_ || callbackDepth_ > 0) return;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{advancing_};
  advancing_ = true;

  // Entries do not move during this pass: [0, n) are stepped in order, [n, end) were started
  // during this advance (they first advance next frame). Ended entries are compacted out
  // after it. `base` is fetched again after anything that may run user code (which may start
  // tweens and so grow the storage).
  const uint32_t n = static_cast<uint32_t>(hot_.size());
  if (HandleRegistry::ReleaseCount() != verifiedReleases_) VerifyLanes(n);
  Hot* base = hot_.data();
  for (uint32_t r = 0; r < n; ++r) {
    // Runs of the fast lane, while no target can have gone since the lane was checked (user
    // code run by an earlier step may have destroyed one: then the general step checks).
    if (lanes_[r] != 0 && HandleRegistry::ReleaseCount() == verifiedReleases_) {
      r = RunLanes(r, n, scaledDelta, unscaledDelta);
      if (r == n) break;
    }
    if (kPrefetchTransforms && r + kPrefetchAhead < n) {
      const Hot& ahead = base[r + kPrefetchAhead];
      if (ahead.targetSlot != 0 && IsTransformKind(ahead.kind)) {
        if (const ObjectBase* o = HandleRegistry::Resolve(ahead.targetSlot, ahead.targetGeneration)) {
          const char* p = reinterpret_cast<const char*>(o);
          for (std::size_t offset = 0; offset < sizeof(Transform); offset += 64) __builtin_prefetch(p + offset, 1);
        }
      }
    }
    const uint32_t index = r;
    Hot& h = base[index];
    if (h.state != State::Running) [[unlikely]]
      continue;
    if (h.kind == TweenKind::ShakePosition) [[unlikely]] {
      deferredShakes_.push_back(h.id);  // layered on top of this frame's other writes, below
      continue;
    }
    const float time = times_[index] += (h.flags & kRealTime) ? unscaledDelta : scaledDelta;
    if (time < 0.0f) continue;  // still in its delay
    ObjectBase* target = nullptr;
    if (h.targetSlot != 0) {
      target = HandleRegistry::Resolve(h.targetSlot, h.targetGeneration);
      if (!target) [[unlikely]] {
        Drop(index);
        continue;
      }
    }
    if ((h.flags & (kPlaying | kHasUpdate)) != kPlaying || time >= h.duration) [[unlikely]] {
      SlowStep(index, target);
      base = hot_.data();
      continue;
    }
    // The common step: mid-loop, no update callback.
    float t = time * h.invDuration;
    if ((h.flags & kYoyo) && (h.loop & 1u)) t = 1.0f - t;
    const float e = EaseValue(h.ease, t);
    const float k = 1.0f - e;
    switch (h.kind) {
      case TweenKind::Field:
        *FieldOf(h) = h.from[0] * k + h.to[0] * e;
        if (lanes_[index] == 0) EnterLane(index);
        break;
      case TweenKind::Move:
        static_cast<Transform*>(target)->SetPosition(Vec3(h.from) * k + Vec3(h.to) * e);
        break;
      case TweenKind::LocalMove:
        static_cast<Transform*>(target)->SetLocalPosition(Vec3(h.from) * k + Vec3(h.to) * e);
        break;
      case TweenKind::Scale:
        static_cast<Transform*>(target)->SetLocalScale(Vec3(h.from) * k + Vec3(h.to) * e);
        break;
      case TweenKind::Value:
        if (h.axis == static_cast<uint8_t>(TweenValueType::Float)) {
          // Into the lane before the setter runs: a change it makes takes the tween out again.
          if (lanes_[index] == 0) EnterLane(index);
          WriteValue(index, glm::vec4(h.from[0] * k + h.to[0] * e, 0, 0, 0));
        } else {
          Apply(index, target, e);
        }
        base = hot_.data();  // the setter may have started tweens
        break;
      default:
        Apply(index, target, e);
        base = hot_.data();
        break;
    }
  }
  Compact();

  // Shakes offset the position that the other tweens of this frame (and game code before
  // them) left, whatever order they were started in.
  for (std::size_t i = 0; i < deferredShakes_.size(); ++i) {
    const uint32_t index = slots_[deferredShakes_[i]].dense;
    if (index == kNoIndex || hot_[index].state != State::Running) continue;
    Hot& h = hot_[index];
    const float time = times_[index] += (h.flags & kRealTime) ? unscaledDelta : scaledDelta;
    if (time < 0.0f) continue;
    ObjectBase* target = nullptr;
    if (!ResolveTarget(index, target) || target == nullptr) {
      Drop(index);
      continue;
    }
    if ((h.flags & (kPlaying | kHasUpdate)) != kPlaying || time >= h.duration) {
      SlowStep(index, target);
      continue;
    }
    float t = time * h.invDuration;
    if ((h.flags & kYoyo) && (h.loop & 1u)) t = 1.0f - t;
    Apply(index, target, EaseValue(h.ease, t));
  }
  deferredShakes_.clear();
}

}  // namespace engine
