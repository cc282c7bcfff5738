// What a distance beyond either end of a path means.
#pragma once

namespace engine {

enum class EndOfPath {
  Stop,     // clamped: below 0 is the start, beyond the length is the end
  Loop,     // wraps around: the length is the start again
  Reverse,  // runs back and forth: the length plus x is the length minus x
};

}  // namespace engine
