// A popup keeps facing the camera: after the camera, the popup or its parent moves or turns,
// or something else turns the popup, the next frame turns it to face the camera again; while
// nothing moves it keeps its rotation.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "game/runner/collectable.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// How well the popup's forward axis points away from the camera (1: exactly).
float Facing(const engine::Transform& popup, const engine::Transform& camera) {
  const glm::vec3 forward = popup.Rotation() * glm::vec3(0, 0, 1);
  return glm::dot(glm::normalize(forward), glm::normalize(popup.Position() - camera.Position()));
}

TEST(Collectable, KeepsFacingTheCameraWhateverMoves) {
  struct Case {
    const char* name;
    void (*change)(engine::Transform& camera, engine::Transform& parent, engine::Transform& popup);
  };
  const Case cases[] = {
      {"nothing", [](engine::Transform&, engine::Transform&, engine::Transform&) {}},
      {"camera moves", [](engine::Transform& c, engine::Transform&, engine::Transform&) { c.SetPosition({6, 1, -3}); }},
      {"popup moves", [](engine::Transform&, engine::Transform&, engine::Transform& p) { p.SetLocalPosition({-2, 0, 4}); }},
      {"parent turns",
       [](engine::Transform&, engine::Transform& parent, engine::Transform&) {
         parent.SetRotation(glm::angleAxis(1.1f, glm::vec3(0, 1, 0)));
       }},
      {"popup turned by something else",
       [](engine::Transform&, engine::Transform&, engine::Transform& p) {
         p.SetLocalRotation(glm::angleAxis(2.0f, glm::vec3(1, 0, 0)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    engine::Transform& camera = world.CreateObject("camera").GetTransform();
    camera.Owner().AddComponent<engine::Camera>();
    camera.SetPosition({0, 3, -10});
    engine::Transform& parent = world.CreateObject("parent").GetTransform();
    parent.SetPosition({1, 0, 2});
    engine::Transform& popup = world.CreateObject("popup", &parent).GetTransform();
    // At its parent's origin: a parent's turn turns it without moving it.
    popup.Owner().AddComponent<Collectable>();
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_GT(Facing(popup, camera), 0.9999f);
    const glm::quat settled = popup.LocalRotation();
    world.Step(kFrame);
    EXPECT_EQ(popup.LocalRotation(), settled) << "nothing moved: the same rotation";

    c.change(camera, parent, popup);
    world.Step(kFrame);
    EXPECT_GT(Facing(popup, camera), 0.9999f);
  }
}

}  // namespace
