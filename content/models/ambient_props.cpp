#include "content/models/ambient_props.h"

#include <memory>

#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"
#include "game/runner/girl.h"
#include "game/runner/rotator.h"

namespace content {
namespace {

using engine::MeshCombiner;
using engine::Primitives;
using glm::vec3;
using glm::vec4;

std::shared_ptr<engine::Mesh> BalloonMesh(const vec4& color) {
  MeshCombiner c;
  // Ball, a knot under it, a highlight on its upper left, the string down to the weight.
  c.Add(Primitives::Sphere(0.42f, 24, 16), vec3(0, 1.75f, 0), vec3(0), vec3(1, 1.15f, 1), color);
  c.Add(Primitives::Cone(0.08f, 0.12f, 12), vec3(0, 1.22f, 0), vec3(180, 0, 0), vec3(1), palette::Shade(color, 0.8f));
  c.Add(Primitives::Sphere(0.09f, 12, 8), vec3(-0.16f, 1.95f, -0.33f), vec3(0), vec3(1, 1.4f, 0.6f),
        palette::Mix(color, palette::kOffWhite, 0.7f));
  c.Add(Primitives::Cylinder(0.012f, 1.1f, 6), vec3(0, 0.62f, 0), vec3(0), vec3(1), palette::kSilver);
  return ModelKit::Share(c.Build());
}

std::shared_ptr<engine::Mesh> WeightMesh() {
  static std::shared_ptr<engine::Mesh> mesh = [] {
    MeshCombiner c;
    c.Add(Primitives::RoundedBox({0.3f, 0.16f, 0.3f}, 0.05f, 2), vec3(0, 0.08f, 0), vec3(0), vec3(1), palette::kNavy);
    return ModelKit::Share(c.Build());
  }();
  return mesh;
}

std::shared_ptr<engine::Mesh> PostMesh() {
  static std::shared_ptr<engine::Mesh> mesh = [] {
    MeshCombiner c;
    c.Add(Primitives::RoundedBox({0.6f, 0.1f, 0.6f}, 0.04f, 1), vec3(0, 0.05f, 0), vec3(0), vec3(1),
          palette::Shade(palette::kSilver, 0.85f));
    c.Add(Primitives::Cylinder(0.06f, 1.6f, 12), vec3(0, 0.9f, 0), vec3(0), vec3(1), palette::kSilver);
    return ModelKit::Share(c.Build());
  }();
  return mesh;
}

// A coin of radius 1/6 (half a unit at the coin object's scale of 3), its faces along Z,
// with a raised rim and a "$" made of a bar and two arcs on each face.
std::shared_ptr<engine::Mesh> CoinMesh() {
  static std::shared_ptr<engine::Mesh> mesh = [] {
    constexpr float r = 1.0f / 6.0f, depth = 0.035f;
    const vec4 gold = palette::Rarity(6), deep = palette::Shade(gold, 0.78f);
    MeshCombiner c;
    c.Add(Primitives::Cylinder(r, depth, 28), vec3(0), vec3(90, 0, 0), vec3(1), gold);
    for (float side : {-1.0f, 1.0f}) {
      c.Add(Primitives::Torus(r * 0.86f, 0.012f, 28, 6), vec3(0, 0, side * depth * 0.5f), vec3(90, 0, 0), vec3(1), deep);
      c.Add(Primitives::Box({0.018f, 0.2f, 0.01f}), vec3(0, 0, side * depth * 0.55f), vec3(0), vec3(1), deep);
      c.Add(Primitives::Torus(0.035f, 0.012f, 16, 6), vec3(0, 0.035f, side * depth * 0.55f), vec3(90, 0, 0), vec3(1), deep);
      c.Add(Primitives::Torus(0.035f, 0.012f, 16, 6), vec3(0, -0.035f, side * depth * 0.55f), vec3(90, 0, 0), vec3(1),
            deep);
    }
    return ModelKit::Share(c.Build());
  }();
  return mesh;
}

}  // namespace

engine::GameObject& BuildBobbingBalloon(engine::World& world, engine::Transform* parent, const vec4& color) {
  engine::GameObject& root = world.CreateObject("BalloonProp", parent);
  ModelKit::MeshObject(world, "Weight", &root.GetTransform(), WeightMesh(), ModelKit::VertexLit());
  ModelKit::Shadow(world, &root.GetTransform(), 0.3f);
  engine::GameObject& balloon =
      ModelKit::MeshObject(world, "Balloon", &root.GetTransform(), BalloonMesh(color), ModelKit::VertexLit());
  auto& bob = balloon.AddComponent<Girl>();
  bob.target = 0.28f;
  bob.duration = 1.7f;
  bob.ease = engine::Ease::InOutSine;
  return root;
}

engine::GameObject& BuildSpinningCoinSign(engine::World& world, engine::Transform* parent) {
  engine::GameObject& root = world.CreateObject("CoinSign", parent);
  ModelKit::MeshObject(world, "Post", &root.GetTransform(), PostMesh(), ModelKit::VertexLit());
  ModelKit::Shadow(world, &root.GetTransform(), 0.4f);
  engine::GameObject& coin = ModelKit::MeshObject(world, "Coin", &root.GetTransform(), CoinMesh(),
                                                  ModelKit::VertexLit(), vec3(0, 2.2f, 0), vec3(0), vec3(3));
  // Two degrees a frame: a turn in three seconds at the game's 60 frames a second.
  coin.AddComponent<Rotator>().angleSpeed = {0, 2, 0};
  return root;
}

void PlaceAmbientProps(engine::World& world, engine::Transform* decor, int themeIndex) {
  const auto place = [](engine::GameObject& o, const vec3& at, float scale) {
    o.GetTransform().SetLocalPosition(at);
    o.GetTransform().SetLocalScale(vec3(scale));
  };
  const vec4 balloonColors[] = {palette::Rarity(5), palette::Rarity(2), palette::Rarity(3), palette::Rarity(4)};
  const vec4 color = balloonColors[((themeIndex % 4) + 4) % 4];
  // Between the back wall and the tap areas, clear of the HUD's top row and of the settings
  // gear under the level label (the right-hand props stand lower and nearer the middle).
  const vec3 left{-3.5f, 0, 3.3f}, right{3.0f, 0, 2.5f};
  switch (themeIndex) {
    case 0:  // the first room: a spinning coin sign and a balloon, so it feels alive at once
    case 2:
      place(BuildSpinningCoinSign(world, decor), left, 1.0f);
      place(BuildBobbingBalloon(world, decor, color), right, 1.0f);
      break;
    case 1:
      place(BuildBobbingBalloon(world, decor, color), left, 1.1f);
      place(BuildBobbingBalloon(world, decor, palette::Rarity(6)), left + vec3(0.6f, 0, 0.5f), 0.95f);
      break;
    default:
      place(BuildBobbingBalloon(world, decor, color), left, 1.1f);
      place(BuildSpinningCoinSign(world, decor), right, 0.9f);
      break;
  }
}

}  // namespace content
