// Base of every scene component. The world calls its hooks, each behind the error barrier:
//   OnCreate      once, when added to an active object (inside the add), or when its object is
//                 first activated; in a scene being loaded, after every object of it exists
//   OnEnable      whenever it becomes effectively active (enabled and object active in the
//                 hierarchy); OnDisable when it stops being so
//   OnFirstFrame  once, in the frame after its creation, before its first OnTick
//   OnPhysicsTick every physics step (0.02 s)      OnTick / OnLateTick every frame
//   OnDestroy     once, at the end of the frame it is destroyed in (only if it was created)
// Components are owned by their object; refer to them from elsewhere with Handle<T>.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
class WarmUp;

class Component : public ObjectBase {
 public:
  Component() = default;
  // A copy (template copying) takes the field values, not the lifecycle state or owner.
  Component(const Component& other)
      : ObjectBase(other),
        enabled_(other.enabled_),
        triggerHooks_(other.triggerHooks_),
        frameHooks_(other.frameHooks_),
        typeTag_(other.typeTag_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy, and created.
  bool IsActiveAndEnabled() const { return effectiveActive_; }
  bool IsCreated() const { return created_; }
  bool IsDestroyPending() const { return destroyPending_; }

  // Class name without namespaces, for log lines.
  std::string TypeName() const;

  // Routines. A routine started by name can be stopped by that name; several may share it.
  RoutineId StartRoutine(std::string name, Routine routine);
  RoutineId StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }
  void StopRoutine(const std::string& name);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFirstFrame() {}
  virtual void OnTick() {}
  virtual void OnPhysicsTick() {}
  virtual void OnLateTick() {}
  virtual void OnDestroy() {}
  // Trigger reactions, delivered by the physics step to components on both objects.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  // Once per loaded scene, after its first frame, whether active or not (see WarmUp): give
  // `warmUp` what this component would otherwise make at its first use.
  virtual void OnWarmUp(WarmUp& warmUp) {}

 protected:
  void MarkAsTransform() { isTransform_ = true; }

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool effectiveActive_ = false;
  bool destroyPending_ = false;
  bool isTransform_ = false;
  // May override OnTriggerEnter / OnTriggerExit. Set from the concrete type by
  // GameObject::AddComponent; true unless known otherwise, so a component is never skipped on
  // a guess.
  bool triggerHooks_ = true;
  // Which of OnTick / OnPhysicsTick / OnLateTick (kTickHook, kPhysicsTickHook, kLateTickHook)
  // the concrete type may override, set the same way; the world's per-frame passes visit only
  // components with one, so a component that does nothing each frame costs nothing then.
  uint8_t frameHooks_ = kTickHook | kPhysicsTickHook | kLateTickHook;
  static constexpr uint8_t kTickHook = 1, kPhysicsTickHook = 2, kLateTickHook = 4;
  // The concrete type's own address (detail::TypeTag<T>(), set by GameObject::AddComponent):
  // lookups of a final type compare it instead of casting.
  const void* typeTag_ = nullptr;
  std::size_t worldIndex_ = 0;  // in the world's per-frame list, when frameHooks_ is not 0
  // Copies a component of the concrete type that was added (null when it is not copyable).
  Component* (*cloner_)(const Component&) = nullptr;
  std::vector<RoutineEntry*> routines_;
};

}  // namespace engine
