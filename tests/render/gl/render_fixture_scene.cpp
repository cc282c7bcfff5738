/*
 * Fills a world with a fixed scene for the renderer: a camera and light, a ground slab, a
 * scrolling belt, six props with contact shadows, a floating label and a HUD. Place makes the mesh
 * objects, while UiObject and Label make the HUD's rectangles and texts. Nothing is drawn here;
 * the objects hold shared meshes and materials that the renderer reads later. HUD images name
 * their sprites by string, so BuildHud registers those in the static SpriteLibrary. Apart from the
 * belt's texture offset, which grows with each tick, the code here leaves the scene still.
 */
#include "render_fixture_scene.h"

#include <memory>

#include "engine/core/time.h"
#include "engine/physics/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/sprite_library.h"
#include "engine/render/world_text.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace rendertest {
namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::Primitives;

class BeltScroller : public engine::Component {
 public:
  void OnTick() override {
    auto* r = Owner().GetComponent<MeshRenderer>();
    // The renderer and its material are looked up anew each tick, and a tick without either is
    // skipped without advancing the offset.
    if (!r || !r->material) return;
    offset_ += kBeltScrollPerSecond * engine::Time::DeltaTime();
    r->material->SetTextureOffset(Material::kMainTexture, {0, offset_});
  }

 private:
  float offset_ = 0;
};

std::shared_ptr<Material> Lit(const glm::vec4& color) { return std::make_shared<Material>(color, true); }

// The mesh and material are shared pointers, so one disc or shadow material can serve many
// objects. The new object is returned so that a caller can add more components to it.
engine::GameObject& Place(engine::World& world, const char* name, std::shared_ptr<engine::Mesh> mesh,
                          std::shared_ptr<Material> material, const glm::vec3& position,
                          const glm::vec3& euler = glm::vec3(0), const glm::vec3& scale = glm::vec3(1)) {
  engine::GameObject& o = world.CreateObject(name);
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetEulerAngles(euler);
  o.GetTransform().SetLocalScale(scale);
  o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// Using one point for both anchors and for the pivot fixes the size and makes `position` the
// offset from that point of the parent to the same point of the child. With anchor (1, 1) and
// position (-24, -28), the child's top right corner sits 24 left of and 28 below the parent's.
engine::GameObject& UiObject(engine::World& world, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
  engine::GameObject& o = world.CreateObject(name, &parent.GetTransform());
  engine::RectTransform& r = engine::RectTransform::Ensure(o);
  r.SetAnchors(anchor, anchor);
  r.SetPivot(anchor);
  r.SetAnchoredPosition(position);
  r.SetSize(size);
  return o;
}

engine::TextLabel& Label(engine::GameObject& o, const char* text, float size, const glm::vec4& color,
                         engine::TextLabel::Alignment alignment, float outline) {
  auto& label = o.AddComponent<engine::TextLabel>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.alignment = alignment;
  label.outlineWidth = outline;
  label.outlineColor = {0.13f, 0.16f, 0.32f, 1};
  return label;
}

// A HUD like the game's: a gold counter panel top left, the level top right and a shop
// button at the bottom; 540 x 960 reference pixels.
void BuildHud(engine::World& world) {
  engine::RoundedRectStyle panel;
  panel.radius = 22;
  panel.bevel = 6;
  // The name must match the `sprite` strings below, and the sprite must be registered before the
  // first draw that looks it up.
  engine::SpriteLibrary::Register("FixturePanel", engine::ProceduralTextures::RoundedRect(panel));
  engine::RoundedRectStyle coin;
  coin.size = 64;
  // Half of the size, so the rounded corners meet and the square becomes a circle.
  coin.radius = 32;
  coin.bevel = 5;
  coin.fill = {0.99f, 0.80f, 0.25f, 1};
  coin.bevelColor = {0.86f, 0.58f, 0.12f, 1};
  engine::SpriteLibrary::Register("FixtureCoin", engine::ProceduralTextures::RoundedRect(coin));

  engine::GameObject& root = world.CreateObject("Hud");
  auto& canvas = root.AddComponent<engine::Canvas>();
  (void)canvas;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({540, 960});
  scaler.SetMatchWidthOrHeight(0);

  const glm::vec4 navy(0.13f, 0.16f, 0.32f, 1), cream(0.99f, 0.97f, 0.92f, 1);
  // Covers 20 to 230 units from the left edge and 24 to 94 below the top.
  engine::GameObject& gold = UiObject(world, "GoldPanel", root, {0, 1}, {20, -24}, {210, 70});
  auto& goldImage = gold.AddComponent<engine::Image>();
  goldImage.sprite = "FixturePanel";
  goldImage.type = engine::Image::Type::Sliced;
  goldImage.color = cream;
  // The coin spans 10 to 60 across the panel and the amount starts at 70, which leaves a gap of
  // 10. The amount ends at 200, inside the panel's 210.
  engine::GameObject& icon = UiObject(world, "Coin", gold, {0, 0.5f}, {10, 2}, {50, 50});
  icon.GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
  auto& iconImage = icon.AddComponent<engine::Image>();
  iconImage.sprite = "FixtureCoin";
  iconImage.type = engine::Image::Type::Sliced;
  engine::GameObject& amount = UiObject(world, "Gold", gold, {0, 0.5f}, {70, 2}, {130, 60});
  amount.GetComponent<engine::RectTransform>()->SetPivot({0, 0.5f});
  Label(amount, "1,234", 40, navy, engine::TextLabel::Alignment::MiddleLeft, 0);

  engine::GameObject& level = UiObject(world, "Level", root, {1, 1}, {-24, -28}, {220, 60});
  Label(level, "LEVEL 3", 40, cream, engine::TextLabel::Alignment::UpperRight, 4);

  // Centred on the bottom edge and raised by 40; on a 540 wide canvas it reaches from 120 to 420.
  engine::GameObject& button = UiObject(world, "AddButton", root, {0.5f, 0}, {0, 40}, {300, 100});
  auto& buttonImage = button.AddComponent<engine::Image>();
  buttonImage.sprite = "FixturePanel";
  buttonImage.type = engine::Image::Type::Sliced;
  buttonImage.color = {0.45f, 0.82f, 0.40f, 1};
  engine::GameObject& price = UiObject(world, "Price", button, {0.5f, 0.5f}, {0, 3}, {300, 90});
  Label(price, "ADD $5", 46, cream, engine::TextLabel::Alignment::MiddleCenter, 4.5f);
}

}  // namespace

void BuildRenderFixtureScene(engine::World& world) {
  engine::GameObject& eye = world.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({0, 5.6f, -5.4f});
  // Tilted 42 degrees down from a height of 5.6, the view's centre line meets the ground about 5.6
  // / tan 42° = 6.2 ahead, at z = 0.8, level with the middle of the belt.
  eye.GetTransform().SetEulerAngles({42, 0, 0});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(45);
  camera.SetBackgroundColor({0.80f, 0.90f, 0.97f, 1});

  engine::GameObject& sun = world.CreateObject("Light");
  sun.GetTransform().SetEulerAngles({50, 35, 0});
  sun.AddComponent<engine::Light>();

  // Ground: a soft warm platform.
  auto ground = std::make_shared<engine::Mesh>(Primitives::RoundedBox({7, 0.4f, 7}, 0.18f, 3));
  // The slab is 0.4 thick and centred at -0.2, which puts its top at y = 0, the height the rest of
  // the scene is placed from.
  Place(world, "Ground", ground, Lit({0.93f, 0.86f, 0.74f, 1}), {0, -0.2f, 0.5f});

  // Belt: stripes scrolled through the main texture offset.
  auto beltMaterial = Lit({1, 1, 1, 1});
  beltMaterial->texture = engine::ProceduralTextures::Stripes(64, 4, {0.36f, 0.42f, 0.58f, 1}, {0.55f, 0.62f, 0.78f, 1});
  beltMaterial->textureScale = {1, 3};
  auto belt = std::make_shared<engine::Mesh>(Primitives::Plane(0.8f, 5, 1, 1));
  // Raised 0.02 so that it does not lie in the same plane as the ground and flicker against it;
  // the shadows lie between the two at 0.01.
  Place(world, "Belt", belt, beltMaterial, {1.3f, 0.02f, 0.8f}).AddComponent<BeltScroller>();

  // Soft contact shadows: one shared transparent material, so they batch.
  auto shadowMaterial = std::make_shared<Material>(glm::vec4(0.20f, 0.18f, 0.30f, 0.35f), false);
  shadowMaterial->texture = engine::ProceduralTextures::RadialFalloff(64, 0.35f);
  shadowMaterial->transparent = true;
  // With a radius of 0.5 the disc is 1 across, so a prop's `shadow` scale is directly the shadow's
  // diameter.
  auto disc = std::make_shared<engine::Mesh>(Primitives::Disc(0.5f, 24));

  struct Prop {
    const char* name;
    engine::Mesh mesh;
    glm::vec4 color;
    glm::vec3 position, euler;
    float shadow;
  };
  // Merges four parts into one mesh, with colours given per part, so the can is a single object
  // with one material. The rings sit at the cylinder's ends, 0.8 / 2 = 0.4 from its middle, and
  // the slanted label box at z = -0.33 pokes just out of the 0.32 radius.
  engine::MeshCombiner can;
  can.Add(Primitives::Cylinder(0.32f, 0.8f, 24), glm::vec3(0), glm::vec3(0), glm::vec3(1), {0.22f, 0.52f, 0.95f, 1})
      .Add(Primitives::Torus(0.3f, 0.05f, 24, 8), glm::vec3(0, 0.4f, 0), glm::vec3(0), glm::vec3(1),
           {0.98f, 0.84f, 0.26f, 1})
      .Add(Primitives::Torus(0.3f, 0.05f, 24, 8), glm::vec3(0, -0.4f, 0), glm::vec3(0), glm::vec3(1),
           {0.98f, 0.84f, 0.26f, 1})
      .Add(Primitives::Box({0.12f, 0.4f, 0.05f}), glm::vec3(0, 0, -0.33f), glm::vec3(0, 0, 20), glm::vec3(1),
           {0.98f, 0.84f, 0.26f, 1});
  // Most heights are half the shape's own, so it stands on the ground: the capsule is 1.2 tall and
  // centred at 0.6. The can is white so that its parts' colours come through unchanged.
  const Prop props[] = {
      {"RoundedBox", Primitives::RoundedBox({0.8f, 0.8f, 0.8f}, 0.2f, 4), {0.96f, 0.55f, 0.25f, 1}, {0.3f, 0.42f, -1.2f}, {0, 20, 0}, 1.3f},
      {"Sphere", Primitives::Sphere(0.5f, 28, 18), {0.35f, 0.62f, 0.95f, 1}, {-0.9f, 0.5f, -1.0f}, {0, 0, 0}, 1.0f},
      {"Capsule", Primitives::Capsule(0.3f, 1.2f, 24, 12), {0.45f, 0.80f, 0.42f, 1}, {0.3f, 0.6f, 0.4f}, {0, 0, 0}, 0.8f},
      {"Cone", Primitives::Cone(0.45f, 0.9f, 28), {0.93f, 0.36f, 0.40f, 1}, {-1.0f, 0.45f, 1.8f}, {0, 0, 0}, 1.0f},
      {"Torus", Primitives::Torus(0.4f, 0.14f, 32, 12), {0.98f, 0.78f, 0.25f, 1}, {0.3f, 0.55f, 2.0f}, {70, 0, 0}, 1.0f},
      {"Can", can.Build(), {1, 1, 1, 1}, {-0.9f, 0.45f, 0.5f}, {0, 30, 0}, 0.8f},
  };
  for (const Prop& p : props) {
    // The mesh is copied out of the local table into shared ownership, because the renderers
    // outlive this function.
    auto mesh = std::make_shared<engine::Mesh>(p.mesh);
    Place(world, p.name, mesh, Lit(p.color), p.position, p.euler);
    // The shadow takes only x and z from the prop, so it stays flat on the ground however high or
    // turned the prop is.
    Place(world, "Shadow", disc, shadowMaterial, {p.position.x, 0.01f, p.position.z}, glm::vec3(0),
          glm::vec3(p.shadow, 1, p.shadow));
  }

  engine::GameObject& label = world.CreateObject("Label");
  // Directly over the capsule, whose top is at 0.6 + 1.2 / 2 = 1.2, so the text floats 0.45 above
  // it.
  label.GetTransform().SetPosition({0.3f, 1.65f, 0.4f});
  auto& text = label.AddComponent<engine::WorldText>("+$25", 0.5f);
  text.color = {0.55f, 0.92f, 0.45f, 1};

  BuildHud(world);
}

}  // namespace rendertest
