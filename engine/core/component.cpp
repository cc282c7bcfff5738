/*
 * Passes a component's requests on to its owner's world: changes of the enabled flag to the world
 * itself, routine calls to its scheduler, with this component as the routines' owner. The checks
 * here decide whether the world hears of a request.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }

// Component has virtual functions, so typeid of *this names the concrete class.
std::string Component::TypeName() const { return ReadableTypeName(typeid(*this).name()); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation, or once destruction is pending, only the flag changes.
  if (!created_ || destroyPending_) return;
  if (enabled) owner_->world_->EnableComponent(this);
  else owner_->world_->DisableComponent(this);
}

RoutineId Component::StartRoutine(std::string name, Routine routine) {
  if (!owner_ || !owner_->ActiveInHierarchy() || owner_->IsDestroyPending() || destroyPending_) {
    Log::Error("routine \"" + name + "\" not started: object \"" + (owner_ ? owner_->Name() : std::string("?")) +
               "\" is inactive");
    return 0;
  }
  return owner_->world_->Routines().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(const std::string& name) {
  if (owner_) owner_->world_->Routines().StopByName(*this, name);
}

void Component::StopRoutine(RoutineId id) {
  if (owner_) owner_->world_->Routines().StopById(*this, id);
}

void Component::StopAllRoutines() {
  // With no routines of its own, the component skips the scheduler.
  if (owner_ && !routines_.empty()) owner_->world_->Routines().StopAll(*this);
}

bool Component::IsRoutineRunning(const std::string& name) const {
  return owner_ && owner_->world_->Routines().IsRunning(*this, name);
}

}  // namespace engine
