// A world per test and small builders for objects with colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/screen.h"
#include "engine/physics/sphere_collider.h"

// Gives each physics test a fresh world and resets the screen state before and after it, so
// neither carries over between tests. The builders create an object in that world, set its layer
// and position, then attach and configure one collider. They return a reference, so a test can go
// on to move, reparent or disable the object. Queries can follow at once, while trigger reactions
// need the world stepped.
class PhysicsFixture : public ::testing::Test {
 protected:
  // A derived fixture that overrides SetUp or TearDown must call these as well.
  void SetUp() override { engine::Screen::Reset(); }
  void TearDown() override { engine::Screen::Reset(); }

  engine::GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size = glm::vec3(1),
                          int layer = 0, bool trigger = false) {
    engine::GameObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    c.SetTrigger(trigger);
    return o;
  }
  engine::GameObject& Sphere(const std::string& name, const glm::vec3& position, float radius = 0.5f, int layer = 0,
                             bool trigger = false) {
    engine::GameObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    auto& c = o.AddComponent<engine::SphereCollider>();
    c.SetRadius(radius);
    c.SetTrigger(trigger);
    return o;
  }
  // One frame of exactly one physics step.
  void StepPhysics(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(0.02f);
  }

  engine::World world;
};
