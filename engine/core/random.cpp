/*
 * Turns one shared stream of 64-bit numbers into floats, integers and points. Every draw ends in
 * NextU64, which seeds the state first if nothing has yet and then advances it, so the order of
 * calls decides what each caller gets. The sphere functions retry until a candidate fits, so they
 * use a varying number of draws.
 */
#include "engine/core/random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances `seed` by reference, so the four words differ and cannot all be zero, a
  // state the generator would never leave.
  for (auto& s : state_) s = SplitMix(seed);
  seeded_ = true;
}

void Random::EnsureSeeded() {
  if (seeded_) return;
  std::random_device device;
  Seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

uint64_t Random::NextU64() {
  EnsureSeeded();
  // xoshiro256** step.
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

// The top 24 bits fit a float exactly; the largest result is 16777215/16777216, still below 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // 24 bits over [0, 1] inclusive so both ends can be drawn.
  const float t = static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);
  return min + (max - min) * t;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t x;
  do x = NextU64();
  while (x >= limit);
  return static_cast<int>(min + static_cast<int64_t>(x % span));
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    glm::vec3 p = InsideUnitSphere();
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // Points very near the centre are redrawn, which avoids dividing by zero or a tiny length.
    if (len > 1e-4f) return p / len;
  }
}

}  // namespace engine
