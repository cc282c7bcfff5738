#include "engine/core/engine_error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

void CheckIndex(std::size_t index, std::size_t size, const char* what) {
  if (index >= size)
    throw EngineError("index " + std::to_string(index) + " past the end of " + what + " (size " +
                      std::to_string(size) + ")");
}

std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Keep the class name only: namespaces make log lines long without telling more.
  int depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

}  // namespace engine
