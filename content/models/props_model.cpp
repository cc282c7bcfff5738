/*
 * Assembles the game's props and rooms out of primitives whose colours are baked into the
 * vertices, so that one combined mesh can be drawn with one shared material. Mesh functions in the
 * unnamed namespace only make geometry; the Build functions turn it into objects in a world, under
 * a given parent, and add contact shadows where needed. Prop meshes are kept in static caches and
 * reused by later calls, whereas the room's own meshes depend on theme and layout and are built
 * per call. BuildLevelDecor sits on top: it looks up a theme, builds the backdrop and then places
 * the props. Models face -Z, towards the camera.
 */
#include "content/models/props_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/trigonometric.hpp>

#include "content/models/model_kit.h"
#include "content/models/model_shapes.h"
#include "content/models/palette.h"
#include "engine/core/engine_error.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"

namespace content {
namespace {

using engine::Mesh;
using engine::MeshCombiner;
using engine::Primitives;
using glm::vec3;
using glm::vec4;
using MeshPtr = std::shared_ptr<Mesh>;
constexpr float kPi = 3.14159265f;

// Wraps any integer into 0..2. C++ keeps the sign in %, so -1 gives -1, then 2 after adding 3; the
// outer % brings 4 back to 1.
int Variant(int v) { return ((v % 3) + 3) % 3; }

// Meshes built on first use, one per variant.
template <class Build>
const MeshPtr& Cached(std::array<MeshPtr, 3>& cache, int variant, Build build) {
  // `build` receives the wrapped variant, which is why the mesh functions below can index arrays
  // of three with it unchecked. The cache belongs to the caller, one array per kind of prop;
  // sharing one between two kinds would hand out the wrong mesh.
  MeshPtr& m = cache[static_cast<std::size_t>(Variant(variant))];
  if (!m) m = ModelKit::Share(build(Variant(variant)));
  return m;
}

// The material is white, so the mesh has to bring its colours in its vertices.
engine::GameObject& Lit(engine::World& world, const char* name, engine::Transform* parent, MeshPtr mesh,
                        const vec3& at = vec3(0)) {
  return ModelKit::MeshObject(world, name, parent, std::move(mesh), ModelKit::VertexLit(), at);
}

// --- trash bin -----------------------------------------------------------------------------

constexpr vec4 kBinColor = palette::Rgb(0.30f, 0.68f, 0.60f);
// The height and top radius are shared by the body, the lid and the hinge position in
// BuildTrashBin. Change them here only, or the lid no longer meets the rim.
constexpr float kBinHeight = 0.82f;
constexpr float kBinTopRadius = 0.42f;

Mesh BinBody() {
  const vec4 dark = palette::Shade(kBinColor, 0.72f);
  MeshCombiner c;
  // Frustum is centred on its origin, so lifting it by half its height stands it on y = 0.
  c.Add(ModelShapes::Frustum(0.35f, kBinTopRadius, kBinHeight, 24), vec3(0, kBinHeight * 0.5f, 0), vec3(0), vec3(1),
        kBinColor);
  c.Add(Primitives::Cylinder(0.36f, 0.06f, 24), vec3(0, 0.03f, 0), vec3(0), vec3(1), dark);
  c.Add(Primitives::Torus(kBinTopRadius, 0.035f, 24, 6), vec3(0, kBinHeight - 0.01f, 0), vec3(0), vec3(1), dark);
  // Soft ribs round the sides.
  for (int i = 0; i < 12; ++i) {
    // The half step puts the ribs at 15, 45, 75 degrees and so on. The front, -Z, is at 270
    // degrees and falls midway between the ribs at 255 and 285, which leaves room for the
    // pictogram.
    const float a = 2 * kPi * (i + 0.5f) / 12;
    const vec3 dir(std::cos(a), 0, std::sin(a));
    // The rod's axis follows the wall, whose radius is 0.36 at y = 0.12 and about 0.41 at y =
    // 0.72, so roughly half of the rod's thickness stands out.
    c.Add(ModelShapes::Rod(dir * 0.36f + vec3(0, 0.12f, 0), dir * 0.415f + vec3(0, kBinHeight - 0.1f, 0), 0.022f, 6),
          glm::mat4(1), palette::Shade(kBinColor, 1.1f));
  }
  // A pictogram of a bin on the front.
  const float front = -0.39f;
  // The pitch of -4 degrees leans the top of the sign outwards, close to the wall's own slope of
  // 0.07 over 0.82, nearly 5 degrees. An upright sign would sink into the bin at one end.
  c.Add(Primitives::RoundedBox({0.2f, 0.22f, 0.03f}, 0.03f, 1), vec3(0, 0.38f, front - 0.02f), vec3(-4, 0, 0), vec3(1),
        palette::kOffWhite);
  c.Add(Primitives::RoundedBox({0.26f, 0.04f, 0.03f}, 0.015f, 1), vec3(0, 0.52f, front - 0.025f), vec3(-4, 0, 0),
        vec3(1), palette::kOffWhite);
  c.Add(Primitives::RoundedBox({0.08f, 0.04f, 0.03f}, 0.015f, 1), vec3(0, 0.56f, front - 0.025f), vec3(-4, 0, 0),
        vec3(1), palette::kOffWhite);
  // These bars end 0.05 in front of `front`, while the sign behind them ends at 0.035, so they
  // stand out by 0.015.
  for (float x : {-0.05f, 0.0f, 0.05f})
    c.Add(Primitives::Box({0.018f, 0.15f, 0.02f}), vec3(x, 0.38f, front - 0.04f), vec3(-4, 0, 0), vec3(1),
          palette::Shade(kBinColor, 0.8f));
  return c.Build();
}

Mesh BinLid() {
  // Built around the hinge at the origin; the lid itself reaches forward (-Z).
  const vec4 lid = palette::Shade(kBinColor, 0.85f);
  MeshCombiner c;
  // The disc is shifted forward by the top radius, which brings it over the middle of the body
  // once the hinge sits on the back rim. Its extra 0.04 of radius makes it overhang the opening.
  c.Add(Primitives::Cylinder(kBinTopRadius + 0.04f, 0.08f, 24), vec3(0, 0.04f, -kBinTopRadius), vec3(0), vec3(1), lid);
  c.Add(ModelShapes::Frustum(0.3f, 0.2f, 0.06f, 20), vec3(0, 0.11f, -kBinTopRadius), vec3(0), vec3(1),
        palette::Shade(kBinColor, 0.95f));
  c.Add(Primitives::RoundedBox({0.24f, 0.06f, 0.08f}, 0.025f, 1), vec3(0, 0.17f, -kBinTopRadius), vec3(0), vec3(1),
        palette::Shade(kBinColor, 0.6f));
  // Cylinders stand along Y; the quarter turn about Z lays this one along X, on the axis the lid
  // turns about.
  c.Add(Primitives::Cylinder(0.03f, 0.3f, 8), vec3(0, 0.02f, 0), vec3(0, 0, 90), vec3(1), palette::kSilver);
  return c.Build();
}

// --- props ----------------------------------------------------------------------------------

Mesh PlantMesh(int variant) {
  // The three variants stand on y = 0 around the Y axis. The pots are solid, so a thin disc of
  // soil covers the top cap: in the first one its upper face is at 0.51, just above the cap at 0.5
  // and inside the rim ring.
  MeshCombiner c;
  const vec4 soil = palette::Rgb(0.45f, 0.3f, 0.22f);
  switch (variant) {
    case 0: {  // a round bush in a terracotta pot
      const vec4 pot = palette::Rgb(0.86f, 0.5f, 0.34f);
      const vec4 leaf = palette::Rgb(0.40f, 0.74f, 0.38f);
      c.Add(ModelShapes::Frustum(0.28f, 0.36f, 0.5f, 18), vec3(0, 0.25f, 0), vec3(0), vec3(1), pot);
      c.Add(Primitives::Torus(0.36f, 0.05f, 18, 6), vec3(0, 0.5f, 0), vec3(0), vec3(1), palette::Shade(pot, 0.85f));
      c.Add(Primitives::Cylinder(0.33f, 0.02f, 18), vec3(0, 0.5f, 0), vec3(0), vec3(1), soil);
      // The foliage is four overlapping balls; their different shades keep them apart where they
      // meet.
      c.Add(Primitives::Sphere(0.42f, 14, 10), vec3(0, 0.88f, 0), vec3(0), vec3(1), leaf);
      c.Add(Primitives::Sphere(0.3f, 12, 8), vec3(0.26f, 1.12f, -0.05f), vec3(0), vec3(1), palette::Shade(leaf, 1.1f));
      c.Add(Primitives::Sphere(0.28f, 12, 8), vec3(-0.24f, 1.08f, 0.05f), vec3(0), vec3(1), palette::Shade(leaf, 0.92f));
      c.Add(Primitives::Sphere(0.24f, 12, 8), vec3(0.02f, 1.34f, 0.02f), vec3(0), vec3(1), palette::Shade(leaf, 1.05f));
      break;
    }
    case 1: {  // tall leaves in a glazed pot
      const vec4 pot = palette::Rgb(0.42f, 0.58f, 0.92f);
      const vec4 leaf = palette::Rgb(0.30f, 0.66f, 0.42f);
      c.Add(Primitives::Cylinder(0.32f, 0.55f, 18), vec3(0, 0.275f, 0), vec3(0), vec3(1), pot);
      c.Add(Primitives::Torus(0.32f, 0.045f, 18, 6), vec3(0, 0.55f, 0), vec3(0), vec3(1), palette::kOffWhite);
      c.Add(Primitives::Cylinder(0.29f, 0.02f, 18), vec3(0, 0.55f, 0), vec3(0), vec3(1), soil);
      for (int i = 0; i < 7; ++i) {
        // Yaw spreads seven leaves about 51 degrees apart, while the lean cycles through 18, 30
        // and 42 degrees and the length alternates between 1 and 1.15, which breaks up the regular
        // ring.
        const float yaw = 360.0f * i / 7;
        const float lean = 18.0f + 12.0f * (i % 3);
        const float length = 1.0f + 0.15f * (i % 2);
        const float a = glm::radians(yaw), l = glm::radians(lean);
        // Where +Y points after a lean about X and then a yaw about Y. It must match the Euler
        // angles passed below, or the leaves would slide sideways off the pot's centre.
        const vec3 dir(std::sin(l) * std::sin(a), std::cos(l), std::sin(l) * std::cos(a));
        // Centring a leaf at 0.45 of its length instead of half pushes its root a little below the
        // soil, so no gap shows. The Z scale of 0.35 flattens the capsule into a blade before it
        // is turned.
        c.Add(Primitives::Capsule(0.1f, length, 10, 4), vec3(0, 0.55f, 0) + dir * (length * 0.45f), vec3(lean, yaw, 0),
              vec3(1, 1, 0.35f), i % 2 ? leaf : palette::Shade(leaf, 1.15f));
      }
      break;
    }
    default: {  // a cactus with a flower
      const vec4 pot = palette::kOffWhite;
      const vec4 cactus = palette::Rgb(0.45f, 0.72f, 0.42f);
      c.Add(ModelShapes::Frustum(0.26f, 0.32f, 0.42f, 18), vec3(0, 0.21f, 0), vec3(0), vec3(1), pot);
      c.Add(Primitives::Torus(0.32f, 0.04f, 18, 6), vec3(0, 0.42f, 0), vec3(0), vec3(1), palette::kRarity[5]);
      c.Add(Primitives::Cylinder(0.29f, 0.02f, 18), vec3(0, 0.42f, 0), vec3(0), vec3(1), soil);
      // The trunk starts below the soil at 0.42 and ends just under the flower at 1.43.
      c.Add(Primitives::Capsule(0.17f, 1.05f, 14, 8), vec3(0, 0.9f, 0), vec3(0), vec3(1), cactus);
      // An arm is two rods that share an end point, so their rounded ends form the elbow. The
      // first rod starts at x = 0.12, inside the trunk's radius of 0.17, which hides the joint.
      c.Add(ModelShapes::Rod({0.12f, 0.85f, 0}, {0.32f, 0.85f, 0}, 0.08f), glm::mat4(1), cactus);
      c.Add(ModelShapes::Rod({0.32f, 0.85f, 0}, {0.32f, 1.1f, 0}, 0.08f), glm::mat4(1), cactus);
      c.Add(ModelShapes::Rod({-0.12f, 0.7f, 0}, {-0.3f, 0.7f, 0}, 0.07f), glm::mat4(1), cactus);
      c.Add(ModelShapes::Rod({-0.3f, 0.7f, 0}, {-0.3f, 0.9f, 0}, 0.07f), glm::mat4(1), cactus);
      // The star faces -Z as built; 90 degrees about X turns it to face up.
      c.Add(ModelShapes::Star(0.1f, 0.05f, 5, 0.05f), vec3(0, 1.43f, 0), vec3(90, 0, 0), vec3(1),
            palette::Rgb(0.98f, 0.55f, 0.7f));
      break;
    }
  }
  return c.Build();
}

Mesh ConeMesh(int variant) {
  const vec4 colors[] = {palette::kRarity[4], palette::kRarity[6], palette::kRarity[2]};
  // Variants are orange, gold and blue. The index is used as it comes, so it has to be 0..2
  // already.
  const vec4 body = colors[variant];
  MeshCombiner c;
  c.Add(Primitives::RoundedBox({0.72f, 0.08f, 0.72f}, 0.03f, 1), vec3(0, 0.04f, 0), vec3(0), vec3(1),
        palette::Shade(body, 0.75f));
  constexpr float kHeight = 0.85f, kRadius = 0.3f;
  // The cone stands on the base plate, whose top is at y = 0.08.
  c.Add(Primitives::Cone(kRadius, kHeight, 20), vec3(0, 0.08f + kHeight * 0.5f, 0), vec3(0), vec3(1), body);
  for (float t : {0.3f, 0.6f}) {
    // A light band hugging the cone between heights t and t + 0.12 of it.
    const float r0 = kRadius * (1 - t) + 0.006f, r1 = kRadius * (1 - t - 0.12f) + 0.006f;
    // The radii follow the cone's taper plus 0.006, enough to keep the band outside the surface.
    // For t = 0.3 they run from 0.216 to 0.18, over a height of 0.102 centred at y = 0.386.
    c.Add(ModelShapes::Frustum(r0, r1, kHeight * 0.12f, 20), vec3(0, 0.08f + kHeight * (t + 0.06f), 0), vec3(0),
          vec3(1), palette::kOffWhite);
  }
  return c.Build();
}

// The origin is at the middle of the bottom edge, so a poster 2 units tall rises from where it is
// placed. Its caption is three stripes of 1.1, 0.825 and 0.55 width, at heights 0.32, 0.22 and
// 0.12.
Mesh PosterMesh(int variant) {
  const vec4 panels[] = {palette::Rgb(0.30f, 0.52f, 0.92f), palette::Rgb(0.95f, 0.45f, 0.42f),
                         palette::Rgb(0.58f, 0.42f, 0.84f)};
  const vec4 panel = panels[variant];
  constexpr float kW = 1.6f, kH = 2.0f;
  MeshCombiner c;
  c.Add(Primitives::RoundedBox({kW, kH, 0.08f}, 0.06f, 1), vec3(0, kH * 0.5f, 0), vec3(0), vec3(1), palette::kOffWhite);
  // The layers step towards the viewer so that no two front faces share a plane: the board ends at
  // z = -0.04, this panel at -0.055, the caption at -0.07 and the flat icons at -0.09.
  c.Add(Primitives::Box({kW - 0.2f, kH - 0.2f, 0.02f}), vec3(0, kH * 0.5f, -0.045f), vec3(0), vec3(1), panel);
  const vec3 icon(0, kH * 0.56f, -0.07f);
  switch (variant) {
    case 0:
      c.Add(ModelShapes::Bolt(1.1f, 0.04f), icon, vec3(0), vec3(1.1f, 1, 1), palette::kVoltYellow);
      break;
    case 1:
      c.Add(ModelShapes::Star(0.55f, 0.24f, 5, 0.04f), icon, vec3(0), vec3(1), palette::kOffWhite);
      break;
    default: {  // a trophy
      const vec4 gold = palette::kRarity[6];
      // Squashed to a quarter of its depth, the cup becomes a relief on the poster instead of a
      // full round body.
      c.Add(ModelShapes::Frustum(0.14f, 0.34f, 0.5f, 16), icon + vec3(0, 0.12f, 0), vec3(0), vec3(1, 1, 0.25f), gold);
      // The handles are rings turned upright by 90 degrees about X. Their inner halves disappear
      // into the cup.
      for (float s : {-1.0f, 1.0f})
        c.Add(Primitives::Torus(0.13f, 0.035f, 12, 4), icon + vec3(s * 0.34f, 0.18f, 0), vec3(90, 0, 0), vec3(1), gold);
      c.Add(Primitives::Box({0.08f, 0.2f, 0.04f}), icon + vec3(0, -0.23f, 0), vec3(0), vec3(1), gold);
      c.Add(Primitives::RoundedBox({0.4f, 0.1f, 0.05f}, 0.02f, 1), icon + vec3(0, -0.36f, 0), vec3(0), vec3(1), gold);
      break;
    }
  }
  // A band of stripes along the bottom, like a printed caption.
  for (int i = 0; i < 3; ++i)
    c.Add(Primitives::Box({(kW - 0.5f) * (1 - 0.25f * i), 0.06f, 0.02f}), vec3(0, 0.32f - 0.1f * i, -0.06f), vec3(0),
          vec3(1), palette::Mix(panel, palette::kOffWhite, 0.6f));
  return c.Build();
}

Mesh DumbbellsMesh(int variant) {
  const vec4 colors[] = {palette::kRarity[5], palette::kRarity[2], palette::kRarity[1]};
  const vec4 weight = colors[variant];
  MeshCombiner c;
  for (int i = 0; i < 2; ++i) {
    // The height of 0.14 equals the radius of the larger plates, so the dumbbells rest on the
    // floor. The second one lies 0.42 further back and is turned to 35 degrees, against 10 for the
    // first.
    const vec3 at(0.1f * i, 0.14f, 0.42f * i);
    const float yaw = 10.0f + 25.0f * i;
    // One dumbbell is combined around its own centre first, so the yaw turns bar and plates
    // together.
    MeshCombiner one;
    one.Add(Primitives::Cylinder(0.035f, 0.6f, 8), vec3(0), vec3(0, 0, 90), vec3(1), palette::kSilver);
    for (float s : {-1.0f, 1.0f}) {
      one.Add(Primitives::Cylinder(0.14f, 0.12f, 14), vec3(s * 0.24f, 0, 0), vec3(0, 0, 90), vec3(1), weight);
      one.Add(Primitives::Cylinder(0.11f, 0.06f, 14), vec3(s * 0.32f, 0, 0), vec3(0, 0, 90), vec3(1),
              palette::Shade(weight, 0.8f));
    }
    c.Add(one.Build(), at, vec3(0, yaw, 0));
  }
  return c.Build();
}

// The room's floor and wall are vertex-coloured geometry rather than textured planes: they
// cover most of the screen, and untextured surfaces are shaded per vertex and only
// interpolated per pixel.

// Square checker tiles of `cell` units in XZ facing +Y, centred on the origin, starting
// with `a` at the (-x, -z) corner; the last row and column are cut to the plane's size.
Mesh CheckerFloor(float width, float depth, float cell, const vec4& a, const vec4& b) {
  MeshCombiner floor;
  // The small tolerance absorbs rounding in the division: a width of exactly six cells that comes
  // out as 6.0000005 would otherwise gain a seventh column of almost no width.
  const int columns = int(std::ceil(width / cell - 1e-4f)), rows = int(std::ceil(depth / cell - 1e-4f));
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      // Tiles are laid out from 0 to width and shifted by half the width when added. With width 5
      // and cell 2 there are three columns; the last covers 4..5 and is centred at x = 2.
      const float x0 = i * cell, x1 = std::min(x0 + cell, width);
      const float z0 = j * cell, z1 = std::min(z0 + cell, depth);
      floor.Add(Primitives::Plane(x1 - x0, z1 - z0), vec3((x0 + x1 - width) * 0.5f, 0, (z0 + z1 - depth) * 0.5f),
                vec3(0), vec3(1), (i + j) % 2 == 0 ? a : b);
    }
  return floor.Build();
}

// A plane in XZ facing +Y whose colour eases (smoothstep) from `near` at -z to `far` at +z,
// in enough bands that the steps of the ease do not show.
Mesh GradientPlane(float width, float depth, const vec4& near, const vec4& far) {
  // Colours are only interpolated between vertices, so two rows would give a straight ramp;
  // sixteen bands give seventeen rows to follow the curve. When the plane is stood up as a wall by
  // -90 degrees about X, its -z edge comes down to the floor, so `near` is the colour at the
  // bottom.
  constexpr int kBands = 16;
  Mesh m = Primitives::Plane(width, depth, 1, kBands);
  m.colors.resize(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    // Maps z from -depth/2..depth/2 to 0..1; the clamp removes rounding at the two ends. A quarter
    // of the way along, t = 0.25 eases to about 0.156.
    const float t = std::clamp(m.positions[i].z / depth + 0.5f, 0.0f, 1.0f);
    m.colors[i] = glm::mix(near, far, t * t * (3 - 2 * t));
  }
  return m;
}

// Separate from ModelKit's glow because the tint lives in the material, and recolouring that one
// would change its other users. Both faces are drawn.
const std::shared_ptr<engine::Material>& MarkerGlow() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(palette::Rgb(1.0f, 0.96f, 0.78f, 0.42f), false);
    m->name = "DropAreaGlow";
    m->texture = engine::ProceduralTextures::RadialFalloff(64, 0.2f);
    m->texture->repeat = false;
    m->transparent = true;
    m->cullBackFaces = false;
    return m;
  }();
  return material;
}

}  // namespace

// The two meshes are built once and shared by all bins. The lid is an object of its own, apart
// from the body, so it can move while the body stays still; `bin.lid` gives the caller access to
// it.
TrashBinModel BuildTrashBin(engine::World& world, engine::Transform* parent) {
  static const MeshPtr body = ModelKit::Share(BinBody());
  static const MeshPtr lid = ModelKit::Share(BinLid());
  TrashBinModel bin;
  bin.root = &world.CreateObject("TrashBin", parent);
  Lit(world, "Body", &bin.root->GetTransform(), body);
  ModelKit::Shadow(world, &bin.root->GetTransform(), 0.55f);
  // The lid's origin is the hinge, on the rim at the back of the bin. Turning the object about X
  // therefore swings the lid open, and a positive angle raises its front edge.
  bin.lid = &Lit(world, "Lid", &bin.root->GetTransform(), lid, vec3(0, kBinHeight, kBinTopRadius));
  return bin;
}

engine::GameObject& BuildBoardPlatform(engine::World& world, engine::Transform* parent, const glm::vec2& size) {
  static std::shared_ptr<Mesh> cached;
  static glm::vec2 cachedSize(-1);
  // Only the last size is kept. Asking for another one rebuilds the mesh and replaces the pointer,
  // so switching back and forth between two sizes builds again at every switch. Sizes are compared
  // exactly.
  if (!cached || cachedSize != size) {
    const vec4 top = palette::Rgb(0.62f, 0.73f, 0.95f);
    MeshCombiner c;
    // The top surface lies at y = 0, so things placed on the board need no offset. The darker slab
    // below is 0.07 wider on each side and reaches down to -0.35.
    c.Add(Primitives::RoundedBox({size.x, 0.3f, size.y}, 0.15f, 3), vec3(0, -0.15f, 0), vec3(0), vec3(1), top);
    c.Add(Primitives::RoundedBox({size.x + 0.14f, 0.18f, size.y + 0.14f}, 0.09f, 2), vec3(0, -0.26f, 0), vec3(0),
          vec3(1), palette::Shade(top, 0.72f));
    cached = ModelKit::Share(c.Build());
    cachedSize = size;
  }
  engine::GameObject& platform = Lit(world, "BoardPlatform", parent, cached);
  // The shadow is lowered to the underside of the slab, since the platform's origin is at its top.
  ModelKit::Shadow(world, &platform.GetTransform(), std::max(size.x, size.y) * 0.62f, vec3(0, -0.35f, 0));
  return platform;
}

engine::GameObject& BuildCellTile(engine::World& world, engine::Transform* parent, int index, float side) {
  static std::array<MeshPtr, 2> cached;
  static float cachedSide = -1;
  // Both tones depend on the side length, so a new length drops them together; keeping one would
  // mix tile sizes.
  if (cachedSide != side) cached = {}, cachedSide = side;
  // Only the parity of `index` counts. Adding 2 keeps negative values in range: -1 gives 1.
  const int tone = (index % 2 + 2) % 2;
  if (!cached[tone]) {
    const vec4 tones[] = {palette::Rgb(0.99f, 0.97f, 0.92f), palette::Rgb(0.90f, 0.94f, 0.99f)};
    MeshCombiner c;
    // A darker base with a lighter inset face on top: a two-tone bevel.
    const float base = kCellTileTop - 0.015f;
    // The base stops 0.015 short of kCellTileTop. The 0.03 thick face is centred on that level, so
    // it sinks halfway into the base and its top lands exactly on kCellTileTop. It is 0.05
    // narrower on each side, which leaves the darker border visible.
    c.Add(Primitives::RoundedBox({side, base, side}, 0.035f, 2), vec3(0, base * 0.5f, 0), vec3(0), vec3(1),
          palette::Shade(tones[tone], 0.88f));
    c.Add(Primitives::RoundedBox({side - 0.1f, 0.03f, side - 0.1f}, 0.012f, 1), vec3(0, kCellTileTop - 0.015f, 0),
          vec3(0), vec3(1), tones[tone]);
    cached[tone] = ModelKit::Share(c.Build());
  }
  return Lit(world, "CellTile", parent, cached[tone]);
}

engine::GameObject& BuildDropAreaMarker(engine::World& world, engine::Transform* parent, DropAreaKind kind,
                                        float radius) {
  // One ring of radius 0.5 serves every marker and is sized by its object's scale. Its colour is
  // set before Share, after which a mesh's colours are not to change; the alpha of 0.6 shows
  // through the translucent vertex-colour material.
  static const MeshPtr ring = [] {
    Mesh m = Primitives::Torus(0.5f, 0.03f, 32, 6);
    m.SetColor(palette::Rgb(0.99f, 0.98f, 0.92f, 0.6f));
    return ModelKit::Share(std::move(m));
  }();
  const bool shoes = kind == DropAreaKind::Shoes;
  engine::GameObject& marker = world.CreateObject(shoes ? "ShoesAreaMarker" : "ClothesAreaMarker", parent);
  // Shoes: flat on the belt; clothes: standing, facing the camera.
  const vec3 euler = shoes ? vec3(0) : vec3(-90, 0, 0);
  // The disc and the ring both have radius 0.5, so they are scaled by the diameter.
  const float d = radius * 2;
  // The glow reaches 20 percent past the marker's radius: for radius 1 the scale is 2.4 and the
  // glow's radius 1.2. On the belt it is raised by 0.01 and the ring by 0.02, which keeps both off
  // the surface and apart from each other. The -90 degrees used for clothes turn the disc's upper
  // side towards -Z.
  ModelKit::MeshObject(world, "Glow", &marker.GetTransform(), ModelKit::UnitDisc(), MarkerGlow(),
                       vec3(0, shoes ? 0.01f : 0, 0), euler, vec3(d * 1.2f, 1, d * 1.2f));
  ModelKit::MeshObject(world, "Ring", &marker.GetTransform(), ring, ModelKit::VertexTranslucent(),
                       vec3(0, shoes ? 0.02f : 0, 0), euler, vec3(d, shoes ? 0.4f : d, shoes ? d : 0.4f));
  return marker;
}

// The values are matched to RoomTheme's fields by position, so reordering those fields means
// reordering every list here.
RoomTheme LevelRoomTheme(int index) {
  switch (index) {
    case 0:
      return {"Tutorial", palette::kCream, palette::Shade(palette::kCream, 0.96f), palette::kCream, palette::kSky,
              palette::Rgb(0.98f, 0.84f, 0.52f), palette::Rgb(0.46f, 0.78f, 0.42f), 0};
    case 1:
      return {"Park", palette::Rgb(0.80f, 0.91f, 0.68f), palette::Rgb(0.75f, 0.88f, 0.63f),
              palette::Rgb(0.93f, 0.96f, 0.86f), palette::Rgb(0.66f, 0.85f, 0.98f), palette::Rgb(0.98f, 0.96f, 0.88f),
              palette::Rgb(0.38f, 0.70f, 0.36f), 1};
    case 2:
      return {"Gym", palette::Rgb(0.90f, 0.85f, 0.94f), palette::Rgb(0.86f, 0.80f, 0.91f),
              palette::Rgb(0.99f, 0.88f, 0.80f), palette::Rgb(0.80f, 0.78f, 0.97f), palette::Rgb(0.56f, 0.62f, 0.90f),
              palette::Rgb(0.95f, 0.45f, 0.40f), 2};
    case 3:
      return {"Beach", palette::Rgb(0.99f, 0.91f, 0.72f), palette::Rgb(0.97f, 0.87f, 0.66f),
              palette::Rgb(0.99f, 0.93f, 0.80f), palette::Rgb(0.55f, 0.85f, 0.95f), palette::Rgb(0.99f, 0.62f, 0.46f),
              palette::Rgb(0.98f, 0.74f, 0.24f), 0};
    default:
      // An unknown theme is an error, unlike a prop variant, which wraps round.
      throw engine::EngineError("room theme " + std::to_string(index) + " does not exist (themes are 0..3)");
  }
}

engine::GameObject& BuildRoomBackdrop(engine::World& world, engine::Transform* parent, const RoomTheme& theme,
                                      const RoomLayout& layout) {
  engine::GameObject& root = world.CreateObject("Room", parent);
  engine::Transform* t = &root.GetTransform();
  // backZ has to lie beyond frontZ, since the difference is the depth of the floor. The floor is
  // placed at the midpoint of the two and 0.005 below y = 0, which leaves contact shadows at 0.004
  // clear of it.
  const float depth = layout.backZ - layout.frontZ;
  // Floor: big soft checker tiles, two units a side.
  ModelKit::MeshObject(world, "Floor", t,
                       ModelKit::Share(CheckerFloor(layout.width, depth, 2, theme.floorA, theme.floorB)),
                       ModelKit::VertexUnlit(), vec3(0, -0.005f, (layout.frontZ + layout.backZ) * 0.5f));
  // Back wall: cream at the floor rising to sky; the plane turned up to face the camera.
  ModelKit::MeshObject(world, "Wall", t,
                       ModelKit::Share(GradientPlane(layout.width, layout.wallHeight, theme.wallBottom, theme.wallTop)),
                       ModelKit::VertexUnlit(), vec3(0, layout.wallHeight * 0.5f, layout.backZ), vec3(-90, 0, 0));
  // At 0.35 high and 0.2 thick, lifted by 0.175 and moved forward by 0.1, it stands on the floor
  // with its back against the wall. Unlike the floor and wall it is drawn lit.
  Mesh skirting = Primitives::RoundedBox({layout.width, 0.35f, 0.2f}, 0.05f, 1);
  skirting.SetColor(theme.trim);
  Lit(world, "Skirting", t, ModelKit::Share(std::move(skirting)), vec3(0, 0.175f, layout.backZ - 0.1f));
  // A window up on the wall, off to one side.
  MeshCombiner window;
  // The window is 2 units tall and its centre is held at least 1.2 below the top of the wall,
  // leaving a gap of 0.2 or more. With a wall of 5 the centre drops from 4.6 to 3.8.
  window.Add(Primitives::RoundedBox({2.4f, 2.0f, 0.12f}, 0.12f, 1), vec3(0), vec3(0), vec3(1), theme.trim);
  // The pane ends 0.07 in front of the window's centre, past the frame's 0.06, and the two
  // crossing bars reach 0.1, so the layers do not share a front plane.
  window.Add(Primitives::Box({2.1f, 1.7f, 0.04f}), vec3(0, 0, -0.05f), vec3(0), vec3(1),
             palette::Mix(theme.wallTop, palette::kOffWhite, 0.45f));
  window.Add(Primitives::Box({0.08f, 1.7f, 0.06f}), vec3(0, 0, -0.07f), vec3(0), vec3(1), theme.trim);
  window.Add(Primitives::Box({2.1f, 0.08f, 0.06f}), vec3(0, 0, -0.07f), vec3(0), vec3(1), theme.trim);
  // Centred high on the wall, above the runner's head and between the posters.
  Lit(world, "Window", t, ModelKit::Share(window.Build()),
      vec3(0, std::min(4.6f, layout.wallHeight - 1.2f), layout.backZ - 0.07f));
  return root;
}

engine::GameObject& BuildPlant(engine::World& world, engine::Transform* parent, int variant) {
  // Local to this function, as the other props have their own; the slots are filled as variants
  // are first asked for.
  static std::array<MeshPtr, 3> cache;
  engine::GameObject& o = Lit(world, "Plant", parent, Cached(cache, variant, PlantMesh));
  // As a child of the plant, the shadow follows its scale: at 1.5 its radius grows from 0.45 to
  // 0.675. The same goes for the other props with a shadow.
  ModelKit::Shadow(world, &o.GetTransform(), 0.45f);
  return o;
}

engine::GameObject& BuildTrafficCone(engine::World& world, engine::Transform* parent, int variant) {
  static std::array<MeshPtr, 3> cache;
  engine::GameObject& o = Lit(world, "Cone", parent, Cached(cache, variant, ConeMesh));
  ModelKit::Shadow(world, &o.GetTransform(), 0.45f);
  return o;
}

engine::GameObject& BuildPoster(engine::World& world, engine::Transform* parent, int variant) {
  static std::array<MeshPtr, 3> cache;
  // No contact shadow here, since posters hang on the wall.
  return Lit(world, "Poster", parent, Cached(cache, variant, PosterMesh));
}

engine::GameObject& BuildDumbbells(engine::World& world, engine::Transform* parent, int variant) {
  static std::array<MeshPtr, 3> cache;
  engine::GameObject& o = Lit(world, "Dumbbells", parent, Cached(cache, variant, DumbbellsMesh));
  // The two dumbbells lie at z = 0 and z = 0.42, so the shadow is centred about halfway between
  // them and stretched to cover both.
  ModelKit::Shadow(world, &o.GetTransform(), 0.5f, vec3(0.05f, 0, 0.2f), {1.2f, 1.4f});
  return o;
}

engine::GameObject& BuildLevelDecor(engine::World& world, engine::Transform* parent, int themeIndex,
                                    const RoomLayout& layout) {
  // Looked up first, because it throws for an index outside 0..3 and at this point no object has
  // been created yet.
  const RoomTheme theme = LevelRoomTheme(themeIndex);
  engine::GameObject& decor = world.CreateObject("Decor", parent);
  engine::Transform* t = &decor.GetTransform();
  BuildRoomBackdrop(world, t, theme, layout);
  const float back = layout.backZ - 1.0f;   // just in front of the wall
  // A poster's board reaches 0.04 behind its origin, or 0.048 at the scale of 1.2 used below, so
  // an offset of 0.06 keeps it just clear of the wall.
  const float wall = layout.backZ - 0.06f;  // posters hang here
  // Props read at the back of the room only when they are big: half as large again.
  auto place = [](engine::GameObject& o, const vec3& at, float yaw = 0, float scale = 1.5f) {
    // Replaces the whole local pose, which the prop builders leave at its default. Only yaw can be
    // given, so props stay upright.
    o.GetTransform().SetLocalPosition(at);
    o.GetTransform().SetLocalEulerAngles({0, yaw, 0});
    o.GetTransform().SetLocalScale(vec3(scale));
  };
  const int v = theme.variant;
  switch (themeIndex) {
    case 0:  // tutorial: calm, two plants and one poster
      place(BuildPlant(world, t, 0), {-4.6f, 0, back});
      place(BuildPlant(world, t, 0), {4.7f, 0, back - 0.3f}, 40, 1.3f);
      // At scale 1.2 a poster is 1.92 wide, so this one covers x from -3.36 to -1.44 and stays
      // clear of the window's edge at -1.2. Its top is at 2.4 + 2 * 1.2 = 4.8.
      place(BuildPoster(world, t, 0), {-2.4f, 2.4f, wall}, 0, 1.2f);
      break;
    case 1:  // park: tall plants, a row of cones, a star poster
      place(BuildPlant(world, t, 1), {-4.5f, 0, back});
      place(BuildPlant(world, t, 1), {4.8f, 0, back - 2.4f}, 70, 1.7f);
      // The cones stand at x = 3.0, 3.8 and 4.6, turned by 0, 15 and 30 degrees so that the square
      // bases do not line up.
      for (int i = 0; i < 3; ++i) place(BuildTrafficCone(world, t, 1), {3.0f + 0.8f * i, 0, back + 0.2f}, 15.0f * i);
      place(BuildPoster(world, t, 1), {2.6f, 2.4f, wall}, 0, 1.2f);
      break;
    case 2:  // gym: dumbbells, a cactus, two posters, blue cones by the side
      // The dumbbells are only 0.6 long as built, hence the larger scale of 2.2.
      place(BuildDumbbells(world, t, 0), {-4.2f, 0, back}, -20, 2.2f);
      place(BuildPlant(world, t, 2), {4.6f, 0, back});
      place(BuildPoster(world, t, 0), {-2.5f, 2.4f, wall}, 0, 1.2f);
      place(BuildPoster(world, t, 2), {2.5f, 2.4f, wall}, 0, 1.2f);
      place(BuildTrafficCone(world, t, 2), {-4.8f, 0, back - 2.8f});
      place(BuildTrafficCone(world, t, 2), {-4.2f, 0, back - 3.4f}, 30);
      break;
    // Only theme 3 gets here, as other indices have a case or have thrown already. A theme added
    // to LevelRoomTheme would also get these props until it has its own case.
    default:  // beach: orange cones, a bush and tall leaves, a trophy poster
      place(BuildPlant(world, t, 1), {4.6f, 0, back}, 20, 1.7f);
      place(BuildPlant(world, t, 0), {-4.7f, 0, back - 0.2f});
      place(BuildTrafficCone(world, t, 0), {-3.7f, 0, back + 0.1f});
      place(BuildTrafficCone(world, t, 0), {-3.0f, 0, back + 0.3f}, 30);
      place(BuildPoster(world, t, 2), {-2.4f, 2.4f, wall}, 0, 1.2f);
      // The theme's variant shifts the choice of dumbbells. The sum may pass 2, because the
      // builder wraps it.
      place(BuildDumbbells(world, t, 1 + v), {4.1f, 0, back - 2.6f}, 35, 2.2f);
      break;
  }
  return decor;
}

}  // namespace content
