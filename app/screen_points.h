// Where a player would put a finger on the shipped scene: a HUD object's rectangle centre,
// a scene object (or the middle of its pick box) through the main camera, a board item at the
// middle of the model it shows. Screen pixels, origin bottom-left, y up.
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine
class Element;

namespace app {

class ScreenPoints {
 public:
  // The centre of the active UI object `name`'s rectangle, or nullopt without one.
  static std::optional<glm::vec2> UiCentre(const engine::World& world, std::string_view name);
  // The centre of `object`'s rectangle.
  static glm::vec2 UiCentre(engine::GameObject& object);
  // The active scene object `name`: the middle of its box collider when it has one, else its
  // position. Nullopt without such an object or without a main camera.
  static std::optional<glm::vec2> ObjectCentre(const engine::World& world, std::string_view name);
  // The middle of the model the item shows (its pick box), else its position.
  static std::optional<glm::vec2> Item(const Element& item);
};

}  // namespace app
