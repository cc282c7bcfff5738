/*
 * Puts together the treadmill's frames, lights and belts from simple shapes. FrameMesh and
 * LightsMesh each merge one level's parts into a single mesh, and CachedMesh keeps the result so
 * that further treadmills share it. FillTreadmillLevel hangs both meshes under a level's root,
 * either at once through BuildTreadmillLevel or later from a LazyModel callback. The belts share
 * their plane and textures too, but each gets a new material, so that scrolling one leaves the
 * others still.
 */
#include "content/models/treadmill_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/trigonometric.hpp>
#include <string>

#include "content/models/lazy_model.h"
#include "content/models/model_kit.h"
#include "content/models/model_shapes.h"
#include "content/models/palette.h"
#include "engine/core/engine_error.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/texture.h"

namespace content {
namespace {

using engine::Mesh;
using engine::MeshCombiner;
using engine::Primitives;
using glm::vec3;
using glm::vec4;
using Size = TreadmillSize;

struct LevelStyle {
  vec4 frame;   // deck and rails
  vec4 accent;  // trims, grips
  vec4 light;   // side light colour (unused below level 2)
};

// The last case stands for level 3 but would take any other number too, so the range is settled
// beforehand, by CheckTreadmillLevel or by the loop in BuildTreadmillModel.
LevelStyle Style(int level) {
  switch (level) {
    case 0: return {palette::Rgb(0.58f, 0.63f, 0.72f), palette::Shade(palette::kRarity[0], 0.8f), {}};
    case 1: return {palette::Rgb(0.33f, 0.70f, 0.52f), palette::kOffWhite, {}};
    case 2: return {palette::Rgb(0.30f, 0.45f, 0.88f), palette::kOffWhite, palette::Rgb(0.35f, 0.95f, 1.0f)};
    default: return {palette::Rgb(0.26f, 0.22f, 0.46f), palette::kRarity[6], palette::Rgb(1.0f, 0.55f, 0.75f)};
  }
}

// The deck is 0.4 wider than the belt, which leaves 0.2 on each side for the rails. Its top lies
// at 0.19 + 0.11 = 0.30, just under the belt's 0.32, so it does not cover the belt.
constexpr float kDeckWidth = 1.5f;
constexpr float kDeckLength = 3.2f;
constexpr float kFront = 1.45f;  // z of the console end of the deck

// Everything lit: deck, rollers, rails, uprights, console.
Mesh FrameMesh(int level) {
  const LevelStyle s = Style(level);
  const vec4 dark = palette::Shade(s.frame, 0.7f);
  MeshCombiner c;
  // Deck, with a darker skirt and rounded feet.
  c.Add(Primitives::RoundedBox({kDeckWidth, 0.22f, kDeckLength}, 0.1f, 2), vec3(0, 0.19f, 0), vec3(0), vec3(1), s.frame);
  c.Add(Primitives::RoundedBox({kDeckWidth - 0.1f, 0.08f, kDeckLength - 0.1f}, 0.04f, 1), vec3(0, 0.06f, 0), vec3(0),
        vec3(1), dark);
  for (float x : {-0.6f, 0.6f})
    for (float z : {-1.4f, 1.4f})
      c.Add(Primitives::RoundedBox({0.2f, 0.06f, 0.2f}, 0.03f, 1), vec3(x, 0.03f, z), vec3(0), vec3(1), palette::kInk);
  // Rollers show at both ends of the belt.
  for (float z : {-1.5f, 1.5f})
    c.Add(Primitives::Cylinder(0.1f, Size::kBeltWidth + 0.02f, 16), vec3(0, Size::kBeltTop - 0.1f, z), vec3(0, 0, 90),
          vec3(1), palette::kSilver);
  // Side rails beside the belt.
  const float railX = Size::kBeltWidth * 0.5f + 0.1f;
  // railX is 0.65 and a rail is 0.2 wide, so it fills the gap from the belt's edge at 0.55 to the
  // deck's at 0.75. It rises to 0.38, which is 0.06 above the belt.
  for (float x : {-railX, railX})
    c.Add(Primitives::RoundedBox({0.2f, 0.08f, kDeckLength - 0.15f}, 0.035f, 1), vec3(x, Size::kBeltTop + 0.02f, 0),
          vec3(0), vec3(1), level == 3 ? s.accent : palette::Shade(s.frame, 1.12f));

  // Uprights and console at the front.
  const float consoleY = 1.5f + 0.06f * level;
  // The console sits nearer the runner than the feet of the uprights, so they lean towards him,
  // and 0.06 higher with each level: 1.5 at level 0, 1.68 at level 3.
  const float consoleZ = kFront - 0.2f;
  if (level == 0) {
    c.Add(ModelShapes::Rod({0, 0.3f, kFront + 0.08f}, {0, consoleY, consoleZ}, 0.07f), glm::mat4(1), s.frame);
    c.Add(Primitives::RoundedBox({0.7f, 0.22f, 0.24f}, 0.08f, 2), vec3(0, consoleY, consoleZ), vec3(-35, 0, 0),
          vec3(1), s.frame);
  } else {
    const float postX = 0.66f;
    const float railY = 1.12f + 0.04f * level;
    for (float sx : {-1.0f, 1.0f}) {
      c.Add(ModelShapes::Rod({sx * postX, 0.3f, kFront}, {sx * (postX - 0.06f), consoleY, consoleZ}, 0.065f),
            glm::mat4(1), s.frame);
      // Handrail along the side, back towards the runner, with a grip.
      const vec3 railFront(sx * (postX - 0.03f), railY, kFront - 0.12f);
      const vec3 railBack(sx * (postX - 0.03f), railY, 0.35f - 0.1f * level);
      c.Add(ModelShapes::Rod(railFront, railBack, 0.05f), glm::mat4(1), s.frame);
      // The grip is thicker than the rail it wraps and shorter at both ends, so bare rail shows.
      // At level 1 the rail runs from z 1.33 to 0.25 and the grip from 1.08 to 0.33.
      c.Add(ModelShapes::Rod(railFront + vec3(0, 0, -0.25f), railBack + vec3(0, 0, 0.08f), 0.062f), glm::mat4(1),
            s.accent);
      if (level == 3) {
        // Deluxe: a second, lower rail and gold caps.
        c.Add(ModelShapes::Rod(railFront + vec3(0, -0.3f, 0), railBack + vec3(0, -0.3f, 0.15f), 0.04f), glm::mat4(1),
              s.frame);
        c.Add(Primitives::Sphere(0.08f, 12, 8), railBack, vec3(0), vec3(1), s.accent);
      }
    }
    c.Add(Primitives::RoundedBox({1.3f, 0.3f, 0.3f}, 0.1f, 2), vec3(0, consoleY, consoleZ), vec3(-35, 0, 0), vec3(1),
          s.frame);
    if (level >= 2) {
      // A cup holder and buttons beside the screen.
      for (float sx : {-0.5f, 0.5f})
        c.Add(Primitives::Cylinder(0.07f, 0.06f, 14), vec3(sx, consoleY + 0.12f, consoleZ - 0.06f), vec3(-35, 0, 0),
              vec3(1), dark);
    }
    if (level == 3) {
      // Speakers and a crest with a star on top of the console.
      for (float sx : {-0.42f, 0.42f})
        c.Add(Primitives::Sphere(0.09f, 12, 8), vec3(sx, consoleY - 0.06f, consoleZ - 0.12f), vec3(0), vec3(1, 1, 0.6f),
              palette::kInk);
      c.Add(ModelShapes::Star(0.16f, 0.07f, 5, 0.06f), vec3(0, consoleY + 0.3f, consoleZ + 0.04f), vec3(-10, 180, 0),
            vec3(1), s.accent);
      c.Add(Primitives::Torus(0.2f, 0.03f, 20, 6), vec3(0, consoleY + 0.3f, consoleZ + 0.04f), vec3(-100, 0, 0),
            vec3(1), s.accent);
    }
  }
  return c.Build();
}

// Unlit parts: the console screen and, from level 2, the light strips along the deck.
Mesh LightsMesh(int level) {
  const LevelStyle s = Style(level);
  // Height and depth must equal the values in FrameMesh, or the screen floats off the console.
  const float consoleY = 1.5f + 0.06f * level;
  const float consoleZ = kFront - 0.2f;
  MeshCombiner c;
  const float screenWidth = level == 0 ? 0.4f : 0.6f + 0.08f * level;
  const vec4 screen = level == 0 ? palette::Rgb(0.45f, 0.55f, 0.62f) : palette::Rgb(0.30f, 0.88f, 0.78f);
  // Flat on the console's top face, which the console's tilt turns up towards the runner.
  const float tilt = glm::radians(-35.0f);
  // The Y axis turned by the tilt, about (0, 0.82, -0.57).
  const vec3 up(0, std::cos(tilt), std::sin(tilt));
  // Half the height of the console box in FrameMesh, which is 0.22 at level 0 and 0.3 above it.
  const float halfHeight = level == 0 ? 0.11f : 0.15f;
  // The extra 0.008 is half the screen's thickness, so its back rests on the console's face
  // instead of sinking into it.
  const vec3 face = vec3(0, consoleY, consoleZ) + up * (halfHeight + 0.008f);
  c.Add(Primitives::Box({screenWidth, 0.016f, 0.15f}), face, vec3(-35, 0, 0), vec3(1), screen);
  if (level >= 1)
    for (int i = 0; i < 3; ++i) {
      const vec3 along(0, -std::sin(tilt), std::cos(tilt));  // the console's local +Z after the tilt
      // The middle one of the three bars sits 0.03 further up the slope. With a thickness of 0.02
      // and a lift of 0.008 they stand 0.01 proud of the screen, so the surfaces do not coincide
      // and flicker.
      c.Add(Primitives::Box({screenWidth * 0.18f, 0.02f, 0.03f}),
            face + up * 0.008f + vec3(-screenWidth * 0.25f + screenWidth * 0.25f * i, 0, 0) + along * (0.03f * (i % 2)),
            vec3(-35, 0, 0), vec3(1), palette::kOffWhite);
    }
  if (level >= 2) {
    const float x = kDeckWidth * 0.5f + 0.004f;
    if (level == 2) {
      for (float sx : {-x, x})
        c.Add(Primitives::Box({0.02f, 0.05f, kDeckLength - 0.3f}), vec3(sx, 0.2f, 0), vec3(0), vec3(1), s.light);
    } else {
      // Deluxe: a run of coloured lamps along each side.
      const vec4 lamps[] = {palette::Rgb(1.0f, 0.45f, 0.6f), palette::Rgb(1.0f, 0.8f, 0.3f),
                            palette::Rgb(0.4f, 0.95f, 1.0f), palette::Rgb(0.6f, 1.0f, 0.5f)};
      // Ten lamps 0.29 apart go from z -1.3 to 1.31; each is 0.2 long, so 0.09 of deck shows
      // between two, and the four colours repeat in order.
      for (float sx : {-x, x})
        for (int i = 0; i < 10; ++i)
          c.Add(Primitives::RoundedBox({0.025f, 0.07f, 0.2f}, 0.01f, 1),
                vec3(sx, 0.2f, -1.3f + 0.29f * i), vec3(0), vec3(1), lamps[i % 4]);
    }
  }
  return c.Build();
}

// Builds a level's mesh on the first request and hands out the same one afterwards. The level is
// used as an index unchecked, so callers must pass a valid one, and a cache must stay with one
// builder. The returned reference points into the cache, so the cache has to outlive it.
const std::shared_ptr<engine::Mesh>& CachedMesh(std::array<std::shared_ptr<engine::Mesh>, kTreadmillLevelCount>& cache,
                                                int level, Mesh (*build)(int)) {
  auto& m = cache[static_cast<std::size_t>(level)];
  if (!m) m = ModelKit::Share(build(level));
  return m;
}

std::shared_ptr<engine::Mesh> BeltMesh() {
  static const std::shared_ptr<engine::Mesh> mesh =
      ModelKit::Share(Primitives::Plane(Size::kBeltWidth, Size::kBeltLength, 1, 4));
  return mesh;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The oil belt: slick and dark with oily sheen streaks, and a band of diagonal hazard
// stripes along each edge. Repeats along v, so it scrolls without a seam.
std::shared_ptr<engine::Texture> OilBeltTexture() {
  constexpr int kW = 64, kH = 128;
  constexpr int kPeriod = 16;  // divides kH: the stripes wrap cleanly
  std::vector<std::uint8_t> pixels(kW * kH * 4);
  struct Streak {
    float u, v, ru, rv, strength;
  };
  const Streak streaks[] = {{0.38f, 0.2f, 0.06f, 0.16f, 0.9f}, {0.6f, 0.55f, 0.05f, 0.2f, 0.7f},
                            {0.45f, 0.82f, 0.08f, 0.1f, 0.8f}, {0.66f, 0.1f, 0.03f, 0.08f, 0.6f}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
      vec4 c = palette::kOil;
      // Distance to the nearer side, so one test covers both edges: below 0.17 takes 11 of the 64
      // columns on each side, below 0.025 the outer two.
      const float edge = std::min(u, 1 - u);
      if (edge < 0.17f) {
        // Summing x and y makes the bands diagonal, 8 pixels each: a sum of 0..7 is yellow, 8..15
        // oil, 16 yellow again. The 128 rows hold eight whole periods.
        c = ((x + y) / (kPeriod / 2)) % 2 == 0 ? palette::kHazardYellow : palette::kOil;
        if (edge < 0.025f) c = palette::Shade(palette::kOil, 0.8f);
      } else {
        float glow = 0;
        for (const Streak& s : streaks) {
          // Together with the next line this measures the short way round: from v = 0.95 to a
          // streak at 0.1 it is 0.15, not 0.85.
          float dv = std::abs(v - s.v);
          dv = std::min(dv, 1 - dv);  // wrap along the belt
          // Squared distance in units of the streak's radii: 0 at the centre, 1 on the ellipse,
          // where the glow is down to 8 percent of its strength.
          const float d = (u - s.u) * (u - s.u) / (s.ru * s.ru) + dv * dv / (s.rv * s.rv);
          glow = std::max(glow, s.strength * std::exp(-2.5f * d));
        }
        c = palette::Mix(c, palette::kOilSheen, glow * 0.9f);
        // Only streaks stronger than 0.75 get a white core; at 0.9 it is 0.15 * 1.6 = 24 percent
        // white.
        if (glow > 0.75f) c = palette::Mix(c, palette::kOffWhite, (glow - 0.75f) * 1.6f);
      }
      const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
      pixels[i] = Byte(c.r);
      pixels[i + 1] = Byte(c.g);
      pixels[i + 2] = Byte(c.b);
      pixels[i + 3] = 255;
    }
  auto texture = std::make_shared<engine::Texture>(kW, kH, std::move(pixels));
  texture->name = "OilBelt";
  return texture;
}

BeltModel MakeBelt(engine::World& world, engine::Transform* parent, const char* name,
                   std::shared_ptr<engine::Material> material) {
  BeltModel belt;
  belt.material = std::move(material);
  // Reads belt.material because the parameter is empty after the move above.
  belt.object = &ModelKit::MeshObject(world, name, parent, BeltMesh(), belt.material, vec3(0, Size::kBeltTop, 0));
  return belt;
}

}  // namespace

namespace {

// Has to run before anything is created or indexed, so that a bad level leaves no empty object in
// the world.
void CheckTreadmillLevel(int level) {
  if (level < 0 || level >= kTreadmillLevelCount)
    throw engine::EngineError("treadmill level " + std::to_string(level) + " has no model (levels are 0..3)");
}

// The parts of level `level` under its root "TreadmillN".
void FillTreadmillLevel(engine::GameObject& root, int level) {
  static std::array<std::shared_ptr<engine::Mesh>, kTreadmillLevelCount> frames, lights;
  engine::World& world = root.GetWorld();
  ModelKit::MeshObject(world, "Frame", &root.GetTransform(), CachedMesh(frames, level, FrameMesh),
                       ModelKit::VertexLit());
  ModelKit::MeshObject(world, "Lights", &root.GetTransform(), CachedMesh(lights, level, LightsMesh),
                       ModelKit::VertexUnlit());
  ModelKit::Shadow(world, &root.GetTransform(), 1.0f, vec3(0), {1.0f, 1.9f});
}

}  // namespace

engine::GameObject& BuildTreadmillLevel(engine::World& world, int level, engine::Transform* parent) {
  CheckTreadmillLevel(level);
  engine::GameObject& root = world.CreateObject("Treadmill" + std::to_string(level), parent);
  FillTreadmillLevel(root, level);
  return root;
}

BeltModel BuildRunningBelt(engine::World& world, engine::Transform* parent) {
  // Painted on the first call and shared by later belts, while the material below is new on each
  // call.
  static const std::shared_ptr<engine::Texture> texture = [] {
    auto t = engine::ProceduralTextures::Stripes(64, 8, palette::Rgb(0.27f, 0.30f, 0.40f),
                                                 palette::Rgb(0.36f, 0.40f, 0.52f), 0.12f);
    t->name = "RunningBelt";
    return t;
  }();
  auto material = std::make_shared<engine::Material>(glm::vec4(1), true);
  material->name = "RunningBelt";
  material->texture = texture;
  material->textureScale = {1, 3};
  return MakeBelt(world, parent, "RunningBelt", std::move(material));
}

BeltModel BuildOilBelt(engine::World& world, engine::Transform* parent) {
  auto material = std::make_shared<engine::Material>(glm::vec4(1), true);
  material->name = "OilBelt";
  material->textureScale = {1, 2};
  // The pointer is copied here, not moved, since the callback below keeps the same material and
  // sets its texture later.
  BeltModel belt = MakeBelt(world, parent, "OilBelt", material);
  // Hidden before the LazyModel goes on, so that the painting waits for a real showing.
  belt.object->SetActive(false);
  // The oil's picture is painted when the belt is first shown (an oil can on the feet).
  belt.object->AddComponent<LazyModel>([material](engine::GameObject&) {
    static const std::shared_ptr<engine::Texture> texture = OilBeltTexture();
    material->texture = texture;
  });
  return belt;
}

TreadmillModel BuildTreadmillModel(engine::World& world, engine::Transform* parent) {
  TreadmillModel t;
  t.root = &world.CreateObject("Treadmill", parent);
  t.levels.push_back(&BuildTreadmillLevel(world, 0, &t.root->GetTransform()));
  // The later levels are made when an upgrade (or a save) first shows them.
  for (int level = 1; level < kTreadmillLevelCount; ++level) {
    engine::GameObject& model = world.CreateObject("Treadmill" + std::to_string(level), &t.root->GetTransform());
    model.SetActive(false);
    // The level is captured by value, as the loop variable is gone when the callback runs.
    model.AddComponent<LazyModel>([level](engine::GameObject& root) { FillTreadmillLevel(root, level); });
    t.levels.push_back(&model);
  }
  // The belts hang on the root, not on a level, so switching levels leaves them as they are.
  t.runningBelt = BuildRunningBelt(world, &t.root->GetTransform());
  t.oilBelt = BuildOilBelt(world, &t.root->GetTransform());
  return t;
}

}  // namespace content
