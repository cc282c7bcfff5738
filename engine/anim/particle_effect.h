// A particle effect on an object: emits particles in bursts and at a continuous rate while
// playing, moves them (start velocity in a cone or sphere, gravity), changes their size and
// colour over their life and removes them when their lifetime ends. Simulated in frame
// step 5 by the AnimationSystem; drawn by the renderer as camera-facing quads from
// Particles().
//
// Contracts:
// - The settings are plain fields for content to set; changes apply to particles emitted
//   afterwards (maxParticles: at the next update, dropping the newest over the cap).
// - Particles live in a pool of maxParticles allocated once; emission over the cap is
//   dropped. No allocation happens per frame in steady state.
// - Enabling the object with playOnEnable plays the effect; disabling it stops and clears.
// - Emission is exact for any frame step: a particle due inside a step is born at its due
//   time and moved on for the rest of the step, so a rate R with lifetime L keeps R × L
//   particles alive whatever the frame rate, and bursts fire once per cycle.
// - Every random draw uses engine::Random (seed it for reproducible effects).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/lifetime_curve.h"
#include "engine/core/component.h"

namespace engine {

// One particle. The renderer reads the first four fields; the rest is simulation state.
struct Particle {
  glm::vec3 position{0};  // world position, as of the last update
  float size = 0;         // world units: edge length of the camera-facing quad
  glm::vec4 color{1};     // RGBA 0..1, straight (not premultiplied) alpha
  float rotation = 0;     // degrees, about the direction the camera looks

  glm::vec3 simPosition{0};  // in the simulation space (the object's local space or world)
  glm::vec3 velocity{0};     // in the simulation space, units per second
  float age = 0;             // seconds since birth
  float lifetime = 1;        // seconds
  float startSize = 0;
  float startRotation = 0;
  float rotationSpeed = 0;   // degrees per second
  glm::vec4 startColor{1};
};

// A random value drawn uniformly from [min, max].
struct FloatRange {
  float min = 0;
  float max = 0;
  float Sample() const;
};

// A start colour drawn between two colours (one random blend factor for all channels).
struct ColorRange {
  glm::vec4 a{1};
  glm::vec4 b{1};
  glm::vec4 Sample() const;
};

struct ParticleBurst {
  float time = 0;  // seconds into each emission cycle
  int count = 10;
};

enum class ParticleShape {
  Point,   // from the object's origin, along `axis`
  Sphere,  // from inside a ball of `radius`, outwards in every direction
  Cone,    // from a disc of `radius` across `axis`, within `coneAngle` of it
};

enum class SimulationSpace {
  Local,  // particles follow the object as it moves
  World,  // particles stay where they were born
};

class ParticleEffect : public Component {
 public:
  // Emission.
  int maxParticles = 1000;
  float duration = 1;          // seconds of one emission cycle (at least kMinDuration)
  bool looping = true;         // repeat the cycle (bursts again each cycle)
  bool playOnEnable = true;
  float emissionRate = 10;     // particles per second while playing
  std::vector<ParticleBurst> bursts;
  // Start values of each particle.
  FloatRange lifetime{1, 1};
  FloatRange speed{1, 1};         // along the emission direction, units per second
  FloatRange size{0.1f, 0.1f};
  FloatRange rotation{0, 0};      // degrees
  FloatRange rotationSpeed{0, 0}; // degrees per second
  ColorRange color;
  // Shape: `axis` is in the object's local space.
  ParticleShape shape = ParticleShape::Cone;
  glm::vec3 axis{0, 1, 0};
  float coneAngle = 25;  // degrees off the axis
  float radius = 0;
  // Motion.
  glm::vec3 gravity{0};  // world acceleration, units per second squared
  SimulationSpace space = SimulationSpace::World;
  // Over life (normalized age 0..1): multipliers of the start size and colour.
  LifetimeCurve<float> sizeOverLife;
  LifetimeCurve<glm::vec4> colorOverLife;
  bool useUnscaledTime = false;

  static constexpr float kMinDuration = 0.01f;

  // Starts emitting from the beginning of a cycle; while already playing it carries on.
  void Play();
  // Ends emission; the particles alive live out their lifetime unless `clear`.
  void Stop(bool clear = false);
  // Removes every particle at once (emission goes on if playing).
  void Clear();
  // Emits `count` particles now (also while stopped), up to the cap.
  void Emit(int count);

  // Emitting: played, not stopped, and (when not looping) within its cycle.
  bool IsPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || count_ > 0; }
  std::size_t ParticleCount() const { return count_; }
  // The live particles, in no particular order (a death moves the last one into its place).
  std::span<const Particle> Particles() const { return {pool_.data(), count_}; }

  // Advances by `seconds`: ages and moves particles, removes the expired, emits what is due.
  // The AnimationSystem calls this each frame; tests and tools may call it directly.
  void Simulate(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsurePool();
  // Emission over [cycleTime_, cycleTime_ + seconds) of the cycle; `frameEnd` is how much
  // of the frame step lies after that span, for the newborns' ages.
  void EmitOver(double seconds, double frameEnd);
  void Spawn(float age);
  void Finish(Particle& p) const;
  void RefreshWorld();

  std::vector<Particle> pool_;
  std::size_t count_ = 0;
  bool playing_ = false;
  double cycleTime_ = 0;
  bool cycleStartPending_ = true;  // bursts at exactly the cycle start are still due
  double rateCarry_ = 0;           // fraction of a particle owed by the rate
  // Emitter pose used for this update's births.
  glm::mat4 localToWorld_{1};
  glm::vec3 gravityInSpace_{0};
};

}  // namespace engine
