// The tween engine of a world: owns every running tween and delayed call and advances them
// in step 5 of the frame (OnAnimate), on scaled time unless a tween is set to real time.
//
// Storage: the fields the general step reads sit in one contiguous array, one cache line per
// tween, and the time each advance writes in a parallel one; they are advanced in creation
// order (so of two tweens on the same value the later one wins). Callbacks and other rarely
// used data sit in stable chunks indexed by a tween id. Ended tweens are compacted out at the
// end of the advance that finds them; storage is reused, so a steady state allocates nothing
// per frame. Tweens refer to their targets by handle slot: a destroyed target stops its
// tweens silently, with no callbacks, at their next advance.
//
// The fast lane: a float field or float value tween in mid-loop, with no update callback,
// whose step is only "advance the time, ease, write the float (or pass it to the setter)", is
// also described by a compact copy of what that step reads (a lane byte naming its kind,
// easing and direction, and 24 bytes of duration, ends and field or setter address).
// Consecutive such tweens of one lane byte run in a tight loop that reads nothing else; their
// targets are checked again only once the handle registry has released a slot since they
// were last checked. Any change to a tween takes it out of the lane (its next plain step puts
// it back), so the copy never disagrees with the record.
//
// Re-entrancy: callbacks may start, kill and query tweens. A tween started while the engine
// advances first advances on the next frame; a tween killed inside a callback runs no further
// step. Every user callback runs behind the world's error barrier: an exception is logged and
// the tween engine goes on. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world_system.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_target.h"
#include "engine/tween/tween_types.h"

namespace engine {

class ObjectBase;
class Transform;

class Tweens final : public WorldSystem {
 public:
  Tweens();
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The current world's tween engine, added to it on first use. Throws EngineError when no
  // world is current.
  static Tweens& Get();

  void OnAnimate() override;
  // One advance: scaled tweens by `scaledDelta`, real-time ones by `unscaledDelta` seconds.
  // OnAnimate calls it with the frame's deltas; benchmarks and tools may call it directly.
  // Does nothing when called from inside a tween callback.
  void Advance(float scaledDelta, float unscaledDelta);

  // Starting. The free functions of tween_functions.h are the usual way in; these take the
  // kind explicitly. `end` holds the end value (x for one axis, xyz for vectors and Euler
  // angles, xyzw for quaternions). An absent target starts nothing (inactive handle).
  TweenHandle StartTransform(TweenKind kind, Transform& target, const glm::vec4& end, float duration, int axis = 0,
                             RotateMode mode = RotateMode::Shortest);
  // A value written through `setter` and read (once, when the tween starts) through `getter`;
  // the tween stops when `owner` is destroyed, so the callbacks may use what the owner owns.
  // For TweenValueType::Int, x carries the int's bits (std::bit_cast), in both directions.
  TweenHandle StartValue(TweenTarget owner, TweenValueType type, std::function<glm::vec4()> getter,
                         std::function<void(const glm::vec4&)> setter, const glm::vec4& end, float duration);
  // A float field written in place. Contract: `field` stays valid while `owner` lives
  // (normally it is a member of the owner).
  TweenHandle StartField(TweenTarget owner, float& field, float end, float duration);
  // Local position shake: an offset layered on top of whatever else places the object. Each
  // advance applies shakes after every other tween, around the position the object then has
  // (so a move tween and a shake compose in either start order); a shake that ends, whether
  // completed or killed, leaves the object where the rest put it, without its offset.
  // `vibrato` counts direction changes per second, `randomness` (degrees, 0..180) how far each
  // new direction may stray from the opposite of the previous one. The offsets are drawn from
  // engine::Random when the shake is started; at most kMaxShakePoints of them (a longer shake
  // changes direction less often rather than storing more).
  static constexpr int kMaxShakePoints = 1024;
  TweenHandle StartShake(Transform& target, float duration, const glm::vec3& strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut);
  // Runs `call` once after `seconds`. With an owner, nothing runs once the owner is destroyed.
  TweenHandle StartDelayedCall(TweenTarget owner, float seconds, std::function<void()> call, bool realTime);

  // Ends every tween of `target` (for a scene object: of the object and of its transform and
  // components); with complete, each first jumps to its final value and runs OnComplete.
  // Tweens started by the callbacks of those kills keep running. Returns how many ended.
  int KillTweens(TweenTarget target, bool complete = false);
  // Ends every tween and delayed call.
  int KillAll(bool complete = false);
  // Number of tweens of `target` (same matching as KillTweens) running or waiting out their
  // delay.
  int CountTweens(TweenTarget target) const;
  bool IsTweening(TweenTarget target) const { return CountTweens(target) > 0; }
  // Every tween running or waiting out its delay.
  std::size_t ActiveCount() const { return running_; }

  // Reserves room for `count` tweens so that starting them later allocates nothing.
  void Reserve(std::size_t count);

 private:
  friend class TweenHandle;

  enum class State : uint8_t { Running, Finishing, Dead, Vacant };
  enum Flag : uint8_t {
    kRealTime = 1 << 0,
    kYoyo = 1 << 1,
    kCaptured = 1 << 2,   // start and end values are known
    kPlaying = 1 << 3,    // past the delay
    kRelative = 1 << 4,
    kFrom = 1 << 5,
    kHasUpdate = 1 << 6,
    kFullEuler = 1 << 7,  // Euler rotation interpolated as numbers (RotateMode::Full)
  };

  // The fields the general step reads: one cache line per tween, contiguous. The one field
  // every advance writes, the time, sits in its own array so that a frame dirties only that.
  struct alignas(64) Hot {
    uint32_t id;
    float duration;
    float invDuration;        // 0 when duration is 0
    uint32_t targetSlot;      // 0: no target
    uint32_t targetGeneration;
    uint32_t loop;            // index of the current loop (wraps for endless loops)
    TweenKind kind;
    Ease ease;
    uint8_t axis;             // axis kinds: 0..2; Value kind: the TweenValueType
    uint8_t flags;
    State state;
    uint8_t snapping;         // shake: round positions to whole units
    uint16_t spare;
    // Start and end values (x for one axis, xyz for vectors and Euler angles, xyzw for
    // quaternions). Before the values are captured, `to` holds the end parameter. The Field
    // kind keeps the address of its float in from[2..3] (see FieldOf).
    float from[4];
    float to[4];
  };
  static_assert(sizeof(Hot) == 64, "one cache line per tween");

  // The rest, by id, in chunks that never move (callbacks run in place).
  struct Cold {
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::function<glm::vec4()> getter;
    std::vector<glm::vec3> shake;  // shake offsets; the last one is 0
    glm::vec4 param{0};            // end parameter as given
    int32_t loops = 1;             // plays in all; -1 endless
  };

  struct Slot {
    uint32_t generation;
    uint32_t dense;  // index in hot_
  };

  // Value setters sit apart from the rest of the cold data, densely, in chunks that never
  // move: a frame of value tweens reads one after another.
  using Setter = std::function<void(const glm::vec4&)>;

  // What the common step of a float tween in the fast lane reads, copied from its Hot record
  // when it enters the lane.
  struct LaneStep {
    float duration;
    float invDuration;
    float from;
    float to;
    union {
      float* field;    // Field kind
      Setter* setter;  // float Value kind (in its chunk, which never moves)
    };
  };
  // The target of an entry in the lane, for the checks after the registry released a slot.
  struct LaneTarget {
    uint32_t slot;
    uint32_t generation;
  };
  // Lane byte: 0 for the general step; otherwise 1 + the easing, with these bits.
  static constexpr uint8_t kLaneEaseMask = 0x1F;
  static constexpr uint8_t kLaneBackward = 0x20;  // a yoyo loop playing backwards
  static constexpr uint8_t kLaneRealTime = 0x40;
  static constexpr uint8_t kLaneSetter = 0x80;    // a float Value tween (else a Field one)
  static_assert(kEaseCount <= kLaneEaseMask, "1 + every easing fits the lane's easing bits");

  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

  // The system that owns a handle, or nullptr when it is gone.
  static Tweens* FromSerial(uint32_t serial);
  // Index in hot_ of a running tween, or kNoIndex.
  uint32_t Locate(uint32_t id, uint32_t generation) const;
  Cold& ColdOf(uint32_t id) { return chunks_[id >> kChunkBits][id & (kChunkSize - 1)]; }
  Setter& SetterOf(uint32_t id) { return setterChunks_[id >> kChunkBits][id & (kChunkSize - 1)]; }
  // Writes `value` through the tween's setter; false when the setter threw (then dropped).
  bool WriteValue(uint32_t index, const glm::vec4& value);
  const Cold& ColdOf(uint32_t id) const { return chunks_[id >> kChunkBits][id & (kChunkSize - 1)]; }

  TweenHandle Create(TweenKind kind, const TweenTarget& target, float duration, const glm::vec4& param);
  void Release(uint32_t id);
  // Puts a float field or value tween that is taking a plain step into the fast lane.
  void EnterLane(uint32_t index);
  void LeaveLane(uint32_t index) { lanes_[index] = 0; }
  // Takes out of the lane every entry below `n` whose target is gone, so that the lane may
  // again skip the target checks.
  void VerifyLanes(uint32_t n);
  // Steps entries from `r` on while they are in the lane and in mid-loop after the step;
  // returns the first entry not stepped (`n` at most).
  uint32_t RunLanes(uint32_t r, uint32_t n, float scaledDelta, float unscaledDelta);
  // One run: entries of one lane byte from `r` on; returns the first one not stepped.
  template <Ease E, bool Backward>
  uint32_t RunFields(uint8_t lane, uint32_t r, uint32_t n, float delta);
  template <Ease E, bool Backward>
  uint32_t RunSetters(uint8_t lane, uint32_t r, uint32_t n, float delta);
  uint32_t RunMixedFields(uint32_t r, uint32_t n, float scaledDelta, float unscaledDelta);
  template <Ease E, bool Backward>
  static float LaneValue(const LaneStep& f, float time);
  // Slides the entries that are still running down over the ended ones (from firstHole_ on),
  // releasing the ended ones; keeps the order.
  void Compact();
  void MarkHole(uint32_t index) { firstHole_ = std::min(firstHole_, index); }
  // The rare parts of an advance: first step past the delay, loop ends, update callbacks,
  // kinds that need more than a plain write. `time` is already advanced.
  void SlowStep(uint32_t index, ObjectBase* target);
  void Capture(uint32_t index, ObjectBase* target);
  // The live target (nullptr for none); false when the tween has a target and it is gone.
  bool ResolveTarget(uint32_t index, ObjectBase*& target) const;
  void CaptureFrom(uint32_t index);
  glm::vec4 ReadCurrent(uint32_t index, ObjectBase* target);
  void Apply(uint32_t index, ObjectBase* target, float eased);
  // Applies the value where the current (or, for finite loops, the last) loop ends.
  void ApplyEnd(uint32_t index, ObjectBase* target, bool lastLoop);
  // Ends a running tween: optionally applies its end value and runs OnUpdate, then
  // OnComplete (when asked) and OnKill. A tween whose target is gone ends silently.
  void Finish(uint32_t index, bool applyEnd, bool runComplete);
  // Ends a tween whose target is gone: no value, no callbacks.
  void Drop(uint32_t index);
  void RunUpdate(uint32_t id);
  bool Matches(const Hot& hot, const uint32_t* slots, std::size_t count) const;
  // Runs user code behind the error barrier; false when it threw (the error is logged).
  template <class F>
  bool RunCallback(F&& body);

  static float* FieldOf(const Hot& hot);
  static void SetField(Hot& hot, float* field);

  TweenHandle HandleOf(uint32_t id) const { return TweenHandle(serial_, id, slots_[id].generation); }

  std::vector<Hot> hot_;
  std::vector<float> times_;  // per entry of hot_: seconds into the current loop; negative
                              // while in the delay
  std::vector<uint8_t> lanes_;     // per entry of hot_: its lane byte
  std::vector<LaneStep> fast_;     // per entry of hot_: valid while its lane byte is not 0
  std::vector<LaneTarget> laneTargets_;  // likewise
  uint32_t firstHole_ = kNoIndex;  // lowest entry that has ended since the last compaction
  // The registry's release count when every entry in the lane last had its target checked;
  // while the count is the same, every target in the lane is alive.
  uint64_t verifiedReleases_ = ~uint64_t{0};
  std::vector<std::unique_ptr<Cold[]>> chunks_;
  std::vector<std::unique_ptr<Setter[]>> setterChunks_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeIds_;
  std::size_t running_ = 0;
  bool advancing_ = false;
  std::vector<uint32_t> deferredShakes_;  // ids of the shakes of the current advance
  int callbackDepth_ = 0;
  uint32_t serial_ = 0;

  static inline std::vector<Tweens*> live_;
  static inline uint32_t nextSerial_ = 1;
  static inline Tweens* cached_ = nullptr;
  static inline const void* cachedWorld_ = nullptr;
};

}  // namespace engine
