/*
 * Keeps an object's component list and its effective activity in step. A component enters through
 * Attach, which registers it with the world and then creates it at once, queues it during a load,
 * or leaves it uncreated while the object is inactive. Later activity changes go through
 * HierarchyChanged to RefreshActivity, which creates, enables or disables the components and then
 * descends into the children.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw EngineError("layer " + std::to_string(layer) + " outside 0..31");
  layer_ = layer;
  if (transform_.observer_) transform_.observer_->LayerChanged(transform_.observerToken_);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  HierarchyChanged();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  AddToList(std::move(component));
  world_->Register(c);
  // On an inactive object the component waits: RefreshActivity creates it when the object first
  // becomes active.
  if (isTemplate_ || !activeInHierarchy_ || destroyPending_) return;
  if (world_->loading_) {
    world_->pendingCreate_.emplace_back(c);
  } else {
    world_->CreateComponent(c);
  }
}

void GameObject::AddToList(std::unique_ptr<Component> component) {
  if (component->triggerHooks_) ++triggerHookCount_, ++triggerHookStamp_;
  components_.push_back(std::move(component));
}

void GameObject::RemoveFromList(const Component* c) {
  const auto at = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == c; });
  if (at == components_.end()) return;
  // Read the flag before the erase, which destroys the component.
  if ((*at)->triggerHooks_) --triggerHookCount_, ++triggerHookStamp_;
  components_.erase(at);
}

void GameObject::HierarchyChanged() {
  const Transform* parent = transform_.Parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  RefreshActivity(parent ? parent->Owner().activeInHierarchy_ : true);
}

void GameObject::RefreshActivity(bool parentActive) {
  const bool active = activeSelf_ && parentActive && !isTemplate_;
  // Children depend on this value alone from above, so an unchanged result ends the walk:
  // SetActive(true) under an inactive parent gives false again and runs no hooks.
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  // Hooks may add components or children: walk by index and over a copy of the children.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending_) continue;
    if (active) {
      if (!c->created_) {
        if (world_->loading_) world_->pendingCreate_.emplace_back(c);
        else world_->CreateComponent(c);
      } else {
        world_->EnableComponent(c);
      }
    } else {
      world_->DisableComponent(c);
      c->StopAllRoutines();
    }
    if (activeInHierarchy_ != active) return;  // a hook flipped us back; that call finished the job
  }
  const std::vector<Transform*> children = transform_.Children();
  for (Transform* child : children) child->Owner().RefreshActivity(activeInHierarchy_);
}

}  // namespace engine
