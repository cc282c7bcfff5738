// The item level encoding: one integer 0..15 decides kind and tier.
//   0..6 clothes (0 base, 6 top)   7..13 shoes (7 base, 13 top)   14 energy drink   15 oil can
#pragma once

namespace ItemLevel {

constexpr int kMin = 0;
constexpr int kMax = 15;
constexpr int kClothesTop = 6;
constexpr int kShoesBase = 7;
constexpr int kShoesTop = 13;
constexpr int kEnergyDrink = 14;
constexpr int kOilCan = 15;
// The runner's equipped levels run 0..6 for both kinds.
constexpr int kWornMax = 6;

constexpr bool IsValid(int level) { return level >= kMin && level <= kMax; }
// Two equal items of this level may merge into level + 1 (top tiers and oil cans may not:
// there is no model above them).
constexpr bool CanMerge(int level) {
  return IsValid(level) && level != kClothesTop && level != kShoesTop && level != kOilCan;
}

// The tier within its kind, 0..6 for clothes and shoes; -1 for the drink, the oil can and
// anything invalid.
constexpr int TierOf(int level) {
  if (level >= kMin && level <= kClothesTop) return level;
  if (level >= kShoesBase && level <= kShoesTop) return level - kShoesBase;
  return -1;
}

}  // namespace ItemLevel
