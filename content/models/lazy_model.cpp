#include "content/models/lazy_model.h"

namespace content {

void LazyModel::Build() {
  if (!build_) return;
  const Builder build = std::move(build_);
  build_ = nullptr;
  build(Owner());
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
