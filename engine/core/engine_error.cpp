#include "engine/core/engine_error.h"

#include <cstring>

namespace engine {

void CheckIndex(std::size_t index, std::size_t size, const char* what) {
  if (index >= size)
    throw EngineError("index " + std::to_string(index) + " past the end of " + what + " (size " +
                      std::to_string(size) + ")");
}

namespace {

// Reads "<length><identifier>" at `p`; null when it is not there.
const char* SourceName(const char* p, std::string& name) {
  if (*p < '1' || *p > '9') return nullptr;
  std::size_t length = 0;
  while (*p >= '0' && *p <= '9') length = length * 10 + std::size_t(*p++ - '0');
  if (std::strlen(p) < length) return nullptr;
  name.assign(p, length);
  return p + length;
}

// The innermost class name of a mangled class name, or "" when it is of a shape this does
// not read: "9Transform", "N6engine9TransformE" (namespaces, std's "St", substitutions and
// an anonymous namespace skipped), a template's name with "<...>" for its arguments, a class
// local to a function ("Z...E5Probe", with or without its "_n" discriminator).
std::string ClassName(const char* p) {
  std::string name;
  if (*p == 'Z') {
    // The local class's own name follows the last 'E' of the function's encoding.
    for (const char* e = std::strrchr(p, 'E'); e && e > p; --e) {
      if (*e != 'E') continue;
      const char* end = SourceName(e + 1, name);
      if (end && (*end == '\0' || *end == '_')) return name;
    }
    return "";
  }
  const bool nested = *p == 'N';
  if (nested) ++p;
  while (*p && *p != 'E') {
    if (*p == 'I') return name.empty() ? "" : name + "<...>";
    if (p[0] == 'S' && p[1] == 't') {
      p += 2;
    } else if (*p == 'S') {
      while (*p && *p != '_') ++p;  // a substitution, S_ or S<seq-id>_
      if (*p) ++p;
    } else if (!(p = SourceName(p, name))) {
      return "";
    }
    if (!nested) return *p == 'I' ? name + "<...>" : name;
  }
  return name;
}

}  // namespace

// Not the ABI's demangler: log lines need the class name only, and the full demangler is a
// large part of the browser build's code.
std::string ReadableTypeName(const char* mangled) {
  std::string name = ClassName(mangled);
  return name.empty() ? mangled : name;
}

}  // namespace engine
