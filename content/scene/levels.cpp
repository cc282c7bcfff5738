#include "content/scene/levels.h"

#include "content/models/model_kit.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/primitives.h"

namespace content {
namespace {

using engine::Primitives;

struct Look {
  const char* name;
  glm::vec4 floor, wall, trim, prop;
  float propSide;  // which side the big prop stands on
};

// A plant, a stack of cones or a ball rack: cheap merged props in the look's colour.
engine::Mesh Prop(int kind, const glm::vec4& color) {
  engine::MeshCombiner m;
  switch (kind % 3) {
    case 0:  // potted plant
      m.Add(Primitives::Cylinder(0.35f, 0.5f), {0, 0.25f, 0}, glm::vec3(0), glm::vec3(1), {0.80f, 0.48f, 0.32f, 1});
      m.Add(Primitives::Sphere(0.55f), {0, 0.95f, 0}, glm::vec3(0), glm::vec3(1), color);
      m.Add(Primitives::Sphere(0.4f), {0.3f, 1.4f, 0.1f}, glm::vec3(0), glm::vec3(1), color);
      break;
    case 1:  // training cones
      for (int i = 0; i < 3; ++i)
        m.Add(Primitives::Cone(0.25f, 0.6f), {i * 0.6f, 0.3f, 0}, glm::vec3(0), glm::vec3(1), color);
      break;
    default:  // dumbbell rack
      m.Add(Primitives::RoundedBox({1.4f, 0.6f, 0.5f}, 0.08f), {0, 0.3f, 0}, glm::vec3(0), glm::vec3(1),
            {0.35f, 0.38f, 0.48f, 1});
      for (int i = 0; i < 3; ++i)
        m.Add(Primitives::Sphere(0.18f), {-0.45f + i * 0.45f, 0.75f, 0}, glm::vec3(0), glm::vec3(1), color);
      break;
  }
  return m.Build();
}

engine::GameObject& Room(engine::World& world, const Look& look, int index) {
  engine::GameObject& root = world.CreateTemplate(look.name);
  const auto& lit = ModelKit::VertexLit();
  engine::Transform* t = &root.GetTransform();
  auto colored = [](engine::Mesh mesh, const glm::vec4& c) {
    mesh.SetColor(c);
    return ModelKit::Share(std::move(mesh));
  };
  ModelKit::MeshObject(world, "Floor", t, colored(Primitives::Plane(26, 30), look.floor), ModelKit::VertexUnlit(),
                       {0, -0.01f, 0});
  ModelKit::MeshObject(world, "Wall", t, colored(Primitives::Box({26, 9, 0.4f}), look.wall), ModelKit::VertexUnlit(),
                       {0, 4.5f, 6.5f});
  ModelKit::MeshObject(world, "Trim", t, colored(Primitives::Box({26, 0.5f, 0.5f}), look.trim), lit, {0, 0.25f, 6.2f});
  // Props stand back by the wall and out at the sides, where they frame the runner.
  ModelKit::MeshObject(world, "PropA", t, ModelKit::Share(Prop(index, look.prop)), lit,
                       {look.propSide * 4.6f, 0, 4.8f});
  ModelKit::MeshObject(world, "PropB", t, ModelKit::Share(Prop(index + 1, look.trim)), lit,
                       {-look.propSide * 4.4f, 0, 5.2f - index * 0.4f});
  ModelKit::MeshObject(world, "Window", t, colored(Primitives::RoundedBox({3.2f, 2.2f, 0.1f}, 0.2f), look.trim), ModelKit::VertexUnlit(),
                       {look.propSide * -2.2f + index * 0.8f, 5.4f, 6.25f});
  return root;
}

}  // namespace

std::vector<engine::Handle<LevelObject>> BuildLevelTemplates(engine::World& world) {
  const Look looks[] = {
      {"Tutorial", {0.96f, 0.91f, 0.80f, 1}, {0.80f, 0.90f, 0.98f, 1}, {0.98f, 0.84f, 0.52f, 1}, {0.46f, 0.78f, 0.42f, 1}, 1},
      {"Park", {0.78f, 0.90f, 0.64f, 1}, {0.70f, 0.86f, 0.98f, 1}, {0.98f, 0.96f, 0.88f, 1}, {0.38f, 0.70f, 0.36f, 1}, -1},
      {"Gym", {0.88f, 0.82f, 0.92f, 1}, {0.97f, 0.86f, 0.80f, 1}, {0.56f, 0.62f, 0.90f, 1}, {0.95f, 0.45f, 0.40f, 1}, 1},
      {"Beach", {0.99f, 0.90f, 0.70f, 1}, {0.62f, 0.88f, 0.94f, 1}, {0.99f, 0.62f, 0.46f, 1}, {0.98f, 0.74f, 0.24f, 1}, -1},
  };
  std::vector<engine::Handle<LevelObject>> levels;
  int index = 0;
  for (const Look& look : looks) levels.emplace_back(Room(world, look, index++).AddComponent<LevelObject>());
  return levels;
}

}  // namespace content
