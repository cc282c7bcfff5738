// Equality of decoded settings for the fuzz targets: floats by their bits, except that any
// NaN equals any NaN (the file keeps "nan", not the payload).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <variant>

#include "engine/core/settings_value.h"

namespace fuzz {

inline bool SameValues(const engine::SettingsValues& a, const engine::SettingsValues& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (x->first != y->first || x->second.index() != y->second.index()) return false;
    if (const float* f = std::get_if<float>(&x->second)) {
      const float g = std::get<float>(y->second);
      if (!(std::isnan(*f) && std::isnan(g)) && std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(g))
        return false;
    } else if (x->second != y->second) {
      return false;
    }
  }
  return true;
}

}  // namespace fuzz
