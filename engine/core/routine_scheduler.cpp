/*
 * Drives coroutines in steps: one heap entry stands for a started routine and everything it
 * awaits, however deep. Start and the two queue scans go through Resume, which runs the entry
 * until it parks through a Wait, ends, or turns out to be stopped. Stopping a parked routine
 * destroys its frame at once but leaves the entry, marked dead, in its queue; the scan that next
 * reaches it, or the destructor, deletes it.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine_error.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

void Routine::FinalAwaiter::await_suspend(HandleType finished) noexcept {
  promise_type& promise = finished.promise();
  // A root has no continuation and stays suspended at its end, which keeps its frame alive for
  // Resume to test done() and read the error.
  if (!promise.continuation) return;
  if (RoutineEntry* entry = promise.entry) {
    // The scheduler's loop resumes the awaiting routine next.
    entry->current = promise.continuation;
    entry->handOff = true;
  } else {
    // Outside the scheduler (a routine resumed by hand): an ordinary nested resume.
    promise.continuation.resume();
  }
}

bool Routine::Awaiter::await_suspend(HandleType parent) noexcept {
  promise_type& promise = child.promise();
  // The whole await chain shares one entry, so a Wait deep inside a child parks the entry that
  // Start made for the root.
  promise.entry = parent.promise().entry;
  promise.continuation = parent;
  if (RoutineEntry* entry = promise.entry) {
    // The parent suspends; the scheduler's loop resumes the child next.
    entry->current = child;
    entry->handOff = true;
    return true;
  }
  child.resume();
  return !child.done();  // a child that ended at once lets the parent go on
}

void Routine::Awaiter::await_resume() const {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void Wait::Awaiter::await_suspend(Routine::HandleType routine) const {
  RoutineEntry* entry = routine.promise().entry;
  RoutineScheduler* scheduler = RoutineScheduler::Current();
  if (!entry || !scheduler) return;  // never started: it simply stays suspended until destroyed
  scheduler->Park(entry, kind, seconds);
}

RoutineScheduler::~RoutineScheduler() {
  auto release = [](std::vector<RoutineEntry*>& queue) {
    for (RoutineEntry* e : queue) {
      if (!e->dead && e->root) e->root.destroy();
      delete e;
    }
    queue.clear();
  };
  release(physicsQueue_);
  release(frameQueue_);
  release(timedQueue_);
}

RoutineId RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
  Routine::HandleType root = routine.Release();
  if (!root) return 0;
  auto* entry = new RoutineEntry;
  entry->root = root;
  entry->current = root;
  entry->owner = &owner;
  entry->name = std::move(name);
  entry->id = ++nextId_;
  root.promise().entry = entry;
  owner.routines_.push_back(entry);
  ++live_;
  // Resume may delete the entry, so the id is copied first and then looked up in the owner's list.
  const RoutineId id = entry->id;
  Resume(entry);
  return IsRunningId(owner, id) ? id : 0;
}

bool RoutineScheduler::IsRunningId(const Component& owner, RoutineId id) const {
  for (const RoutineEntry* e : owner.routines_)
    if (e->id == id) return true;
  return false;
}

void RoutineScheduler::Resume(RoutineEntry* entry) {
  entry->running = true;
  // Saved and restored because a routine may start another one, which nests a second Resume inside
  // this one.
  RoutineScheduler* previous = current_;
  current_ = this;
  // The trampoline: a routine that starts awaiting another one, or ends while another awaits
  // it, hands over by setting `current` and returning here.
  do {
    // Cleared each round so that only a new hand-over repeats the loop. When a parent awaits a
    // child, the next round resumes the child, and the round after the child's end resumes the
    // parent, all at one stack depth.
    entry->handOff = false;
    entry->current.resume();
  } while (entry->handOff && !entry->dead);
  current_ = previous;
  entry->running = false;
  if (entry->dead) {
    // Stopped while it ran: nothing parked it (Park refuses dead entries).
    if (entry->root) entry->root.destroy();
    delete entry;
    return;
  }
  if (entry->root.done()) {
    // Reported before Finish, which clears the owner and destroys the frame.
    if (std::exception_ptr error = entry->root.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        World::ReportError(entry->owner, "routine \"" + entry->name + "\"", e.what());
      } catch (...) {
        World::ReportError(entry->owner, "routine \"" + entry->name + "\"", "unknown exception");
      }
    }
    Finish(entry);
    delete entry;
  }
}

// Needs a suspended frame, because it destroys it; Kill defers that step for a running routine.
// Deleting the entry is left to Resume or a queue scan.
void RoutineScheduler::Finish(RoutineEntry* entry) {
  if (entry->owner) {
    auto& list = entry->owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    entry->owner = nullptr;
  }
  if (entry->root) entry->root.destroy();
  entry->root = {};
  entry->dead = true;
  --live_;
}

void RoutineScheduler::Kill(RoutineEntry* entry) {
  if (entry->dead) return;
  if (entry->running) {
    // Its frame is on the stack: Resume() destroys it when it suspends or returns.
    if (entry->owner) {
      auto& list = entry->owner->routines_;
      list.erase(std::remove(list.begin(), list.end(), entry), list.end());
      entry->owner = nullptr;
    }
    entry->dead = true;
    --live_;
    return;
  }
  Finish(entry);  // the entry stays in its queue and is freed when the queue is next scanned
}

void RoutineScheduler::Park(RoutineEntry* entry, WaitKind kind, double seconds) {
  // A routine that stopped itself and then waits must stay out of the queues, because Resume is
  // about to delete its entry.
  if (entry->dead) return;
  entry->waiting = kind;
  entry->parkedFrame = Time::FrameCount();
  switch (kind) {
    case WaitKind::PhysicsStep:
      physicsQueue_.push_back(entry);
      break;
    case WaitKind::Frame:
      frameQueue_.push_back(entry);
      break;
    case WaitKind::Seconds:
      // With 12.0 seconds elapsed and a wait of 1.5, wakeAt is 13.5, and the first scan at or past
      // that resumes the routine.
      entry->wakeAt = Time::FrameElapsed() + seconds;
      timedQueue_.push_back(entry);
      break;
    case WaitKind::RealSeconds:
      entry->wakeAt = Time::UnscaledElapsed() + seconds;
      timedQueue_.push_back(entry);
      break;
  }
}

void RoutineScheduler::StopByName(Component& owner, const std::string& name) {
  // Iterates over a copy because Kill erases from the owner's own list.
  const std::vector<RoutineEntry*> list = owner.routines_;
  for (RoutineEntry* e : list)
    if (e->name == name) Kill(e);
}

void RoutineScheduler::StopById(Component& owner, RoutineId id) {
  const std::vector<RoutineEntry*> list = owner.routines_;
  for (RoutineEntry* e : list)
    if (e->id == id) Kill(e);
}

void RoutineScheduler::StopAll(Component& owner) {
  const std::vector<RoutineEntry*> list = owner.routines_;
  for (RoutineEntry* e : list) Kill(e);
}

bool RoutineScheduler::IsRunning(const Component& owner, const std::string& name) const {
  for (const RoutineEntry* e : owner.routines_)
    if (e->name == name) return true;
  return false;
}

void RoutineScheduler::ResumePhysicsWaiters() {
  batch_.clear();
  // Empties the queue before anything runs, so a routine that waits for another step lands in the
  // next batch. An entry stopped meanwhile is only marked dead and stays valid until its turn.
  batch_.swap(physicsQueue_);
  for (RoutineEntry* e : batch_) {
    if (e->dead) {
      delete e;
      continue;
    }
    Resume(e);
  }
  batch_.clear();
}

void RoutineScheduler::ResumeFrameAndTimedWaiters() {
  const int64_t frame = Time::FrameCount();
  const double scaledNow = Time::FrameElapsed();
  const double unscaledNow = Time::UnscaledElapsed();
  for (std::vector<RoutineEntry*>* queue : {&frameQueue_, &timedQueue_}) {
    batch_.clear();
    batch_.swap(*queue);
    for (std::size_t i = 0; i < batch_.size(); ++i) {
      RoutineEntry* e = batch_[i];
      if (e->dead) {
        delete e;
        continue;
      }
      // A routine parked in frame 10 is due in frame 11 at the earliest, even after a wait of 0
      // seconds. This also holds back a frame waiter that, once resumed here, parks in the timed
      // queue scanned next.
      bool due = e->parkedFrame < frame;
      if (due && e->waiting == WaitKind::Seconds) due = scaledNow >= e->wakeAt;
      if (due && e->waiting == WaitKind::RealSeconds) due = unscaledNow >= e->wakeAt;
      if (!due) {
        queue->push_back(e);
        continue;
      }
      Resume(e);
    }
    batch_.clear();
  }
}

}  // namespace engine
