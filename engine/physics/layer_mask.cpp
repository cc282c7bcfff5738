/*
 * Holds one process-wide table of 32 layer names and builds masks from it by looking up each
 * name's index.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/engine_error.h"

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "IgnoreRaycast";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  // An unknown name yields -1, which Of turns into an empty mask.
  for (std::string_view name : names) mask = mask | Of(LayerNamed(name));
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) throw EngineError("layer " + std::to_string(layer) + " outside 0..31");
  Names()[layer] = std::move(name);
}

const std::string& LayerMask::NameOf(int layer) {
  // Static because the function returns a reference.
  static const std::string none;
  if (layer < 0 || layer > 31) return none;
  return Names()[layer];
}

int LayerMask::LayerNamed(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (Names()[i] == name) return i;
  return -1;
}

}  // namespace engine
