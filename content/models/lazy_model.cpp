/*
 * Runs a stored builder once; an empty build_ is what marks the model as made.
 */
#include "content/models/lazy_model.h"

#include "engine/core/warm_up.h"

namespace content {

void LazyModel::Build() {
  if (!build_) return;
  const Builder build = std::move(build_);
  // Cleared before the call: a moved-from std::function is unspecified, and a nested or later
  // Build() must find it empty.
  build_ = nullptr;
  build(Owner());
}

void LazyModel::OnWarmUp(engine::WarmUp& warmUp) {
  if (Built()) return;
  warmUp.Add(*this, this, [](void* context, engine::Component& model) {
    static_cast<LazyModel&>(model).Build();
    static_cast<engine::WarmUp*>(context)->GatherAgain();
  }, &warmUp);
}

void LazyModel::Then(Builder more) {
  if (!more) return;
  if (!build_) {
    more(Owner());
    return;
  }
  build_ = [first = std::move(build_), then = std::move(more)](engine::GameObject& model) {
    first(model);
    then(model);
  };
}

}  // namespace content
