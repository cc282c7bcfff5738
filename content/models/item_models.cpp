#include "content/models/item_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <glm/trigonometric.hpp>

#include "content/models/clothes_models.h"
#include "content/models/lazy_model.h"
#include "content/models/model_kit.h"
#include "content/models/model_shapes.h"
#include "content/models/palette.h"
#include "content/models/shoe_models.h"
#include "engine/core/engine_error.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/world_text.h"

namespace content {
namespace {

using engine::Mesh;
using engine::MeshCombiner;
using engine::Primitives;
using glm::vec3;
using glm::vec4;

constexpr int kEnergyLevel = 14;
constexpr int kOilLevel = 15;

void CheckLevel(int level) {
  if (level < 0 || level >= kItemLevelCount)
    throw engine::EngineError("item level " + std::to_string(level) + " has no model (levels are 0..15)");
}

Mesh EnergyDrink() {
  const vec4 can = palette::kElectricBlue;
  const vec4 metal = palette::kSilver;
  const vec4 volt = palette::kVoltYellow;
  MeshCombiner c;
  c.Add(ModelShapes::Frustum(0.19f, 0.22f, 0.05f, 20), vec3(0, 0.025f, 0), vec3(0), vec3(1), metal);
  c.Add(Primitives::Cylinder(0.22f, 0.70f, 20), vec3(0, 0.4f, 0), vec3(0), vec3(1), can);
  c.Add(ModelShapes::Frustum(0.22f, 0.18f, 0.06f, 20), vec3(0, 0.78f, 0), vec3(0), vec3(1), metal);
  c.Add(Primitives::Cylinder(0.18f, 0.016f, 20), vec3(0, 0.815f, 0), vec3(0), vec3(1), palette::Shade(metal, 0.9f));
  c.Add(Primitives::Torus(0.178f, 0.016f, 20, 6), vec3(0, 0.82f, 0), vec3(0), vec3(1), metal);
  c.Add(Primitives::RoundedBox({0.08f, 0.014f, 0.12f}, 0.006f, 1), vec3(0, 0.83f, -0.05f), vec3(0), vec3(1),
        palette::Shade(metal, 0.8f));
  for (float y : {0.13f, 0.68f})
    c.Add(Primitives::Cylinder(0.224f, 0.045f, 20), vec3(0, y, 0), vec3(0), vec3(1), volt);
  // The bolt with a navy rim behind it so it reads on the blue.
  c.Add(ModelShapes::Bolt(0.50f, 0.05f), vec3(0, 0.41f, -0.205f), vec3(0), vec3(1.12f, 1, 1), palette::kNavy);
  c.Add(ModelShapes::Bolt(0.43f, 0.05f), vec3(0, 0.41f, -0.228f), vec3(0), vec3(1.12f, 1, 1), volt);
  Mesh m = c.Build();
  ModelShapes::FitToSize(m, 1.0f);
  return m;
}

Mesh OilCan() {
  const vec4 oil = palette::kOil;
  const vec4 sheen = palette::kOilSheen;
  const vec4 hazard = palette::kHazardYellow;
  MeshCombiner c;
  // A squat drum: dark base and shoulder, a wide band of hazard stripes between them.
  c.Add(Primitives::Cylinder(0.36f, 0.03f, 22), vec3(0, 0.015f, 0), vec3(0), vec3(1), sheen);
  c.Add(Primitives::Cylinder(0.36f, 0.36f, 22), vec3(0, 0.21f, 0), vec3(0), vec3(1), oil);
  c.Add(ModelShapes::StripedBand(0.366f, 0.22f, 16, 34, hazard, oil), vec3(0, 0.205f, 0), vec3(0), vec3(1));
  for (float y : {0.094f, 0.316f})
    c.Add(Primitives::Torus(0.366f, 0.012f, 22, 3), vec3(0, y, 0), vec3(0), vec3(1), hazard);
  c.Add(ModelShapes::Frustum(0.36f, 0.3f, 0.05f, 22), vec3(0, 0.415f, 0), vec3(0), vec3(1), palette::Shade(oil, 1.9f));
  c.Add(Primitives::Torus(0.33f, 0.03f, 22, 4), vec3(0, 0.44f, 0), vec3(0), vec3(1), hazard);
  c.Add(ModelShapes::Frustum(0.12f, 0.08f, 0.08f, 14), vec3(0.08f, 0.48f, 0), vec3(0), vec3(1), oil);
  // The long oiler spout up to the right, a yellow tip, and a drop falling from it.
  const float tilt = glm::radians(55.0f);
  const vec3 dir(std::sin(tilt), std::cos(tilt), 0);
  const vec3 root(0.08f, 0.51f, 0);
  c.Add(ModelShapes::Frustum(0.05f, 0.022f, 0.46f, 12), root + dir * 0.23f, vec3(0, 0, -55), vec3(1), oil);
  c.Add(Primitives::Torus(0.026f, 0.012f, 10, 4), root + dir * 0.45f, vec3(0, 0, -55), vec3(1), hazard);
  const vec3 drop = root + dir * 0.47f + vec3(0.03f, -0.12f, 0);
  const vec4 glint = palette::Mix(sheen, palette::kOffWhite, 0.75f);
  c.Add(Primitives::Sphere(0.045f, 10, 6), drop, vec3(0), vec3(1), sheen);
  c.Add(Primitives::Cone(0.038f, 0.06f, 10), drop + vec3(0, 0.045f, 0), vec3(0), vec3(1), sheen);
  c.Add(Primitives::Sphere(0.013f, 6, 4), drop + vec3(-0.018f, 0.012f, -0.035f), vec3(0), vec3(1), glint);
  // Glossy runs over the rim and down the front, each ending in a fat drop.
  const struct {
    float x, length, radius;
  } runs[] = {{-0.12f, 0.2f, 0.032f}, {0.06f, 0.1f, 0.022f}};
  for (const auto& run : runs) {
    const float bottom = 0.43f - run.length;
    c.Add(Primitives::Sphere(run.radius * 1.9f, 10, 6), vec3(run.x, 0.432f, -0.35f), vec3(0), vec3(1.2f, 0.55f, 0.6f),
          sheen);
    c.Add(Primitives::Capsule(run.radius, run.length, 10, 4), vec3(run.x, 0.43f - run.length * 0.5f, -0.364f), vec3(0),
          vec3(1, 1, 0.7f), sheen);
    c.Add(Primitives::Sphere(run.radius * 1.7f, 10, 6), vec3(run.x, bottom, -0.37f), vec3(0), vec3(1), sheen);
    c.Add(Primitives::Sphere(run.radius * 0.45f, 6, 4),
          vec3(run.x - run.radius * 0.6f, bottom + run.radius * 0.6f, -0.37f - run.radius * 1.5f), vec3(0), vec3(1),
          glint);
  }
  // The puddle: glossy blobs with a light glint, so it reads as wet rather than as a wheel.
  c.Add(Primitives::Sphere(0.16f, 14, 4), vec3(-0.1f, 0.0f, -0.37f), vec3(0), vec3(1.2f, 0.05f, 0.55f), sheen);
  c.Add(Primitives::Sphere(0.1f, 10, 4), vec3(0.08f, 0.0f, -0.4f), vec3(0), vec3(1, 0.05f, 0.6f), sheen);
  c.Add(Primitives::Sphere(0.05f, 8, 3), vec3(-0.14f, 0.006f, -0.42f), vec3(0), vec3(1.3f, 0.08f, 0.5f),
        palette::Mix(sheen, palette::kOffWhite, 0.5f));
  Mesh m = c.Build();
  ModelShapes::FitToSize(m, 1.0f);
  return m;
}

Mesh BuildItemMesh(int level) {
  if (level < ClothesModels::kTiers) return ClothesModels::Item(level);
  if (level < kEnergyLevel) return ShoeModels::Item(level - ClothesModels::kTiers);
  if (level == kEnergyLevel) return EnergyDrink();
  return OilCan();
}

}  // namespace

std::shared_ptr<engine::Mesh> ItemMesh(int level) {
  CheckLevel(level);
  // Built on first use and kept for the process: every item of every cell shares them.
  static std::array<std::shared_ptr<engine::Mesh>, kItemLevelCount> cache;
  auto& mesh = cache[static_cast<std::size_t>(level)];
  if (!mesh) mesh = ModelKit::Share(BuildItemMesh(level));
  return mesh;
}

std::string ItemBadgeText(int level) {
  CheckLevel(level);
  if (level == kEnergyLevel) return "+";
  if (level == kOilLevel) return "!";
  const int tier = level < ClothesModels::kTiers ? level : level - ClothesModels::kTiers;
  return std::to_string(tier + 1);
}

glm::vec4 ItemBadgeColor(int level) {
  CheckLevel(level);
  if (level == kEnergyLevel) return palette::kElectricBlue;
  if (level == kOilLevel) return palette::kWarningRed;
  return palette::Rarity(level < ClothesModels::kTiers ? level : level - ClothesModels::kTiers);
}

namespace {

// The pick shapes of an item's model and of its badge, made once per level over the shared
// model's own arrays (the models never change once made): every board cell holds a visual of
// every level, and a copy of the triangles (and, once picked, a tree) per visual took more
// memory than the models themselves.
using ShapeCache = std::array<std::shared_ptr<const engine::CollisionMesh>, kItemLevelCount>;

// The shape of `level` in `cache`, borrowed from `makeMesh(level)`'s shared model on first use.
const std::shared_ptr<const engine::CollisionMesh>& SharedShape(ShapeCache& cache, int level,
                                                               std::shared_ptr<engine::Mesh> (*makeMesh)(int)) {
  auto& shape = cache[static_cast<std::size_t>(level)];
  if (!shape) {
    const std::shared_ptr<engine::Mesh> mesh = makeMesh(level);
    shape = engine::CollisionMesh::Borrow(mesh, mesh->positions, mesh->indices);
  }
  return shape;
}

const std::shared_ptr<const engine::CollisionMesh>& ItemShape(int level) {
  static ShapeCache cache;
  return SharedShape(cache, level, &ItemMesh);
}

const std::shared_ptr<const engine::CollisionMesh>& BadgeShape(int level) {
  static ShapeCache cache;
  return SharedShape(cache, level, &ItemBadgeMesh);
}

}  // namespace

std::shared_ptr<engine::Mesh> ItemBadgeMesh(int level) {
  CheckLevel(level);
  static std::array<std::shared_ptr<engine::Mesh>, kItemLevelCount> cache;
  auto& mesh = cache[static_cast<std::size_t>(level)];
  if (!mesh) {
    MeshCombiner c;
    c.Add(Primitives::Cylinder(0.13f, 0.05f, 20), vec3(0), vec3(0), vec3(1), ItemBadgeColor(level));
    c.Add(Primitives::Torus(0.13f, 0.022f, 20, 6), vec3(0, 0.004f, 0), vec3(0), vec3(1), palette::kOffWhite);
    mesh = ModelKit::Share(c.Build());
  }
  return mesh;
}

namespace {

// Gives `visual` (named, placed and on its layer) the parts that show `level`; see
// BuildItemVisual.
void FillItemVisual(engine::GameObject& visual, int level, const ItemVisualLayers& layers) {
  engine::World& world = visual.GetWorld();
  const std::shared_ptr<engine::Mesh> mesh = ItemMesh(level);
  visual.AddComponent<engine::MeshRenderer>(mesh, ModelKit::VertexLit());
  engine::Transform* t = &visual.GetTransform();

  const engine::MeshBounds bounds = mesh->Bounds();
  const vec3 size = bounds.Size();
  // The model's own triangles pick it, so the item drawn under the finger is the one picked
  // (a nearer model wins only where it is drawn in front).
  auto& shape = visual.AddComponent<engine::MeshCollider>();
  shape.SetMesh(ItemShape(level));
  shape.SetTrigger(true);
  // The reach: the model's box, a little wider for a fingertip, no deeper and no taller than
  // the model (a box deeper than the model would stand out above it on the screen, over the
  // item behind). Tried only where no model's shape is under the finger.
  engine::GameObject& reach = world.CreateObject("Reach", t);
  reach.SetLayer(layers.reach);
  auto& box = reach.AddComponent<engine::BoxCollider>();
  box.SetCenter(bounds.Center());
  box.SetSize({std::max(size.x, 0.9f), size.y, size.z});
  box.SetTrigger(true);

  const float footprint = std::max(size.x, size.z);
  ModelKit::Shadow(world, t, footprint * 0.48f, vec3(bounds.Center().x, 0, bounds.Center().z), {1.0f, 0.8f});
  if (level == kEnergyLevel)
    ModelKit::MeshObject(world, "Glow", t, ModelKit::UnitDisc(), ModelKit::GlowMaterial(), vec3(0, 0.008f, 0),
                         vec3(0), vec3(1.25f, 1, 1.25f));

  // The badge sits at the front right corner, turned up towards a camera that looks down
  // at about 40 degrees, in front of the model so nothing hides it, and high enough (0.42) that a
  // tall piece in the row in front leaves it in view.
  engine::GameObject& badge = ModelKit::MeshObject(world, "Badge", t, ItemBadgeMesh(level), ModelKit::VertexLit(),
                                                   vec3(0.36f, 0.42f, std::min(bounds.min.z, -0.3f) - 0.06f),
                                                   vec3(-50, 0, 0));
  badge.SetLayer(layers.model);
  // The badge is drawn in front of its model, over what lies behind: it picks its item too.
  auto& badgeShape = badge.AddComponent<engine::MeshCollider>();
  badgeShape.SetMesh(BadgeShape(level));
  badgeShape.SetTrigger(true);
  engine::GameObject& digit = world.CreateObject("Digit", &badge.GetTransform());
  digit.GetTransform().SetLocalPosition({0, 0.05f, 0});
  auto& text = digit.AddComponent<engine::WorldText>(ItemBadgeText(level), 0.24f);
  text.color = palette::kOffWhite;
  text.outlineColor = palette::kNavy;
  text.outlineWidth = 0.14f;
}

engine::GameObject& ItemVisualObject(engine::World& world, int level, engine::Transform* parent, int layer) {
  CheckLevel(level);
  char name[8];
  std::snprintf(name, sizeof name, "Item%02d", level);
  engine::GameObject& visual = world.CreateObject(name, parent);
  visual.SetLayer(layer);
  return visual;
}

}  // namespace

engine::GameObject& BuildItemVisual(engine::World& world, int level, engine::Transform* parent,
                                    const ItemVisualLayers& layers) {
  engine::GameObject& visual = ItemVisualObject(world, level, parent, layers.model);
  FillItemVisual(visual, level, layers);
  return visual;
}

std::vector<engine::GameObject*> BuildItemVisuals(engine::World& world, engine::Transform* parent,
                                                  const ItemVisualLayers& layers) {
  std::vector<engine::GameObject*> visuals;
  visuals.reserve(kItemLevelCount);
  for (int level = 0; level < kItemLevelCount; ++level) {
    engine::GameObject& v = ItemVisualObject(world, level, parent, layers.model);
    // Hidden before its parts are promised: nothing is made until the game shows it.
    v.SetActive(false);
    v.AddComponent<LazyModel>([level, layers](engine::GameObject& visual) { FillItemVisual(visual, level, layers); });
    visuals.push_back(&v);
  }
  return visuals;
}

}  // namespace content
