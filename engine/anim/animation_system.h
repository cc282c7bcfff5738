// Advances every enabled AnimationController and ParticleEffect of the world in frame step 5
// (OnAnimate), by Time::DeltaTime() (scaled) or, for those that ask, the unscaled delta.
// Components register themselves while they are active and enabled; the world gets this
// system on first use (GetOrAddSystem), so content never has to add it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/world_system.h"

namespace engine {

class AnimationController;
class ParticleEffect;

class AnimationSystem : public WorldSystem {
 public:
  // Before other step-5 systems of order 0 that were added later; tweens that move the same
  // objects should run after (higher order) so a tween can override an animated pose.
  int Order() const override { return 0; }
  void OnAnimate() override;

  void Add(AnimationController* controller);
  void Remove(AnimationController* controller);
  void Add(ParticleEffect* effect);
  void Remove(ParticleEffect* effect);

  std::size_t ControllerCount() const;
  std::size_t ParticleEffectCount() const;
  // The active and enabled particle effects, for the renderer (draw each one's Particles()).
  // Outside OnAnimate the list holds no nulls; it changes as effects are enabled or disabled.
  std::span<ParticleEffect* const> ParticleEffects() const { return effects_.items; }

 private:
  template <class T>
  struct List {
    std::vector<T*> items;  // null where removed while iterating
    bool iterating = false;
    bool holes = false;
    void Add(T* item);
    void Remove(T* item);
    void Compact();
    std::size_t Count() const;
  };

  List<AnimationController> controllers_;
  List<ParticleEffect> effects_;
};

}  // namespace engine
