// An engine part that takes its turn in the world's frame (tweens, physics, animation, the
// renderer...). Systems run in ascending Order(), then in the order they were added.
#pragma once

namespace engine {

class WarmUp;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual int Order() const { return 0; }
  // Step 1: gather platform input and deliver pointer events.
  virtual void OnInput() {}
  // Step 2, each physics step, after every component's physics tick: move bodies, triggers.
  virtual void OnPhysicsStep() {}
  // Step 5: animation controllers, tweens, particles advance.
  virtual void OnAnimate() {}
  // Step 6, after the late ticks: draw.
  virtual void OnRender() {}
  // Before the objects of the current scene are destroyed for a scene load.
  virtual void OnSceneUnload() {}
  // Once per loaded scene, after its first frame (see WarmUp): give `warmUp` the work this
  // system would otherwise do at a first use.
  virtual void OnWarmUp(WarmUp& warmUp) {}
};

}  // namespace engine
