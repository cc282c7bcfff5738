/*
 * Picks a point on an object and gives it in screen pixels. UI objects answer from their own
 * rectangle, while scene objects and items go through PickCentre and then Project, which needs the
 * main camera. The lookups by name give nullopt when the object is not found.
 */
#include "app/screen_points.h"

#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/board/element.h"

namespace app {
namespace {

std::optional<glm::vec2> Project(const glm::vec3& point) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return std::nullopt;
  return glm::vec2(camera->WorldToScreenPoint(point));
}

// The collider's centre is in the object's local space; the w of 1 makes the matrix apply its
// translation too.
glm::vec3 PickCentre(const engine::GameObject& object) {
  if (const auto* box = object.GetComponent<engine::BoxCollider>())
    return glm::vec3(object.GetTransform().LocalToWorld() * glm::vec4(box->Center(), 1));
  return object.GetTransform().Position();
}

}  // namespace

glm::vec2 ScreenPoints::UiCentre(engine::GameObject& object) {
  return engine::RectTransform::Ensure(object).ScreenRect().Center();
}

std::optional<glm::vec2> ScreenPoints::UiCentre(const engine::World& world, std::string_view name) {
  engine::GameObject* object = world.FindObject(name);
  if (!object) return std::nullopt;
  return UiCentre(*object);
}

std::optional<glm::vec2> ScreenPoints::ObjectCentre(const engine::World& world, std::string_view name) {
  const engine::GameObject* object = world.FindObject(name);
  if (!object) return std::nullopt;
  return Project(PickCentre(*object));
}

std::optional<glm::vec2> ScreenPoints::Item(const Element& item) {
  // The first model that is present and switched on decides the point; with none, the item's own
  // position serves.
  for (const auto& model : item.visuals)
    if (model && model->ActiveSelf()) return Project(PickCentre(*model));
  return Project(item.GetTransform().Position());
}

}  // namespace app
