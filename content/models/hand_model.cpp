#include "content/models/hand_model.h"

#include <memory>

#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"

namespace content {
namespace {

using engine::Primitives;
using glm::vec3;

std::shared_ptr<engine::Mesh> HandMesh() {
  static std::shared_ptr<engine::Mesh> mesh = [] {
    const glm::vec4 skin = palette::kSkin, shade = palette::kSkinShade;
    engine::MeshCombiner c;
    // The index finger, tip at the origin, and its nail facing the camera.
    c.Add(Primitives::Capsule(0.075f, 0.5f, 16, 8), vec3(0, 0.25f, 0), vec3(0), vec3(1), skin);
    c.Add(Primitives::Sphere(0.045f, 10, 6), vec3(0, 0.07f, -0.05f), vec3(0), vec3(1, 1.2f, 0.5f),
          palette::Mix(skin, palette::kOffWhite, 0.6f));
    // The fist: a rounded block with three curled fingers in front and the thumb across.
    c.Add(Primitives::RoundedBox({0.36f, 0.3f, 0.26f}, 0.1f, 3), vec3(0.09f, 0.58f, 0.02f), vec3(0), vec3(1), skin);
    for (int i = 0; i < 3; ++i)
      c.Add(Primitives::Sphere(0.075f, 12, 8), vec3(0.05f + 0.1f * i, 0.47f, -0.1f), vec3(0), vec3(1, 0.9f, 1), shade);
    c.Add(Primitives::Capsule(0.06f, 0.26f, 12, 6), vec3(-0.07f, 0.56f, -0.1f), vec3(0, 0, -50), vec3(1), shade);
    // The cuff.
    c.Add(Primitives::Cylinder(0.17f, 0.16f, 20), vec3(0.09f, 0.82f, 0.02f), vec3(0), vec3(1), palette::kOffWhite);
    c.Add(Primitives::Cylinder(0.18f, 0.05f, 20), vec3(0.09f, 0.9f, 0.02f), vec3(0), vec3(1), palette::kElectricBlue);
    return ModelKit::Share(c.Build());
  }();
  return mesh;
}

}  // namespace

engine::GameObject& BuildPointingHand(engine::World& world, engine::Transform* parent) {
  engine::GameObject& hand = world.CreateObject("Hand", parent);
  // Tilted a little towards the camera and to the side, so the finger reads as pointing.
  ModelKit::MeshObject(world, "Model", &hand.GetTransform(), HandMesh(), ModelKit::VertexLit(), vec3(0),
                       vec3(-20, 0, -12));
  ModelKit::Shadow(world, &hand.GetTransform(), 0.22f, vec3(0, -0.04f, 0));
  return hand;
}

}  // namespace content
