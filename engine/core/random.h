// The shared random generator every random draw of the game uses. Unseeded by default (seeded
// from the system's entropy on first use); Seed() makes every later draw reproducible, the
// same on every platform (own generator and own conversions, no library distributions).
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform 64-bit value.
  static uint64_t NextU64();
  // Uniform in [0, 1).
  static float Value();
  // Uniform in [min, max] for floats.
  static float Range(float min, float max);
  // Uniform in [min, maxExclusive) for integers; min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Uniform point inside the unit sphere.
  static glm::vec3 InsideUnitSphere();
  // Uniform point on the unit sphere.
  static glm::vec3 OnUnitSphere();

 private:
  static void EnsureSeeded();
  static inline uint64_t state_[4] = {0, 0, 0, 0};
  static inline bool seeded_ = false;
};

}  // namespace engine
