// Owns every running routine of a world and resumes them at their points of the frame:
// physics-step waiters after each physics step, frame and timed waiters once a frame.
// A routine ends when its body returns, when it is stopped (by name, by id, or all of a
// component's), and when its component's object is deactivated or destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;
using RoutineId = uint64_t;

struct RoutineEntry {
  Routine::HandleType root;
  coro::coroutine_handle<> current;  // innermost awaited routine: what to resume
  Component* owner = nullptr;
  std::string name;
  RoutineId id = 0;
  WaitKind waiting = WaitKind::Frame;
  double wakeAt = 0;
  int64_t parkedFrame = 0;
  bool running = false;
  bool dead = false;
  bool handOff = false;  // `current` changed by an await: resume it before returning
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine's first steps now; returns its id (0 when it ended in those steps).
  RoutineId Start(Component& owner, std::string name, Routine routine);
  void StopByName(Component& owner, const std::string& name);
  void StopById(Component& owner, RoutineId id);
  void StopAll(Component& owner);
  bool IsRunning(const Component& owner, const std::string& name) const;

  void ResumePhysicsWaiters();
  void ResumeFrameAndTimedWaiters();

  // Called by Wait::Awaiter from inside a running routine.
  void Park(RoutineEntry* entry, WaitKind kind, double seconds);
  std::size_t Count() const { return live_; }

  static RoutineScheduler* Current() { return current_; }

 private:
  friend class World;
  void Resume(RoutineEntry* entry);
  bool IsRunningId(const Component& owner, RoutineId id) const;
  void Kill(RoutineEntry* entry);
  void Finish(RoutineEntry* entry);
  void ResumeQueue(std::vector<RoutineEntry*>& queue, std::vector<RoutineEntry*>& batch);

  static inline RoutineScheduler* current_ = nullptr;
  std::vector<RoutineEntry*> physicsQueue_, frameQueue_, timedQueue_;
  std::vector<RoutineEntry*> batch_;
  RoutineId nextId_ = 0;
  std::size_t live_ = 0;
};

}  // namespace engine
