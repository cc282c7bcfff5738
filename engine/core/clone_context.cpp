/*
 * Map pairs originals with their copies, and Remap looks up each registered handle's target in
 * those pairs. Contexts nest per thread.
 */
#include "engine/core/clone_context.h"

#include "engine/core/handle.h"

namespace engine {

CloneContext::CloneContext() : previous_(active_) { active_ = this; }

CloneContext::~CloneContext() {
  if (active_ == this) active_ = previous_;
}

void CloneContext::Remap() {
  // Done before the loop, so handles copied from now on no longer register here.
  if (active_ == this) active_ = previous_;
  for (HandleBase* handle : handles_) {
    ObjectBase* target = handle->GetBase();
    if (!target) continue;
    auto it = map_.find(target);
    if (it == map_.end()) continue;
    handle->slot_ = it->second->HandleSlot();
    handle->generation_ = it->second->HandleGeneration();
  }
  handles_.clear();
}

}  // namespace engine
