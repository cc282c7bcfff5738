/*
 * Advances the registered controllers and then the particle effects once per frame, each with the
 * scaled or unscaled time step it asks for. Components may come and go during a pass: removal then
 * only nulls the slot, additions go to the end, and Compact closes the gaps once the loop is over.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
void AnimationSystem::List<T>::Add(T* item) {
  // Adding a registered item again does nothing, so it cannot be advanced twice in a frame.
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

template <class T>
void AnimationSystem::List<T>::Remove(T* item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  // Erasing now would shift later items down one place, making the running loop skip one and read
  // past the shortened end.
  if (iterating) {
    *it = nullptr;
    holes = true;
  } else {
    items.erase(it);
  }
}

template <class T>
void AnimationSystem::List<T>::Compact() {
  if (!holes) return;
  std::erase(items, nullptr);
  holes = false;
}

template <class T>
std::size_t AnimationSystem::List<T>::Count() const {
  // Skips nulls so the count is also right in the middle of a pass.
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](T* t) { return t != nullptr; }));
}

void AnimationSystem::Add(AnimationController* controller) { controllers_.Add(controller); }
void AnimationSystem::Remove(AnimationController* controller) { controllers_.Remove(controller); }
void AnimationSystem::Add(ParticleEffect* effect) { effects_.Add(effect); }
void AnimationSystem::Remove(ParticleEffect* effect) { effects_.Remove(effect); }
std::size_t AnimationSystem::ControllerCount() const { return controllers_.Count(); }
std::size_t AnimationSystem::ParticleEffectCount() const { return effects_.Count(); }

void AnimationSystem::OnAnimate() {
  const float scaled = Time::DeltaTime();
  const float unscaled = Time::UnscaledDeltaTime();
  // Components enabled during this pass join it at the next frame (the size is taken once);
  // those disabled during it are skipped from then on.
  controllers_.iterating = true;
  // Indexing rather than iterators, because an addition during the pass may reallocate the vector.
  for (std::size_t i = 0, n = controllers_.items.size(); i < n; ++i) {
    AnimationController* c = controllers_.items[i];
    if (!c) continue;
    World::Guard(c, "Animate", [&] { c->Advance(c->UsesUnscaledTime() ? unscaled : scaled); });
  }
  controllers_.iterating = false;
  controllers_.Compact();

  effects_.iterating = true;
  // The size is taken after the controllers ran, so an effect enabled by one of them is simulated
  // in this same frame.
  for (std::size_t i = 0, n = effects_.items.size(); i < n; ++i) {
    ParticleEffect* e = effects_.items[i];
    if (!e) continue;
    World::Guard(e, "Simulate", [&] { e->Simulate(e->useUnscaledTime ? unscaled : scaled); });
  }
  effects_.iterating = false;
  effects_.Compact();
}

}  // namespace engine
