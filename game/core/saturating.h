// 32-bit gold, income and price arithmetic that stops at the limits instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Widened before adding: 2147483647 + 1 is 2147483648 in 64 bits and comes back as 2147483647,
  // whereas a 32-bit signed sum would overflow, which is undefined.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

inline int32_t SaturatingSub(int32_t a, int32_t b) {
  // Not written as SaturatingAdd(a, -b), since negating the lowest int32_t overflows; here 0 -
  // (-2147483648) gives 2147483647.
  const int64_t diff = static_cast<int64_t>(a) - b;
  if (diff > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (diff < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(diff);
}
