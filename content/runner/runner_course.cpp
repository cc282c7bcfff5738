/*
 * Builds the runner's course with two kinds of function. The template builders make a path holder,
 * a ramp and a bridge to be copied; Piece lays the road of the latter two and Railing lines its
 * edges. AddPillars, AddGate and AddCoins instead dress a path that already has its shape: they
 * read its points when called, so they must come after the path is generated. What they make is
 * placed in world space and then parented to the path, so it moves along with it.
 * BuildSurroundings needs no path, only a centre and an extent.
 */
#include "content/runner/runner_course.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include <glm/geometric.hpp>

#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/runner/runner_coin.h"
#include "engine/core/random.h"
#include "engine/path/road_mesh_builder.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/texture.h"
#include "engine/render/world_text.h"
#include "modules/movement/auto_path_generator.h"
#include "modules/movement/middle_part_anchors.h"

namespace content::runner {
namespace {

using engine::GameObject;
using engine::Primitives;
using engine::World;

std::shared_ptr<engine::Mesh> Colored(engine::Mesh mesh, const glm::vec4& color) {
  mesh.SetColor(color);
  return ModelKit::Share(std::move(mesh));
}

uint8_t Byte(float v) { return engine::ProceduralTextures::UnitToByte(v); }

// The generated roads' surface, one texture repeat per unit of length: a soft lavender-grey
// lane surface with two faint lane lines (dashed, half the repeat), and red and off-white
// kerbs along both edges, alternating each repeat half.
std::shared_ptr<engine::Texture> RoadTexture() {
  static const std::shared_ptr<engine::Texture> texture = [] {
    const int w = 64, h = 32;
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    const glm::vec4 lane = palette::Rgb(0.62f, 0.60f, 0.72f), laneDark = palette::Rgb(0.58f, 0.56f, 0.68f);
    const glm::vec4 line = palette::Rgb(0.93f, 0.92f, 0.96f);
    const glm::vec4 kerbA = palette::Rgb(0.93f, 0.36f, 0.36f), kerbB = palette::kOffWhite;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        // Squares of 8 pixels; the 32 rows hold four of them, an even number, so the pattern meets
        // itself at the repeat.
        glm::vec4 c = (x / 8 + y / 8) % 2 ? lane : laneDark;
        // At 64 pixels across, each line at a third of the width is one column, x = 21 and x = 42.
        if (std::abs(u - 1 / 3.0f) < 0.012f || std::abs(u - 2 / 3.0f) < 0.012f)
          if (v < 0.5f) c = line;
        // Painted over the lane: four columns on each side, 0..3 and 60..63.
        if (u < 0.055f || u > 0.945f) c = v < 0.5f ? kerbA : kerbB;
        uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
        p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = 255;
      }
    auto t = std::make_shared<engine::Texture>(w, h, std::move(px));
    t->name = "RunnerRoad";
    return t;
  }();
  return texture;
}

std::shared_ptr<engine::Material> TexturedMaterial(const char* name, std::shared_ptr<engine::Texture> texture) {
  auto m = std::make_shared<engine::Material>(glm::vec4(1), true);
  m->name = name;
  m->texture = std::move(texture);
  return m;
}

const std::shared_ptr<engine::Material>& RoadMaterial() {
  static const auto m = TexturedMaterial("RunnerRoad", RoadTexture());
  return m;
}
const std::shared_ptr<engine::Material>& RampMaterial() {
  static const auto m = TexturedMaterial(
      "RunnerRamp", engine::ProceduralTextures::Stripes(64, 2, palette::kHazardYellow, palette::Rgb(0.99f, 0.55f, 0.22f)));
  return m;
}
const std::shared_ptr<engine::Material>& PlankMaterial() {
  static const auto m = TexturedMaterial(
      "RunnerPlanks", engine::ProceduralTextures::Stripes(64, 2, palette::Rgb(0.80f, 0.58f, 0.38f),
                                                          palette::Rgb(0.70f, 0.48f, 0.31f), 0.15f));
  return m;
}

// A middle piece: root with the anchors, a child "Surface" carrying the hand-made path and
// its road (built now: templates run no hooks, and copies keep the built mesh and collider).
GameObject& Piece(World& world, const char* name, const std::vector<glm::vec3>& anchors,
                  const std::shared_ptr<engine::Material>& material, float tiling, float thickness,
                  engine::PathComponent*& pathOut) {
  GameObject& root = world.CreateTemplate(name);
  GameObject& surface = world.CreateObject("Surface", &root.GetTransform());
  auto& path = surface.AddComponent<engine::PathComponent>();
  engine::BezierPath bezier(anchors);
  bezier.SetGlobalNormalsAngle(90);
  bezier.SetControlSpacing(0.3f);
  path.SetBezierPath(std::move(bezier));
  auto& road = surface.AddComponent<engine::RoadMeshBuilder>();
  road.flattenSurface = true;
  road.roadWidth = kRoadWidth;
  road.textureTiling = tiling;
  road.thickness = thickness;
  road.material = material;
  // Builds the mesh from the settings above, so it has to follow them and the path.
  road.Rebuild();
  GameObject& end = world.CreateObject("EndAnchor", &root.GetTransform());
  // Taken from the path's last point, so there is no second number to keep in step: z is 26 for
  // the ramp and 34 for the bridge.
  end.GetTransform().SetLocalPosition(anchors.back());
  root.AddComponent<MiddlePartAnchors>().endAnchorTransform = &end.GetTransform();
  pathOut = &path;
  return root;
}

// Posts on both edges of a piece's path every `spacing`, with a rail along their tops.
void Railing(World& world, GameObject& root, const engine::PathComponent& path, float spacing,
             const glm::vec4& post, const glm::vec4& rail) {
  // The posts are children of the root, so local points are used; they fit because Surface sits on
  // the root with no offset.
  const engine::SampledPath& local = path.LocalPath();
  const float length = local.Length();
  // At least two posts, one at each end, which also keeps count - 1 from being zero below. The
  // gaps stretch to fit: length 27 at spacing 2.2 gives 13 posts and 12 gaps of 2.25.
  const int count = std::max(2, static_cast<int>(length / spacing) + 1);
  const auto postMesh = Colored(Primitives::RoundedBox({0.28f, 1.0f, 0.28f}, 0.08f), post);
  const auto railMesh = Colored(Primitives::RoundedBox({0.16f, 0.16f, 1.0f}, 0.06f), rail);
  for (float side : {-1.0f, 1.0f}) {
    glm::vec3 previous{0};
    for (int i = 0; i < count; ++i) {
      const float d = length * static_cast<float>(i) / static_cast<float>(count - 1);
      const glm::vec3 dir = local.DirectionAtDistance(d);
      const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
      // The posts stand 0.2 in from the road's edge, so at 0.28 wide they are still wholly on the
      // road.
      const glm::vec3 at = local.PointAtDistance(d) + right * (side * (kRoadWidth * 0.5f - 0.2f));
      ModelKit::MeshObject(world, "Post", &root.GetTransform(), postMesh, ModelKit::VertexLit(), at + glm::vec3(0, 0.5f, 0));
      const glm::vec3 top = at + glm::vec3(0, 0.95f, 0);
      // The first post of a side has no predecessor; skipping it also keeps a rail from crossing
      // the road between the sides.
      if (i > 0) {
        const glm::vec3 span = top - previous;
        GameObject& r = ModelKit::MeshObject(world, "Rail", &root.GetTransform(), railMesh, ModelKit::VertexLit(),
                                             (top + previous) * 0.5f);
        // LookAt takes a world point, while span is in the root's frame; the two agree because
        // nothing here has turned the template's root.
        r.GetTransform().LookAt(r.GetTransform().Position() + span);
        r.GetTransform().SetLocalScale({1, 1, glm::length(span)});
      }
      previous = top;
    }
  }
}

}  // namespace

GameObject& BuildPathHolderTemplate(World& world) {
  GameObject& holder = world.CreateTemplate("PathHolder");
  holder.AddComponent<engine::PathComponent>();
  auto& road = holder.AddComponent<engine::RoadMeshBuilder>();
  road.material = RoadMaterial();
  road.thickness = 0.8f;
  auto& generator = holder.AddComponent<AutoPathGenerator>();
  generator.pathLength = 70;
  generator.amountOfPoints = 5;
  generator.xRandomness = 5;
  generator.roadWidth = kRoadWidth;
  return holder;
}

GameObject& BuildRampTemplate(World& world) {
  engine::PathComponent* path = nullptr;
  // The anchors keep four level units at each end and put the crest of 2.6 halfway, at z 13. Both
  // ends lie at x 0 and height 0, so the ramp brings no lasting shift or climb.
  GameObject& ramp = Piece(world, "Ramp", {{0, 0, 0}, {0, 0, 4}, {0, 2.6f, 13}, {0, 0, 22}, {0, 0, 26}}, RampMaterial(),
                           13, 0.8f, path);
  Railing(world, ramp, *path, 2.2f, palette::kNavy, palette::kHazardYellow);
  return ramp;
}

GameObject& BuildBridgeTemplate(World& world) {
  engine::PathComponent* path = nullptr;
  GameObject& bridge = Piece(world, "Bridge", {{0, 0, 0}, {0, 0, 4}, {0, 1.4f, 17}, {0, 0, 30}, {0, 0, 34}},
                             PlankMaterial(), 34, 0.35f, path);
  Railing(world, bridge, *path, 3.4f, palette::Rgb(0.55f, 0.36f, 0.24f), palette::Rgb(0.86f, 0.70f, 0.50f));
  // Stone piers at both ends, down into the water.
  const auto pier = Colored(Primitives::RoundedBox({kRoadWidth + 0.6f, 1, 1.6f}, 0.2f), palette::Rgb(0.72f, 0.70f, 0.76f));
  for (float z : {1.0f, 33.0f}) {
    // The box is 1 high and gets scaled to 0.2 - kWaterLevel. With a water level of -4, for
    // example, that is 4.2 around -2.2: the top at -0.1, inside the bridge's road, and the foot at
    // -4.3, below the surface.
    GameObject& p = ModelKit::MeshObject(world, "Pier", &bridge.GetTransform(), pier, ModelKit::VertexLit(),
                                         {0, kWaterLevel * 0.5f - 0.2f, z});
    p.GetTransform().SetLocalScale({1, -kWaterLevel + 0.2f, 1});
  }
  return bridge;
}

void AddPillars(World& world, const engine::PathComponent& path, float spacing) {
  static const auto pillar = Colored(Primitives::Cylinder(0.55f, 1, 16), palette::Rgb(0.70f, 0.68f, 0.78f));
  engine::Transform* parent = &path.GetTransform();
  // Starts half a spacing in: a spacing of 10 on a length of 35 puts pillars at 5, 15 and 25.
  for (float d = spacing * 0.5f; d < path.Length(); d += spacing) {
    // 0.8 is the road thickness set in BuildPathHolderTemplate, so a pillar ends at the road's
    // underside; keep the two equal.
    const glm::vec3 top = path.GetPointAtDistance(d) - glm::vec3(0, 0.8f, 0);
    const float height = top.y - kWaterLevel;
    // Where the road dips to the water there is no room, and a zero or negative height would
    // flatten or flip the pillar.
    if (height <= 0.1f) continue;
    GameObject& p = ModelKit::MeshObject(world, "Pillar", nullptr, pillar, ModelKit::VertexLit());
    p.GetTransform().SetPosition({top.x, kWaterLevel + height * 0.5f, top.z});
    p.GetTransform().SetLocalScale({1, height, 1});
    // Parented only after it is placed, keeping its world transform, so it stands upright in the
    // water even if the path object is turned.
    p.GetTransform().SetParent(parent, true);
  }
}

GameObject& AddGate(World& world, const engine::PathComponent& path, float distance, const char* caption) {
  GameObject& gate = world.CreateObject(caption);
  gate.GetTransform().SetPosition(path.GetPointAtDistance(distance));
  gate.GetTransform().SetRotation(path.GetRotationAtDistance(distance));
  static const auto checker = [] {
    auto m = std::make_shared<engine::Material>(glm::vec4(1), true);
    m->name = "RunnerChecker";
    m->texture = engine::ProceduralTextures::Checker(64, 8, palette::kOffWhite, palette::kInk);
    return m;
  }();
  // Raised 0.02 so that the line does not flicker against the road.
  ModelKit::MeshObject(world, "Line", &gate.GetTransform(), ModelKit::Share(Primitives::Plane(kRoadWidth, 1.2f)), checker,
                       {0, 0.02f, 0});
  const auto post = Colored(Primitives::RoundedBox({0.5f, 7.4f, 0.5f}, 0.15f), palette::kNavy);
  const auto beam = Colored(Primitives::RoundedBox({kRoadWidth + 1.4f, 1.3f, 0.5f}, 0.2f), palette::Rarity(4));
  // Posts 0.5 wide stand 0.25 outside the road; 7.4 high around 3.7 puts their feet level with its
  // surface.
  for (float x : {-(kRoadWidth * 0.5f + 0.5f), kRoadWidth * 0.5f + 0.5f})
    ModelKit::MeshObject(world, "Post", &gate.GetTransform(), post, ModelKit::VertexLit(), {x, 3.7f, 0});
  ModelKit::MeshObject(world, "Banner", &gate.GetTransform(), beam, ModelKit::VertexLit(), {0, 7.2f, 0});
  GameObject& text = world.CreateObject("Caption", &gate.GetTransform());
  text.GetTransform().SetLocalPosition({0, 7.2f, -0.3f});  // on the face the runner sees
  auto& label = text.AddComponent<engine::WorldText>(caption, 0.95f);
  label.billboard = false;
  gate.GetTransform().SetParent(&path.GetTransform(), true);
  return gate;
}

void AddCoins(World& world, const engine::PathComponent& path, engine::Transform& rider, GameObject& money,
              GameObject* pickupSound) {
  static const auto face = Colored(Primitives::Cylinder(0.45f, 0.14f, 24), palette::Rarity(6));
  static const auto rim = Colored(Primitives::Torus(0.45f, 0.06f, 24, 6), palette::Shade(palette::Rarity(6), 0.82f));
  constexpr float kLane = 2.2f, kSpacing = 5.5f;
  const float length = path.Length();
  float lane = 0;
  int inRow = 0;
  // Leaves 14 units free at the start and 10 at the end; a path of 24 or less gets no coins.
  for (float d = 14; d < length - 10; d += kSpacing) {
    // Four coins share a lane before a new one is drawn: those at 14, 19.5, 25 and 30.5, then a
    // fresh draw at 36.
    if (inRow == 0) {
      lane = static_cast<float>(engine::Random::Range(-1, 2)) * kLane;
      inRow = 4;
    }
    --inRow;
    const glm::vec3 dir = path.GetDirectionAtDistance(d);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
    GameObject& coin = world.CreateObject("Coin");
    coin.GetTransform().SetPosition(path.GetPointAtDistance(d) + right * lane + glm::vec3(0, 1, 0));
    // The tilt that stands the disc on edge is on the children, so the coin object stays upright
    // and RunnerCoin can spin it about the vertical.
    ModelKit::MeshObject(world, "Face", &coin.GetTransform(), face, ModelKit::VertexLit(), glm::vec3(0), {90, 0, 0});
    ModelKit::MeshObject(world, "Rim", &coin.GetTransform(), rim, ModelKit::VertexLit(), glm::vec3(0), {90, 0, 0});
    auto& pickup = coin.AddComponent<RunnerCoin>();
    pickup.rider = &rider;
    // Without a MoneyManager on this object the coin is still collected but pays nothing.
    pickup.money = money.GetComponent<MoneySystem::Scripts::Managers::MoneyManager>();
    pickup.pickupSound = pickupSound;
    coin.GetTransform().SetParent(&path.GetTransform(), true);
  }
}

void BuildSurroundings(World& world, const glm::vec3& centre, float extent) {
  GameObject& water = ModelKit::MeshObject(world, "Water", nullptr,
                                           Colored(Primitives::Plane(extent * 2, extent * 2), palette::Rgb(0.45f, 0.72f, 0.93f)),
                                           ModelKit::VertexLit(), {centre.x, kWaterLevel, centre.z});
  (void)water;
  const auto island = Colored(Primitives::Sphere(1, 20, 12), palette::Rgb(0.55f, 0.80f, 0.50f));
  const auto sand = Colored(Primitives::Cylinder(1, 0.4f, 24), palette::Rgb(0.96f, 0.87f, 0.64f));
  const glm::vec3 spots[] = {{-30, 0, 40}, {34, 0, 90}, {-38, 0, 150}, {40, 0, 210}, {-32, 0, 260}, {28, 0, 20}};
  for (const glm::vec3& s : spots) {
    // Shifts the list back by half the extent less 40: with an extent of 300, a spot at z 150
    // lands 40 beyond the centre.
    const glm::vec3 at = centre + glm::vec3(s.x, kWaterLevel, s.z - extent * 0.5f + 40);
    ModelKit::MeshObject(world, "Sand", nullptr, sand, ModelKit::VertexLit(), at + glm::vec3(0, 0.1f, 0), {0, 0, 0},
                         {7, 1, 7});
    // A unit sphere stretched to 5 by 2.6: its lower half is hidden and a dome rises out of the
    // sand, leaving a rim 2 wide around it.
    ModelKit::MeshObject(world, "Island", nullptr, island, ModelKit::VertexLit(), at + glm::vec3(0, 0.2f, 0), {0, 0, 0},
                         {5, 2.6f, 5});
  }
}

}  // namespace content::runner
