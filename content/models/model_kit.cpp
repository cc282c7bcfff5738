/*
 * Supplies the common look of content models: function-local statics build the materials and the
 * disc mesh on first use and hand the same shared pointer to later callers. Because these objects
 * are shared, a change made through one pointer shows in everything drawn with it. Contact shadows
 * take the same path as other parts, with the disc and its material passed to MeshObject.
 */
#include "content/models/model_kit.h"

#include "content/models/palette.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"

namespace content {

const std::shared_ptr<engine::Material>& ModelKit::VertexLit() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(glm::vec4(1), true);
    m->name = "ModelLit";
    return m;
  }();
  return material;
}

const std::shared_ptr<engine::Material>& ModelKit::VertexUnlit() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(glm::vec4(1), false);
    m->name = "ModelUnlit";
    return m;
  }();
  return material;
}

const std::shared_ptr<engine::Material>& ModelKit::VertexTranslucent() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(glm::vec4(1), false);
    m->name = "ModelTranslucent";
    m->transparent = true;
    // Flat markers can be seen from either side, so back faces are drawn too.
    m->cullBackFaces = false;
    return m;
  }();
  return material;
}

const std::shared_ptr<engine::Material>& ModelKit::ShadowMaterial() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(palette::kShadow, false);
    m->name = "ContactShadow";
    m->texture = engine::ProceduralTextures::RadialFalloff(64, 0.35f);
    // With repeat on, filtering at the texture's border would blend in texels from the opposite
    // edge.
    m->texture->repeat = false;
    m->transparent = true;
    m->renderQueue = -10;  // under everything else that is translucent
    return m;
  }();
  return material;
}

const std::shared_ptr<engine::Material>& ModelKit::GlowMaterial() {
  static const std::shared_ptr<engine::Material> material = [] {
    auto m = std::make_shared<engine::Material>(palette::kElectricGlow, false);
    m->name = "EnergyGlow";
    m->texture = engine::ProceduralTextures::RadialFalloff(64, 0.1f);
    m->texture->repeat = false;
    m->transparent = true;
    // Above the contact shadow's -10, so a glow is laid over a shadow.
    m->renderQueue = -5;
    return m;
  }();
  return material;
}

const std::shared_ptr<engine::Mesh>& ModelKit::UnitDisc() {
  static const std::shared_ptr<engine::Mesh> mesh = Share(engine::Primitives::Disc(0.5f, 24));
  return mesh;
}

engine::GameObject& ModelKit::MeshObject(engine::World& world, std::string name, engine::Transform* parent,
                                         std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                         const glm::vec3& position, const glm::vec3& eulerDegrees,
                                         const glm::vec3& scale) {
  // The object is created in the world under `parent`; the caller gets only a reference to it.
  engine::GameObject& object = world.CreateObject(std::move(name), parent);
  engine::Transform& t = object.GetTransform();
  t.SetLocalPosition(position);
  t.SetLocalEulerAngles(eulerDegrees);
  t.SetLocalScale(scale);
  object.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return object;
}

engine::GameObject& ModelKit::Shadow(engine::World& world, engine::Transform* parent, float radius,
                                     const glm::vec3& position, const glm::vec2& stretch) {
  // UnitDisc has radius 0.5, so its scale is the wanted diameter: radius 0.55 gives d = 1.1, and
  // 0.5 * 1.1 = 0.55. `stretch` multiplies that per axis.
  const float d = radius * 2;
  return MeshObject(world, "Shadow", parent, UnitDisc(), ShadowMaterial(), position + glm::vec3(0, 0.004f, 0),
                    glm::vec3(0), glm::vec3(d * stretch.x, 1, d * stretch.y));
}

}  // namespace content
