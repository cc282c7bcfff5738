/*
 * Throws the error for a failed checked access, naming the handle's type.
 */
#include "engine/core/handle.h"

#include <string>

namespace engine {

void HandleBase::ThrowAbsent(const std::type_info& type) {
  throw EngineError("absent reference to " + ReadableTypeName(type.name()));
}

}  // namespace engine
