// A process-unique number for a CPU resource (mesh, texture) that the GL side caches by,
// and a token that tells a cache when the resource is gone. Unlike an address the number is
// never reused, so a freed resource's GPU copy can never be drawn for a new one. A copy is a
// new resource and takes a new number and a token of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class ResourceId {
 public:
  ResourceId() : value_(Next()), alive_(std::make_shared<char>()) {}
  ResourceId(const ResourceId&) : ResourceId() {}
  ResourceId& operator=(const ResourceId&) {
    value_ = Next();
    alive_ = std::make_shared<char>();
    return *this;
  }
  std::uint64_t Value() const { return value_; }
  // Expires when this resource is destroyed or reassigned (it is then another resource): a
  // GPU copy kept under Value() may be freed from then on. Safe to test from any thread.
  std::weak_ptr<const void> Lifetime() const { return alive_; }

 private:
  static std::uint64_t Next() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }
  std::uint64_t value_;
  std::shared_ptr<const char> alive_;
};

}  // namespace engine
