// A set of the 32 object layers as bits (bit n = layer n), used by ray picks, overlap
// queries and the layer collision table; plus the process-wide table of layer names that
// scene content fills in ("Item" = 8 ...).
//
// Named by default: 0 "Default", 1 "IgnoreRaycast", 5 "UI". DefaultPickLayers() is
// every layer except 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  uint32_t bits = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t value) : bits(value) {}

  static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }
  static constexpr LayerMask Nothing() { return LayerMask(0); }
  static constexpr LayerMask DefaultPickLayers() { return LayerMask(~(1u << 1)); }
  // Layer outside 0..31: an empty mask.
  static constexpr LayerMask Of(int layer) { return LayerMask(layer >= 0 && layer < 32 ? 1u << layer : 0u); }
  // Mask of the named layers; unknown names add nothing.
  static LayerMask FromNames(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits & o.bits); }
  constexpr LayerMask operator~() const { return LayerMask(~bits); }
  constexpr bool operator==(const LayerMask&) const = default;

  // Layer names. SetLayerName throws EngineError for a layer outside 0..31.
  static void SetLayerName(int layer, std::string name);
  // "" for an unnamed layer or one outside 0..31.
  static const std::string& NameOf(int layer);
  // -1 when no layer has that name.
  static int LayerNamed(std::string_view name);
};

}  // namespace engine
