/*
 * Keeps the live particles packed in the first count_ slots of a fixed-size pool. Simulate ages
 * and moves the survivors, then walks the frame step through the emission cycle with EmitOver,
 * which gives Spawn the age each newborn has reached by the end of the step. Finish then derives
 * what the renderer reads from the simulation state. Emit uses the same Spawn and Finish outside
 * the cycle. Both refresh the pool and the pose first, because Spawn reads pool_, localToWorld_
 * and gravityInSpace_ as they stand.
 */
#include "engine/anim/particle_effect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation_system.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Two unit vectors that with `axis` make a right-handed orthonormal basis.
void Basis(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
  // The cross product of near-parallel vectors is close to zero and cannot be normalized, so an
  // axis close to Y takes X as helper. `axis` must have unit length, or v will not.
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}

}  // namespace

// A fixed value uses no random draw, so it does not shift the sequence of a seeded effect.
float FloatRange::Sample() const { return min == max ? min : Random::Range(min, max); }

glm::vec4 ColorRange::Sample() const {
  if (a == b) return a;
  const float t = Random::Value();
  return a + (b - a) * t;
}

void ParticleEffect::OnEnable() {
  GetWorld().GetOrAddSystem<AnimationSystem>().Add(this);
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  if (AnimationSystem* system = GetWorld().GetSystem<AnimationSystem>()) system->Remove(this);
  playing_ = false;
  Clear();
}

void ParticleEffect::Play() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  cycleStartPending_ = true;
  rateCarry_ = 0;
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleEffect::Clear() { count_ = 0; }

void ParticleEffect::EnsurePool() {
  const std::size_t capacity = static_cast<std::size_t>(std::max(0, maxParticles));
  if (pool_.size() == capacity) return;
  // The live range must fit the new size before the resize cuts off the slots beyond it.
  count_ = std::min(count_, capacity);
  pool_.resize(capacity);
}

void ParticleEffect::RefreshWorld() {
  localToWorld_ = GetTransform().LocalToWorld();
  if (space == SimulationSpace::World) {
    gravityInSpace_ = gravity;
  } else {
    // Gravity is given along world axes, so it is turned into the object's axes here; Finish turns
    // the resulting motion back through localToWorld_.
    gravityInSpace_ = glm::inverse(GetTransform().Rotation()) * gravity;
  }
}

void ParticleEffect::Emit(int count) {
  EnsurePool();
  RefreshWorld();
  const std::size_t before = count_;
  for (int i = 0; i < count; ++i) Spawn(0);
  // Spawn appends, so the newborns are exactly the slots from `before` on. `before` is read after
  // EnsurePool, which can lower count_.
  for (std::size_t i = before; i < count_; ++i) Finish(pool_[i]);
}

void ParticleEffect::Simulate(float seconds) {
  // Stopped with no particles: a frame changes nothing. The pool and the pose are taken again
  // by the frame that emits (here, or in Emit).
  if (!playing_ && count_ == 0) return;
  EnsurePool();
  RefreshWorld();
  const float dt = std::max(0.0f, seconds);
  const glm::vec3 g = gravityInSpace_;

  for (std::size_t i = 0; i < count_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged and moved
      // in this pass.
      p = pool_[--count_];
      continue;
    }
    // Exact for constant acceleration, so large steps do not bend the paths.
    p.simPosition += p.velocity * dt + g * (0.5f * dt * dt);
    // Changed after the position, which needs the velocity from the start of the step.
    p.velocity += g * dt;
    ++i;
  }

  const double cycle = std::max(duration, kMinDuration);
  double left = dt;
  while (playing_) {
    // A step that crosses the cycle's end is split. With a cycle of 1, cycleTime_ 0.9 and a step
    // of 0.25, the passes cover 0.1 (0.15 left after it) and then 0.15 (0 left). The inner max
    // covers a duration shortened below cycleTime_ during play.
    const double span = std::min(left, std::max(0.0, cycle - cycleTime_));
    left -= span;
    EmitOver(span, left);
    cycleTime_ += span;
    cycleStartPending_ = false;
    if (cycleTime_ < cycle) break;
    if (!looping) {
      playing_ = false;
      break;
    }
    cycleTime_ = 0;
    cycleStartPending_ = true;
    // When the step ends exactly on the cycle's end, cycleStartPending_ stays set and bursts at
    // time 0 fire in the next update.
    if (left <= 0) break;
  }

  for (std::size_t i = 0; i < count_; ++i) Finish(pool_[i]);
}

void ParticleEffect::EmitOver(double seconds, double frameEnd) {
  const double from = cycleTime_;
  const double to = cycleTime_ + seconds;
  for (const ParticleBurst& burst : bursts) {
    const double t = burst.time;
    // The span excludes its start and includes its end, so a burst on the border of two spans
    // fires in the earlier one only. At a cycle's start there is no earlier span, hence the
    // pending flag.
    if ((cycleStartPending_ ? t >= from : t > from) && t <= to)
      for (int i = 0; i < burst.count; ++i) Spawn(static_cast<float>(to - t + frameEnd));
  }
  if (emissionRate > 0 && seconds > 0) {
    const double carry0 = rateCarry_;
    rateCarry_ += emissionRate * seconds;
    const double due = std::floor(rateCarry_);
    for (int m = 1; m <= static_cast<int>(due); ++m) {
      // With rate 10, a carry of 0.5 and 0.25 seconds, rateCarry_ reaches 3, and the three births
      // fall at 0.05, 0.15 and 0.25. The carry stays below 1, so bornAt is positive for m = 1.
      const double bornAt = (m - carry0) / emissionRate;  // seconds after `from`
      Spawn(static_cast<float>(std::max(0.0, seconds - bornAt) + frameEnd));
    }
    rateCarry_ -= due;
  }
}

void ParticleEffect::Spawn(float age) {
  const float life = lifetime.Sample();
  // A particle whose whole life fits inside the step is never stored. The lifetime has been
  // sampled by then, even for a dropped particle.
  if (age >= life || count_ >= pool_.size()) return;

  glm::vec3 direction(0, 1, 0);
  glm::vec3 offset(0);
  const float axisLength = glm::length(axis);
  const glm::vec3 along = axisLength > 1e-6f ? axis / axisLength : glm::vec3(0, 1, 0);
  switch (shape) {
    case ParticleShape::Point:
      direction = along;
      break;
    case ParticleShape::Sphere:
      direction = Random::OnUnitSphere();
      // The cube root spreads births evenly through the ball's volume; without it they would crowd
      // at the centre.
      offset = direction * (radius * std::cbrt(Random::Value()));
      break;
    case ParticleShape::Cone: {
      glm::vec3 u, v;
      Basis(along, u, v);
      // Uniform over the spherical cap within coneAngle of the axis.
      const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kPi / 180.0f);
      // Drawing the cosine, not the angle, gives the even spread: for 60 degrees cosMax is 0.5,
      // and a draw of 0.5 gives 0.75, about 41 degrees.
      const float cosTheta = 1 - Random::Value() * (1 - cosMax);
      const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
      const float phi = Random::Value() * 2 * kPi;
      direction = along * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
      if (radius > 0) {
        const float r = radius * std::sqrt(Random::Value());
        const float a = Random::Value() * 2 * kPi;
        offset = (u * std::cos(a) + v * std::sin(a)) * r;
      }
      break;
    }
  }
  if (space == SimulationSpace::World) {
    offset = glm::vec3(localToWorld_ * glm::vec4(offset, 1));
    const glm::vec3 d = glm::mat3(localToWorld_) * direction;
    const float len = glm::length(d);
    // Renormalized so that the object's scale does not change the speed.
    direction = len > 1e-6f ? d / len : direction;
  }

  Particle& p = pool_[count_++];
  const glm::vec3 velocity = direction * speed.Sample();
  const glm::vec3 g = gravityInSpace_;
  p.age = age;
  p.lifetime = life;
  // The same closed form as in Simulate, applied to the part of the step after birth.
  p.simPosition = offset + velocity * age + g * (0.5f * age * age);
  p.velocity = velocity + g * age;
  p.startSize = size.Sample();
  p.startRotation = rotation.Sample();
  p.rotationSpeed = rotationSpeed.Sample();
  p.startColor = color.Sample();
}

void ParticleEffect::Finish(Particle& p) const {
  const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
  // Computed from the start values each time, so repeated calls do not compound.
  p.size = p.startSize * sizeOverLife.Evaluate(t);
  p.color = p.startColor * colorOverLife.Evaluate(t);
  p.rotation = p.startRotation + p.rotationSpeed * p.age;
  p.position = space == SimulationSpace::World ? p.simPosition : glm::vec3(localToWorld_ * glm::vec4(p.simPosition, 1));
}

}  // namespace engine
