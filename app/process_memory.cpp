/*
 * Reads memory figures from files under /proc/self and from malloc's own counters, and converts
 * them to KiB. Now gathers one sample; a /proc file that cannot be read leaves its figures at 0,
 * and so does a platform without these sources.
 */
#include "app/process_memory.h"

#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#include <unistd.h>
#define MERGERUN_PROC_MEMORY 1
#endif

namespace app {
namespace {

#ifdef MERGERUN_PROC_MEMORY
// "Name:   1234 kB" lines of /proc/self/smaps_rollup.
std::int64_t RollupKiB(const std::string& text, const char* name) {
  // The line feed before both strings ties the match to the start of a line, the first one
  // included. For `Rss:    1234 kB` stoll skips the spaces and stops at the unit, giving 1234.
  const std::string padded = "\n" + text, key = std::string("\n") + name + ":";
  const std::size_t at = padded.find(key);
  if (at == std::string::npos) return 0;
  return std::stoll(padded.substr(at + key.size()));
}

// Sum of the sizes of anonymous mappings with execute permission in /proc/self/maps.
std::int64_t ExecutableAnonymousKiB() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::int64_t bytes = 0;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, path;
    long long inode = -1;
    if (!(fields >> range >> perms >> offset >> device >> inode)) continue;
    fields >> path;  // empty for an anonymous mapping
    if (inode != 0 || !path.empty() || perms.size() < 3 || perms[2] != 'x') continue;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) continue;
    // The range is a hexadecimal start and end: 7f0000000000-7f0000021000 spans 0x21000 bytes,
    // which is 132 KiB.
    bytes += static_cast<std::int64_t>(std::stoull(range.substr(dash + 1), nullptr, 16) -
                                       std::stoull(range.substr(0, dash), nullptr, 16));
  }
  return bytes / 1024;
}
#endif

}  // namespace

std::int64_t ProcessMemory::ResidentKiB() {
#ifdef MERGERUN_PROC_MEMORY
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  // The file counts pages: 2500 resident pages of 4096 bytes are 2500 * 4 = 10000 KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
#else
  return 0;
#endif
}

ProcessMemory::Sample ProcessMemory::Now() {
  Sample s;
#ifdef MERGERUN_PROC_MEMORY
  s.residentKiB = ResidentKiB();
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::stringstream text;
  text << rollup.rdbuf();
  if (const std::string t = text.str(); !t.empty()) {
    const std::int64_t rss = RollupKiB(t, "Rss");
    s.anonymousKiB = RollupKiB(t, "Anonymous");
    s.fileKiB = rss > s.anonymousKiB ? rss - s.anonymousKiB : 0;
  }
  const struct mallinfo2 heap = mallinfo2();
  // mallinfo2 counts mmapped blocks apart from the arenas, so the two are added.
  s.heapUsedKiB = static_cast<std::int64_t>((heap.uordblks + heap.hblkhd) / 1024);
  s.heapFreeKiB = static_cast<std::int64_t>(heap.fordblks / 1024);
  s.executableKiB = ExecutableAnonymousKiB();
#endif
  return s;
}

}  // namespace app
