#include "content/models/shoe_models.h"

#include <algorithm>
#include <vector>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "content/models/model_shapes.h"
#include "content/models/palette.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"

namespace content {
namespace {

using engine::Mesh;
using engine::MeshCombiner;
using engine::Primitives;
using glm::vec3;
using glm::vec4;

int ClampTier(int tier) { return std::clamp(tier, 0, ShoeModels::kTiers - 1); }

Mesh Sphere(float r) { return Primitives::Sphere(r, 10, 6); }
// Small parts get one step per rounded edge, large ones two.
Mesh Rounded(const vec3& size, float radius) {
  return Primitives::RoundedBox(size, radius, std::min({size.x, size.y, size.z}) < 0.06f ? 1 : 2);
}

// Laces: bars across the top of the upper (whose top is at `upperTop`), from the collar
// towards the toe, following the upper as it slopes down.
void AddLaces(MeshCombiner& c, float upperTop, float width, int count, const vec4& color) {
  for (int i = 0; i < count; ++i) {
    const float z = -0.05f + 0.05f * i;
    c.Add(Primitives::Box({width, 0.024f, 0.03f}), vec3(0, upperTop + 0.004f - 0.02f * i * i * 0.5f, z),
          vec3(-10 - 8 * i, 0, 0), vec3(1), color);
  }
}

// The dark opening of the collar where the foot goes in.
void AddCollar(MeshCombiner& c, float y, float z, const vec4& around) {
  c.Add(Primitives::Cylinder(0.062f, 0.012f, 14), vec3(0, y, z), vec3(-6, 0, 0), vec3(1, 1, 1.3f),
        palette::Shade(around, 0.45f));
}

// On the runner (`worn`) the sock's leg is short, so its cuff sits at the ankle, not the knee.
void Socks(MeshCombiner& c, const vec4& body, bool worn) {
  const vec4 dark = palette::Shade(body, 0.74f);
  const float leg = worn ? 0.24f : 0.34f;
  c.Add(Primitives::Capsule(0.1f, 0.46f, 12, 6), vec3(0, 0.1f, 0.01f), vec3(90, 0, 0), vec3(1), body);
  c.Add(Primitives::Capsule(0.094f, leg, 12, 6), vec3(0, 0.07f + leg * 0.5f, -0.13f), vec3(0), vec3(1), body);
  c.Add(Sphere(0.104f), vec3(0, 0.1f, 0.17f), vec3(0), vec3(1, 1, 0.75f), dark);
  c.Add(Sphere(0.104f), vec3(0, 0.1f, -0.15f), vec3(0), vec3(1, 1, 0.7f), dark);
  for (float y : {leg + 0.03f, leg - 0.01f})
    c.Add(Primitives::Torus(0.094f, 0.022f, 14, 6), vec3(0, y, -0.13f), vec3(0), vec3(1), palette::kOffWhite);
}

// A foot-shaped flat sole (narrow heel, wide ball, round toe) `thickness` high, sole on y = 0.
Mesh FootSole(float length, float width, float thickness) {
  constexpr int kPoints = 20;
  std::vector<glm::vec2> outline;
  for (int i = 0; i < kPoints; ++i) {
    const float t = 2 * 3.14159265f * i / kPoints;
    const float w = width * 0.5f * (0.86f + 0.14f * std::sin(t));
    outline.emplace_back(std::cos(t) * w, std::sin(t) * length * 0.5f);
  }
  // The outline's y becomes +Z (towards the toe), its extrusion the height.
  MeshCombiner c;
  c.Add(ModelShapes::Prism(outline, thickness), vec3(0, thickness * 0.5f, 0), vec3(90, 0, 0));
  return c.Build();
}

void FlipFlops(MeshCombiner& c, const vec4& body, bool withFoot) {
  const vec4 top = palette::Mix(body, palette::kOffWhite, 0.6f);
  c.Add(FootSole(0.5f, 0.24f, 0.05f), vec3(0), vec3(0), vec3(1), body);
  c.Add(FootSole(0.47f, 0.215f, 0.02f), vec3(0, 0.045f, 0), vec3(0), vec3(1), top);
  if (withFoot) {
    c.Add(Rounded({0.19f, 0.09f, 0.42f}, 0.045f), vec3(0, 0.11f, -0.01f), vec3(0), vec3(1), palette::kSkin);
    for (int i = 0; i < 4; ++i)
      c.Add(Sphere(0.028f), vec3(-0.06f + 0.04f * i, 0.09f, 0.21f), vec3(0), vec3(1), palette::kSkin);
  }
  // The strap: an arch over the instep and a toe post, in a strong contrasting colour.
  const vec4 strap = palette::kNavy;
  c.Add(ModelShapes::TorusArc(0.1f, 0.026f, 0, 180, 12, 6), vec3(0, 0.065f, -0.03f), vec3(-60, 0, 0), vec3(1),
        strap);
  c.Add(Primitives::Cylinder(0.02f, 0.07f, 8), vec3(0, 0.09f, 0.13f), vec3(0), vec3(1), strap);
  c.Add(Primitives::Capsule(0.024f, 0.17f, 8, 4), vec3(0, 0.13f, 0.07f), vec3(62, 0, 0), vec3(1), strap);
  c.Add(Sphere(0.03f), vec3(0, 0.12f, 0.13f), vec3(0), vec3(1), palette::kRarity[6]);
}

void Canvas(MeshCombiner& c, const vec4& body) {
  c.Add(FootSole(0.5f, 0.25f, 0.07f), vec3(0), vec3(0), vec3(1), palette::kOffWhite);
  c.Add(FootSole(0.505f, 0.255f, 0.014f), vec3(0, 0.044f, 0), vec3(0), vec3(1), palette::Shade(body, 0.7f));
  c.Add(Rounded({0.236f, 0.17f, 0.37f}, 0.08f), vec3(0, 0.15f, -0.06f), vec3(0), vec3(1), body);
  c.Add(Sphere(0.118f), vec3(0, 0.1f, 0.09f), vec3(0), vec3(1.0f, 0.66f, 1.3f), body);
  c.Add(Sphere(0.12f), vec3(0, 0.075f, 0.15f), vec3(0), vec3(0.98f, 0.5f, 0.85f), palette::kOffWhite);
  AddCollar(c, 0.232f, -0.15f, body);
  AddLaces(c, 0.235f, 0.13f, 3, palette::kOffWhite);
}

void Sneakers(MeshCombiner& c, const vec4& body) {
  c.Add(FootSole(0.52f, 0.265f, 0.03f), vec3(0), vec3(0), vec3(1), palette::Shade(body, 0.55f));
  c.Add(FootSole(0.53f, 0.27f, 0.08f), vec3(0, 0.025f, 0), vec3(0), vec3(1), palette::kOffWhite);
  c.Add(Rounded({0.25f, 0.18f, 0.4f}, 0.085f), vec3(0, 0.18f, -0.05f), vec3(0), vec3(1), body);
  c.Add(Sphere(0.12f), vec3(0, 0.14f, 0.1f), vec3(0), vec3(1.02f, 0.66f, 1.3f), body);
  // The side swoosh: a shallow arc along each side (the arc's plane turned onto the side).
  for (float s : {-1.0f, 1.0f})
    c.Add(ModelShapes::TorusArc(0.36f, 0.02f, 256, 296, 8, 4), vec3(s * 0.126f, 0.52f, -0.02f), vec3(-90, -90, 0),
          vec3(1), palette::kOffWhite);
  c.Add(Rounded({0.08f, 0.11f, 0.04f}, 0.018f), vec3(0, 0.27f, -0.24f), vec3(-10, 0, 0), vec3(1), palette::kOffWhite);
  c.Add(Rounded({0.12f, 0.11f, 0.04f}, 0.018f), vec3(0, 0.27f, -0.05f), vec3(-28, 0, 0), vec3(1),
        palette::Mix(body, palette::kOffWhite, 0.3f));
  AddCollar(c, 0.266f, -0.15f, body);
  AddLaces(c, 0.27f, 0.14f, 3, palette::kOffWhite);
}

void Runners(MeshCombiner& c, const vec4& body) {
  c.Add(FootSole(0.52f, 0.25f, 0.03f), vec3(0), vec3(0), vec3(1), palette::kNavy);
  // The midsole rises towards the heel.
  c.Add(FootSole(0.52f, 0.255f, 0.08f), vec3(0, 0.03f, 0), vec3(-4, 0, 0), vec3(1), palette::kOffWhite);
  c.Add(Rounded({0.22f, 0.15f, 0.4f}, 0.07f), vec3(0, 0.18f, -0.05f), vec3(0), vec3(1), body);
  c.Add(Sphere(0.11f), vec3(0, 0.15f, 0.11f), vec3(0), vec3(1.0f, 0.66f, 1.55f), body);
  for (float s : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i)
      c.Add(Primitives::Box({0.022f, 0.13f, 0.036f}), vec3(s * 0.108f, 0.18f, -0.1f + 0.065f * i), vec3(-32, 0, 0),
            vec3(1), i == 1 ? palette::kNavy : palette::kOffWhite);
  c.Add(Rounded({0.2f, 0.12f, 0.07f}, 0.025f), vec3(0, 0.19f, -0.22f), vec3(0), vec3(1), palette::kSilver);
  AddCollar(c, 0.252f, -0.15f, body);
  AddLaces(c, 0.255f, 0.13f, 3, palette::kOffWhite);
}

void Spikes(MeshCombiner& c, const vec4& body) {
  // A slim racer standing on a spike plate: the spikes stick out at the plate's edges so
  // they show from above.
  constexpr float kLift = 0.085f;
  c.Add(FootSole(0.5f, 0.24f, 0.03f), vec3(0, kLift, 0), vec3(0), vec3(1), palette::kInk);
  for (float z : {-0.03f, 0.07f, 0.17f})
    for (float x : {-0.095f, 0.095f})
      c.Add(Primitives::Cone(0.032f, kLift + 0.01f, 8), vec3(x, (kLift + 0.01f) * 0.5f, z), vec3(180, 0, 0), vec3(1),
            palette::kSilver);
  c.Add(FootSole(0.49f, 0.23f, 0.04f), vec3(0, kLift + 0.03f, 0), vec3(0), vec3(1), palette::kOffWhite);
  c.Add(Rounded({0.21f, 0.12f, 0.38f}, 0.055f), vec3(0, kLift + 0.12f, -0.06f), vec3(0), vec3(1), body);
  c.Add(Sphere(0.1f), vec3(0, kLift + 0.1f, 0.1f), vec3(0), vec3(1.04f, 0.6f, 1.7f), body);
  for (float s : {-1.0f, 1.0f})
    c.Add(ModelShapes::Bolt(0.13f, 0.014f), vec3(s * 0.106f, kLift + 0.12f, -0.05f), vec3(0, s * 90, 0),
          vec3(1.3f, 1, 1), palette::kVoltYellow);
  c.Add(Rounded({0.07f, 0.1f, 0.035f}, 0.015f), vec3(0, kLift + 0.18f, -0.25f), vec3(-8, 0, 0), vec3(1),
        palette::kOffWhite);
  AddCollar(c, kLift + 0.178f, -0.15f, body);
  AddLaces(c, kLift + 0.18f, 0.12f, 3, palette::kOffWhite);
}

void Winged(MeshCombiner& c, const vec4& body) {
  const vec4 bright = palette::Mix(body, palette::kOffWhite, 0.35f);
  c.Add(FootSole(0.54f, 0.27f, 0.08f), vec3(0), vec3(0), vec3(1), palette::kOffWhite);
  c.Add(Rounded({0.245f, 0.17f, 0.4f}, 0.08f), vec3(0, 0.16f, -0.05f), vec3(0), vec3(1), body);
  c.Add(Sphere(0.12f), vec3(0, 0.12f, 0.1f), vec3(0), vec3(1.02f, 0.66f, 1.3f), bright);
  // Wings: three feathers on each side of the heel, fanned up and back.
  for (float s : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i) {
      const float length = 0.34f - 0.07f * i;
      const float pitch = glm::radians(-25.0f - 28 * i);
      // Each feather's root at the heel; its centre half a length out along its direction.
      const vec3 dir(0, std::cos(pitch), std::sin(pitch));
      c.Add(Primitives::Capsule(0.04f, length, 10, 4), vec3(s * 0.15f, 0.2f, -0.12f) + dir * (length * 0.5f),
            vec3(glm::degrees(pitch), 0, s * -18), vec3(0.4f, 1, 1), palette::kOffWhite);
    }
  c.Add(ModelShapes::Star(0.05f, 0.022f, 5, 0.02f), vec3(0, 0.25f, 0.02f), vec3(-60, 0, 0), vec3(1),
        palette::kRarity[5]);
  AddCollar(c, 0.242f, -0.15f, body);
  AddLaces(c, 0.245f, 0.14f, 2, palette::kRarity[5]);
}

}  // namespace

vec4 ShoeModels::Color(int tier) { return palette::Rarity(ClampTier(tier)); }

Mesh ShoeModels::Shoe(int tier, bool worn) {
  tier = ClampTier(tier);
  const vec4 body = Color(tier);
  MeshCombiner c;
  switch (tier) {
    case 0: Socks(c, body, worn); break;
    case 1: FlipFlops(c, body, worn); break;
    case 2: Canvas(c, body); break;
    case 3: Sneakers(c, body); break;
    case 4: Runners(c, body); break;
    case 5: Spikes(c, body); break;
    default: Winged(c, body); break;
  }
  return c.Build();
}

Mesh ShoeModels::Item(int tier) {
  const Mesh shoe = Shoe(tier);
  // Toes to the left and a little towards the viewer, so the side (where every tier shows
  // its feature) faces the camera; the second shoe stands behind and to the right.
  constexpr float kYaw = -100.0f;
  const float a = glm::radians(kYaw);
  const vec3 across(std::cos(a), 0, -std::sin(a));  // the shoe's local +X after the yaw
  MeshCombiner c;
  c.Add(shoe, across * -0.16f + vec3(0.06f, 0, 0), vec3(0, kYaw, 0));
  c.Add(shoe, across * 0.16f + vec3(-0.06f, 0, 0), vec3(0, kYaw, 0));
  Mesh m = c.Build();
  ModelShapes::FitToSize(m, 1.0f);
  return m;
}

}  // namespace content
