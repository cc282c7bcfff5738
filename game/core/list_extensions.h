// Shuffles an indexable list in place with the shared random generator (Fisher-Yates from
// the front: every order equally likely; lists of 0 or 1 entries stay as they are).
#pragma once

#include <cstddef>
#include <utility>

#include "engine/core/random.h"

namespace Project::Scripts::Utils {

class ListExtensions {
 public:
  template <class List>
  static void Shuffle(List& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
      const int j = engine::Random::Range(i, n);
      auto atJ = list[j];
      auto atI = list[i];
      list[i] = atJ;
      list[j] = atI;
    }
  }
};

}  // namespace Project::Scripts::Utils
