// The soak's memory figures read what the process really holds: the resident set splits into
// its anonymous and file-backed parts, and a large buffer shows in the heap in use and, once
// written, in the anonymous resident pages.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_memory.h"

namespace {

TEST(ProcessMemory, SplitsTheResidentSetAndSeesTheHeapGrow) {
#if !defined(__linux__) || defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the figures come from /proc and glibc";
#else
  const app::ProcessMemory::Sample before = app::ProcessMemory::Now();
  ASSERT_GT(before.residentKiB, 0);
  EXPECT_GT(before.anonymousKiB, 0);
  EXPECT_GT(before.fileKiB, 0) << "the program and its libraries are mapped files";
  // Read at slightly different moments; the parts agree with the whole within a few pages.
  EXPECT_NEAR(static_cast<double>(before.anonymousKiB + before.fileKiB), static_cast<double>(before.residentKiB),
              512.0);

  constexpr std::size_t kBytes = std::size_t{64} << 20;
  std::vector<std::uint8_t> block(kBytes, 1);  // written, so resident
  const app::ProcessMemory::Sample during = app::ProcessMemory::Now();
  EXPECT_GE(during.anonymousKiB - before.anonymousKiB, static_cast<std::int64_t>(kBytes / 1024) * 9 / 10);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // a sanitizer's allocator is not the C library's heap
  EXPECT_GE(during.heapUsedKiB - before.heapUsedKiB, static_cast<std::int64_t>(kBytes / 1024));
#endif
  EXPECT_EQ(block[kBytes - 1], 1);
#endif
}

}  // namespace
