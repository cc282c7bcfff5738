/*
 * Builds shirts out of primitive shapes, each part placed, turned and coloured as it goes into a
 * mesh combiner. The torso starts from one rounded block, and a switch on the tier lays details
 * over it. The sleeves are separate meshes with their pivot at the origin, so a caller can hang
 * them on an arm, and the display shirt joins torso and sleeves at fixed angles. Shapes that share
 * a surface are pushed out by small offsets so that the later detail shows in front. No state is
 * kept: each call builds a new mesh.
 */
#include "content/models/clothes_models.h"

#include <algorithm>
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

// Shared by both sleeve halves, so their facets match where they meet at the elbow.
constexpr int kSleeveSegments = 12;

// An out-of-range tier becomes the nearest valid one: -1 gives 0 and 9 gives 6.
int ClampTier(int tier) { return std::clamp(tier, 0, ClothesModels::kTiers - 1); }

// The trim colour of a tier: the light or contrasting colour of its bands, collars and cuffs.
vec4 Trim(int tier) {
  // The ramp index is not always the tier: 6 takes entry 5 so that its trim contrasts with its
  // body. The default serves tier 0, as callers clamp first.
  switch (tier) {
    case 1: return palette::Mix(palette::kRarity[1], palette::kOffWhite, 0.78f);
    case 2: return palette::kOffWhite;
    case 3: return palette::Shade(palette::kRarity[3], 0.72f);
    case 4: return palette::Shade(palette::kRarity[4], 0.70f);
    case 5: return palette::kOffWhite;
    case 6: return palette::kRarity[5];
    default: return palette::Shade(palette::kRarity[0], 0.82f);
  }
}

// A band wrapping the torso at height y (a slightly larger rounded slice of the body).
void AddBand(MeshCombiner& c, const vec3& size, float y, float height, const vec4& color) {
  // The same 0.28 corner factor as in Torso; change both together, or the band's corners no longer
  // follow the body's. `y` is the band's middle. On a 0.56 by 0.24 torso the band stands out by
  // about 0.007 on each side.
  const float radius = std::min(size.x, size.z) * 0.28f;
  c.Add(Primitives::RoundedBox({size.x * 1.025f, height, size.z * 1.06f}, radius * 1.03f, 1), vec3(0, y, 0),
        vec3(0), vec3(1), color);
}

void AddStar(MeshCombiner& c, const vec3& at, float outer, float depth, const vec4& color) {
  c.Add(ModelShapes::Star(outer, outer * 0.45f, 5, depth), at, vec3(0), vec3(1), color);
}

}  // namespace

vec4 ClothesModels::Color(int tier) { return palette::Rarity(ClampTier(tier)); }

bool ClothesModels::HasLongSleeves(int tier) {
  tier = ClampTier(tier);
  return tier >= 3 && tier <= 5;
}

Mesh ClothesModels::Torso(int tier, const vec3& size) {
  tier = ClampTier(tier);
  const float w = size.x, h = size.y, d = size.z;
  const vec4 body = Color(tier);
  const vec4 trim = Trim(tier);
  const float front = -d * 0.5f;  // z of the front face
  const float radius = std::min(w, d) * 0.28f;
  MeshCombiner c;
  c.Add(Primitives::RoundedBox({w, h, d}, radius, 2), vec3(0, h * 0.5f, 0), vec3(0), vec3(1), body);

  // Neck opening: a dark hollow with a rib ring round it.
  const float neck = w * 0.21f;
  // Centred on the top face, so half of its 0.02 thickness rises above the body and stays visible.
  // The 0.8 on Z makes the opening oval.
  c.Add(Primitives::Cylinder(neck, 0.02f, 16), vec3(0, h, 0), vec3(0), vec3(1, 1, 0.8f), palette::Shade(body, 0.5f));
  // These tiers build a collar of their own below. The hoodie is not among them: its thicker ring
  // goes over the plain one.
  const bool ownCollar = tier == 2 || tier == 4 || tier == 5;
  if (!ownCollar)
    c.Add(Primitives::Torus(neck, w * 0.035f, 16, 6), vec3(0, h, 0), vec3(0), vec3(1, 1, 0.8f), trim);

  switch (tier) {
    case 0:  // plain tee: only a hem
      AddBand(c, size, h * 0.04f, h * 0.07f, palette::Shade(body, 0.9f));
      break;
    case 1:  // striped tee: three light bands all round
      // Fractions of the height, 0.22 apart with bands 0.1 high, which leaves 0.12 of body colour
      // between stripes.
      for (float y : {0.26f, 0.48f, 0.70f}) AddBand(c, size, h * y, h * 0.1f, trim);
      break;
    case 2: {  // polo: folded collar, placket with buttons
      c.Add(Primitives::Torus(neck * 1.02f, w * 0.05f, 16, 6), vec3(0, h * 1.01f, 0), vec3(0), vec3(1, 1.3f, 0.8f),
            trim);
      // `s` mirrors both the position and the tilt, so one set of numbers serves the left and
      // right collar flaps.
      for (float s : {-1.0f, 1.0f}) {
        c.Add(Primitives::RoundedBox({w * 0.24f, h * 0.15f, 0.03f}, 0.012f, 1),
              vec3(s * w * 0.12f, h * 0.91f, front - 0.006f), vec3(-12, 0, s * -28), vec3(1), trim);
      }
      c.Add(Primitives::Box({w * 0.09f, h * 0.3f, 0.02f}), vec3(0, h * 0.7f, front - 0.004f), vec3(0), vec3(1),
            palette::Shade(body, 0.82f));
      for (float y : {0.76f, 0.64f})
        c.Add(Primitives::Sphere(w * 0.03f, 8, 6), vec3(0, h * y, front - 0.016f), vec3(0), vec3(1, 1, 0.6f),
              palette::kOffWhite);
      AddBand(c, size, h * 0.04f, h * 0.07f, palette::Shade(body, 0.85f));
      break;
    }
    case 3: {  // hoodie: hood behind the neck, pocket, drawstrings
      c.Add(Primitives::Sphere(w * 0.32f, 12, 8), vec3(0, h * 0.98f, d * 0.30f), vec3(0), vec3(1.12f, 0.78f, 0.85f),
            palette::Shade(body, 0.9f));
      c.Add(Primitives::Torus(neck * 1.1f, w * 0.06f, 16, 6), vec3(0, h * 1.0f, -d * 0.02f), vec3(-10, 0, 0),
            vec3(1, 1, 0.85f), palette::Shade(body, 1.08f));
      c.Add(Primitives::RoundedBox({w * 0.62f, h * 0.27f, 0.05f}, 0.02f, 1), vec3(0, h * 0.24f, front - 0.01f),
            vec3(0), vec3(1), palette::Shade(body, 0.86f));
      // The pocket's opening, a dark line near its top edge (0.24 + 0.27 / 2 = 0.375 of the
      // height). Its face lies 0.04 before the front and the pocket's 0.035, so it is not buried.
      c.Add(Primitives::Box({w * 0.5f, h * 0.02f, 0.03f}), vec3(0, h * 0.37f, front - 0.025f), vec3(0), vec3(1),
            palette::Shade(body, 0.6f));
      for (float s : {-1.0f, 1.0f}) {
        c.Add(Primitives::Cylinder(w * 0.016f, h * 0.24f, 6), vec3(s * w * 0.09f, h * 0.82f, front - 0.025f),
              vec3(0), vec3(1), palette::kOffWhite);
        // The knot at the cord's end: the cord reaches down to 0.82 - 0.12 = 0.70 of the height.
        c.Add(Primitives::Sphere(w * 0.028f, 8, 6), vec3(s * w * 0.09f, h * 0.69f, front - 0.025f), vec3(0), vec3(1),
              palette::kOffWhite);
      }
      AddBand(c, size, h * 0.05f, h * 0.1f, trim);
      break;
    }
    case 4: {  // zip jacket: two-tone yoke, stand collar, zip, slanted pockets
      AddBand(c, size, h * 0.84f, h * 0.22f, palette::Mix(body, palette::kOffWhite, 0.35f));
      c.Add(ModelShapes::Frustum(neck * 1.18f, neck * 1.1f, h * 0.13f, 16), vec3(0, h * 1.02f, 0), vec3(0),
            vec3(1, 1, 0.85f), trim);
      // A second dark hollow near the collar's rim (1.02 + 0.065 = 1.085 of the height), as the
      // one at the neck lies down inside the collar.
      c.Add(Primitives::Cylinder(neck * 0.95f, 0.02f, 16), vec3(0, h * 1.09f, 0), vec3(0), vec3(1, 1, 0.8f),
            palette::Shade(body, 0.45f));
      // The zip's offset is fixed while bands stand out by 3% of the depth. At depth 0.24 that is
      // 0.007 against the zip's 0.022; from a depth of about 0.73 the bands would cover it.
      c.Add(Primitives::Box({w * 0.04f, h * 1.02f, 0.02f}), vec3(0, h * 0.52f, front - 0.012f), vec3(0), vec3(1),
            palette::kSilver);
      c.Add(Primitives::RoundedBox({w * 0.07f, h * 0.12f, 0.03f}, 0.01f, 1), vec3(0, h * 0.84f, front - 0.03f),
            vec3(0), vec3(1), palette::kSilver);
      for (float s : {-1.0f, 1.0f})
        c.Add(Primitives::Box({w * 0.2f, h * 0.03f, 0.03f}), vec3(s * w * 0.25f, h * 0.34f, front - 0.004f),
              vec3(0, 0, s * 28), vec3(1), palette::Shade(body, 0.6f));
      AddBand(c, size, h * 0.05f, h * 0.1f, trim);
      break;
    }
    case 5: {  // tracksuit top: side stripes, collar, zip, stars
      c.Add(ModelShapes::Frustum(neck * 1.15f, neck * 1.1f, h * 0.1f, 16), vec3(0, h * 1.01f, 0), vec3(0),
            vec3(1, 1, 0.85f), trim);
      c.Add(Primitives::Cylinder(neck * 0.95f, 0.02f, 16), vec3(0, h * 1.065f, 0), vec3(0), vec3(1, 1, 0.8f),
            palette::Shade(body, 0.45f));
      // Two stripes on each side: `k` of 0 and 1 puts them at -0.15 and +0.15 of the depth.
      for (float s : {-1.0f, 1.0f})
        for (float k : {0.0f, 1.0f})
          c.Add(Primitives::Box({0.02f, h * 0.96f, d * 0.12f}), vec3(s * (w * 0.5f + 0.004f), h * 0.5f, d * (k - 0.5f) * 0.3f),
                vec3(0), vec3(1), trim);
      c.Add(Primitives::Box({w * 0.035f, h * 1.0f, 0.02f}), vec3(0, h * 0.5f, front - 0.01f), vec3(0), vec3(1),
            palette::kSilver);
      AddStar(c, vec3(-w * 0.23f, h * 0.68f, front - 0.018f), w * 0.17f, 0.035f, palette::kRarity[6]);
      AddStar(c, vec3(w * 0.24f, h * 0.74f, front - 0.015f), w * 0.095f, 0.03f, palette::kOffWhite);
      AddStar(c, vec3(w * 0.2f, h * 0.46f, front - 0.015f), w * 0.075f, 0.03f, palette::kOffWhite);
      AddBand(c, size, h * 0.05f, h * 0.09f, palette::Shade(body, 0.75f));
      break;
    }
    case 6: {  // champion jersey: V-neck, side panels, big star in a laurel, trims
      // The tilt leans each bar's top outwards, so the two lower ends come together in a V.
      for (float s : {-1.0f, 1.0f}) {
        c.Add(Primitives::Box({w * 0.06f, h * 0.3f, 0.02f}), vec3(s * w * 0.075f, h * 0.86f, front - 0.008f),
              vec3(0, 0, s * -26), vec3(1), trim);
        c.Add(Primitives::Box({0.024f, h * 0.96f, d * 0.42f}), vec3(s * (w * 0.5f + 0.004f), h * 0.5f, 0), vec3(0),
              vec3(1), trim);
      }
      // Two stars on one centre; the smaller lies 0.02 nearer the viewer, leaving the larger as a
      // rim.
      AddStar(c, vec3(0, h * 0.45f, front - 0.02f), w * 0.26f, 0.035f, palette::kRarity[5]);
      AddStar(c, vec3(0, h * 0.45f, front - 0.04f), w * 0.15f, 0.03f, palette::kOffWhite);
      constexpr float kPi = 3.14159265f;
      for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 5; ++i) {
          // Five leaves on an arc from 0.78 to 1.22 pi. Cosine is negative here and the factor
          // -0.34 turns it positive, so `s` alone picks the side. The first leaf sits about 0.22
          // widths below the star's centre, the third level with it, the last as far above. Both
          // axes scale by the width, which keeps the arc round.
          const float a = kPi * (0.78f + 0.11f * i);
          c.Add(Primitives::Sphere(w * 0.04f, 6, 4),
                vec3(s * std::cos(a) * w * -0.34f, h * 0.45f + std::sin(a) * w * -0.34f, front - 0.01f), vec3(0),
                vec3(0.7f, 1.2f, 0.6f), palette::kOffWhite);
        }
      AddBand(c, size, h * 0.04f, h * 0.08f, trim);
      break;
    }
  }
  return c.Build();
}

Mesh ClothesModels::UpperSleeve(int tier, float side, float armRadius, float upperLength) {
  tier = ClampTier(tier);
  const vec4 body = Color(tier);
  const vec4 trim = Trim(tier);
  const bool longSleeve = HasLongSleeves(tier);
  const float r = armRadius * 1.3f;
  // A long sleeve runs half a radius past the elbow to overlap the forearm piece. With arm radius
  // 0.075 and upper length 0.26, `r` is 0.0975 and the length about 0.309; a short sleeve is
  // 0.161.
  const float length = longSleeve ? upperLength + r * 0.5f : upperLength * 0.62f;
  MeshCombiner c;
  c.Add(Primitives::Sphere(r * 1.06f, kSleeveSegments, 6), vec3(0), vec3(0), vec3(1), body);
  c.Add(Primitives::Cylinder(r, length, kSleeveSegments), vec3(0, -length * 0.5f, 0), vec3(0), vec3(1), body);
  switch (tier) {
    case 1:
      c.Add(Primitives::Cylinder(r * 1.05f, length * 0.22f, kSleeveSegments), vec3(0, -length * 0.55f, 0), vec3(0),
            vec3(1), trim);
      break;
    case 2:
    case 6:
      c.Add(Primitives::Cylinder(r * 1.06f, length * 0.2f, kSleeveSegments), vec3(0, -length * 0.9f, 0), vec3(0),
            vec3(1), trim);
      break;
    case 5:
      // The one place here where `side` matters: the stripes go on the outer face. ForeSleeve uses
      // the same Z factors, so the stripes continue below the elbow.
      for (float z : {-0.32f, 0.32f})
        c.Add(Primitives::Box({0.03f, length * 1.05f, r * 0.3f}), vec3(side * r * 0.9f, -length * 0.5f, z * r),
              vec3(0), vec3(1), trim);
      break;
    default:
      break;
  }
  return c.Build();
}

Mesh ClothesModels::ForeSleeve(int tier, float side, float armRadius, float foreLength) {
  tier = ClampTier(tier);
  if (!HasLongSleeves(tier)) return Mesh();
  const vec4 body = Color(tier);
  const vec4 trim = Trim(tier);
  // Slightly thinner than the upper sleeve's 1.3, so the ball at the elbow tucks inside the upper
  // sleeve's end and fills the joint when the arm bends.
  const float r = armRadius * 1.25f;
  MeshCombiner c;
  c.Add(Primitives::Sphere(r, kSleeveSegments, 6), vec3(0), vec3(0), vec3(1), body);
  c.Add(Primitives::Cylinder(r, foreLength, kSleeveSegments), vec3(0, -foreLength * 0.5f, 0), vec3(0), vec3(1), body);
  // The tracksuit's cuff matches its hem. Its stripes stop at 0.82 of the length, just above the
  // cuff's start at 0.84.
  const vec4 cuff = tier == 5 ? palette::Shade(body, 0.75f) : trim;
  c.Add(Primitives::Cylinder(r * 1.08f, foreLength * 0.22f, kSleeveSegments), vec3(0, -foreLength * 0.95f, 0), vec3(0),
        vec3(1), cuff);
  if (tier == 5)
    for (float z : {-0.32f, 0.32f})
      c.Add(Primitives::Box({0.03f, foreLength * 0.8f, r * 0.3f}), vec3(side * r * 0.9f, -foreLength * 0.42f, z * r),
            vec3(0), vec3(1), trim);
  return c.Build();
}

Mesh ClothesModels::Item(int tier) {
  tier = ClampTier(tier);
  // Only the proportions count, as the finished shirt is rescaled at the end.
  const vec3 size(0.56f, 0.62f, 0.24f);
  constexpr float kArm = 0.075f;
  constexpr float kUpper = 0.26f, kFore = 0.22f;
  const bool longSleeve = HasLongSleeves(tier);
  // Long sleeves hang closer to the body, as on a hanger; short ones stand out.
  const float spread = longSleeve ? 24.0f : 52.0f;
  MeshCombiner c;
  c.Add(Torso(tier, size), glm::mat4(1));
  for (float s : {-1.0f, 1.0f}) {
    // The pivot is set in from the torso's edge, at x = 0.23 and y = 0.52, so the sleeve's top
    // ball is partly buried and leaves no gap.
    const vec3 shoulder(s * (size.x * 0.5f - 0.05f), size.y - 0.1f, 0);
    const vec3 euler(0, 0, s * spread);
    c.Add(UpperSleeve(tier, s, kArm, kUpper), shoulder, euler);
    if (longSleeve) {
      const float a = glm::radians(s * spread);
      // This is straight down turned by the sleeve's own angle, so the forearm starts where the
      // upper arm ends. For the right side at 24 degrees the elbow is near (0.336, 0.283). The
      // angle must stay the same as in `euler`, or the halves come apart.
      const vec3 elbow = shoulder + vec3(std::sin(a), -std::cos(a), 0) * kUpper;
      c.Add(ForeSleeve(tier, s, kArm, kFore), elbow, euler);
    }
  }
  Mesh m = c.Build();
  // Fitted after everything is joined, since the spread sleeves add to the overall size.
  ModelShapes::FitToSize(m, 1.0f);
  return m;
}

}  // namespace content
