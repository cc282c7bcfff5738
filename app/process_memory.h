// What this process holds in memory, split the ways a soak needs to tell a leak from a
// warm-up: the resident set, its anonymous part (heap, stacks, the GL driver's buffers and
// compiled code) and its file-backed part (mapped libraries), the C heap's bytes in use and
// bytes held free (fragmentation), and the executable anonymous mappings where a JIT
// compiler (a software GL driver's shaders) puts its code. Linux only; elsewhere every
// figure is 0. The heap figures are the C library's malloc (a sanitizer's allocator is not).
#pragma once

#include <cstdint>

namespace app {

class ProcessMemory {
 public:
  struct Sample {
    std::int64_t residentKiB = 0;
    std::int64_t anonymousKiB = 0;   // resident anonymous pages
    std::int64_t fileKiB = 0;        // resident file-backed pages (resident - anonymous)
    std::int64_t heapUsedKiB = 0;    // allocated by malloc, all arenas and mmapped chunks
    std::int64_t heapFreeKiB = 0;    // held by malloc's arenas but free
    std::int64_t executableKiB = 0;  // mapped size of anonymous executable mappings
  };

  static Sample Now();
  // Only the resident set (one small read), 0 when unknown.
  static std::int64_t ResidentKiB();
};

}  // namespace app
