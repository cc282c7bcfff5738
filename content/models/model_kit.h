// The pieces every content model shares: the materials (one lit and one unlit material that
// show vertex colours, so whole models batch together; the translucent contact shadow; the
// energy glow) and helpers that make a child object with a mesh renderer or a contact shadow.
// Materials and meshes made here are built once per process and shared by every world.
#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content {

class ModelKit {
 public:
  // Lit, white, opaque: the colour comes from the mesh's vertex colours.
  static const std::shared_ptr<engine::Material>& VertexLit();
  // Unlit, white, opaque: lights, screens, backdrops that must keep their exact colour.
  static const std::shared_ptr<engine::Material>& VertexUnlit();
  // The fake contact shadow: a dark translucent soft disc, drawn after the opaque pass.
  static const std::shared_ptr<engine::Material>& ShadowMaterial();
  // Unlit, translucent, white: vertex colours with their alpha (soft markers, rings).
  static const std::shared_ptr<engine::Material>& VertexTranslucent();
  // A soft translucent electric-blue glow (under the energy drink).
  static const std::shared_ptr<engine::Material>& GlowMaterial();

  // A unit disc (radius 0.5) in XZ facing up, shared by shadows and glows.
  static const std::shared_ptr<engine::Mesh>& UnitDisc();

  // A child of `parent` named `name` at the given local pose, drawing `mesh` with `material`.
  static engine::GameObject& MeshObject(engine::World& world, std::string name, engine::Transform* parent,
                                        std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                        const glm::vec3& position = glm::vec3(0),
                                        const glm::vec3& eulerDegrees = glm::vec3(0),
                                        const glm::vec3& scale = glm::vec3(1));
  // A contact shadow of `radius` on the ground under `parent`'s origin, a hair above y = 0
  // so it never fights the floor (named "Shadow"). `stretch` widens it along X and Z.
  static engine::GameObject& Shadow(engine::World& world, engine::Transform* parent, float radius,
                                    const glm::vec3& position = glm::vec3(0), const glm::vec2& stretch = {1, 1});

  // A finished model, shared: draw-only (its normals, uvs and colours are never read or
  // changed again; positions and indices stay for bounds and picking).
  static std::shared_ptr<engine::Mesh> Share(engine::Mesh mesh) {
    auto shared = std::make_shared<engine::Mesh>(std::move(mesh));
    shared->drawOnly = true;
    return shared;
  }
};

}  // namespace content
