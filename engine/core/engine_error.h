// The error a checked access throws: an absent reference, an index past a list, a stored
// value without content. The engine's barrier around every component hook and routine step
// catches it, logs one line naming the object and component, and lets the game go on.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EngineError unless index < size; `what` names the list in the message.
void CheckIndex(std::size_t index, std::size_t size, const char* what);

// Checked element access for any random-access container.
template <class Container>
decltype(auto) At(Container& list, std::size_t index, const char* what = "list") {
  CheckIndex(index, list.size(), what);
  return list[index];
}

// The class name of a type as typeid names it, without namespaces (template arguments as
// "<...>"), for log lines; what it cannot read comes back as given.
std::string ReadableTypeName(const char* mangled);

}  // namespace engine
