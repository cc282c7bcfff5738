// A process-unique number for a CPU resource (mesh, texture) that the GL side caches by.
// Unlike an address it is never reused, so a freed resource's GPU copy can never be drawn
// for a new one. A copy is a new resource and takes a new number.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class ResourceId {
 public:
  ResourceId() : value_(Next()) {}
  ResourceId(const ResourceId&) : value_(Next()) {}
  ResourceId& operator=(const ResourceId&) {
    value_ = Next();
    return *this;
  }
  std::uint64_t Value() const { return value_; }

 private:
  static std::uint64_t Next() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }
  std::uint64_t value_;
};

}  // namespace engine
