// The game's colours in one place, so every model, prop and panel draws from the same warm,
// saturated-but-soft set: the rarity ramp of the item tiers, the navy used for outlines and
// dark details, the cream-to-sky background tones, skin and hair, and the special colours of
// the energy drink and the oil can. No colour here is pure black or pure white.
#pragma once

#include <algorithm>
#include <array>

#include <glm/vec4.hpp>

namespace content::palette {

constexpr glm::vec4 Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

// Rarity ramp, tier 1 to 7 within a kind (index 0..6): grey, green, blue, purple, orange, red, gold.
inline constexpr std::array<glm::vec4, 7> kRarity = {
    Rgb(0.63f, 0.66f, 0.71f),  // grey
    Rgb(0.36f, 0.76f, 0.40f),  // green
    Rgb(0.26f, 0.57f, 0.95f),  // blue
    Rgb(0.64f, 0.42f, 0.89f),  // purple
    Rgb(0.99f, 0.58f, 0.20f),  // orange
    Rgb(0.93f, 0.30f, 0.31f),  // red
    Rgb(0.99f, 0.79f, 0.22f),  // gold
};
// The ramp colour of `tierIndex` (0..6, clamped).
constexpr glm::vec4 Rarity(int tierIndex) { return kRarity[static_cast<std::size_t>(std::clamp(tierIndex, 0, 6))]; }

// Dark details and text outlines.
inline constexpr glm::vec4 kNavy = Rgb(0.13f, 0.16f, 0.32f);
inline constexpr glm::vec4 kInk = Rgb(0.15f, 0.16f, 0.22f);  // the darkest surface colour
// Light details (soles, trims, highlights): an off-white, never pure white.
inline constexpr glm::vec4 kOffWhite = Rgb(0.97f, 0.96f, 0.92f);
inline constexpr glm::vec4 kSilver = Rgb(0.78f, 0.81f, 0.86f);

// Background tones: the room's warm cream floor and wall base, rising to a soft sky.
inline constexpr glm::vec4 kCream = Rgb(0.98f, 0.94f, 0.86f);
inline constexpr glm::vec4 kCreamDeep = Rgb(0.93f, 0.86f, 0.74f);
inline constexpr glm::vec4 kSky = Rgb(0.74f, 0.87f, 0.97f);
inline constexpr glm::vec4 kSkyDeep = Rgb(0.56f, 0.76f, 0.95f);

// Fake contact shadows: a dark, cool, translucent tone.
inline constexpr glm::vec4 kShadow = Rgb(0.20f, 0.18f, 0.30f, 0.38f);

// The runner.
inline constexpr glm::vec4 kSkin = Rgb(0.99f, 0.79f, 0.64f);
inline constexpr glm::vec4 kSkinShade = Rgb(0.93f, 0.66f, 0.52f);
inline constexpr glm::vec4 kCheek = Rgb(0.98f, 0.58f, 0.58f);
inline constexpr glm::vec4 kHair = Rgb(0.42f, 0.27f, 0.19f);
inline constexpr glm::vec4 kShorts = Rgb(0.22f, 0.28f, 0.50f);

// Energy drink: electric blue and yellow.
inline constexpr glm::vec4 kElectricBlue = Rgb(0.12f, 0.50f, 0.98f);
inline constexpr glm::vec4 kElectricGlow = Rgb(0.35f, 0.72f, 1.00f, 0.55f);
inline constexpr glm::vec4 kVoltYellow = Rgb(1.00f, 0.86f, 0.16f);

// Oil can and oil belt: hazard yellow on a near-black, with an oily sheen.
inline constexpr glm::vec4 kHazardYellow = Rgb(0.99f, 0.80f, 0.10f);
inline constexpr glm::vec4 kOil = Rgb(0.12f, 0.12f, 0.16f);
inline constexpr glm::vec4 kOilSheen = Rgb(0.30f, 0.28f, 0.42f);
inline constexpr glm::vec4 kWarningRed = Rgb(0.90f, 0.22f, 0.22f);

// Scales the colour's RGB (keeps alpha): shades and tints of one hue for details.
inline glm::vec4 Shade(const glm::vec4& c, float k) {
  return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}
// Mixes towards `to` by t (0..1).
inline glm::vec4 Mix(const glm::vec4& from, const glm::vec4& to, float t) { return from + (to - from) * t; }

}  // namespace content::palette
