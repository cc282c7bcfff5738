// A world per test for the movement template: touches fed through the test driver at 60
// frames per second, a journal of the InputBase notifications, and builders for paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/path/path_component.h"
#include "engine/path/road_mesh_builder.h"
#include "engine/physics/screen.h"
#include "engine/ui/touch_driver.h"
#include "modules/movement/input_base.h"

class MovementFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Screen::Reset();
    engine::Random::Seed(20261224);
  }
  void TearDown() override {
    StopJournal();
    engine::Screen::Reset();
  }

  // Journals every notification ("pressed", "released", "drag x y") until the test ends.
  void JournalInput(bool withDrag = true) {
    pressIds_.push_back(InputBase::OnInputPressed.Subscribe([this] { journal.push_back("pressed"); }));
    releaseIds_.push_back(InputBase::OnInputReleased.Subscribe([this] { journal.push_back("released"); }));
    if (withDrag)
      dragIds_.push_back(InputBase::OnInputDrag.Subscribe([this](glm::vec2 v) {
        drags.push_back(v);
        journal.push_back("drag");
      }));
  }
  // Drops the journal's subscriptions (the notification lists outlive the test).
  void StopJournal() {
    for (auto id : pressIds_) InputBase::OnInputPressed.Unsubscribe(id);
    for (auto id : releaseIds_) InputBase::OnInputReleased.Unsubscribe(id);
    for (auto id : dragIds_) InputBase::OnInputDrag.Unsubscribe(id);
    pressIds_.clear();
    releaseIds_.clear();
    dragIds_.clear();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }

  // A path object with a curve through `anchors` (normals up), a flat road and its collider.
  engine::PathComponent& Road(const std::string& name, const std::vector<glm::vec3>& anchors, float width = 6,
                              const glm::vec3& position = glm::vec3(0)) {
    engine::GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto& path = o.AddComponent<engine::PathComponent>();
    engine::BezierPath bezier(anchors);
    bezier.SetGlobalNormalsAngle(90);
    path.SetBezierPath(std::move(bezier));
    auto& road = o.AddComponent<engine::RoadMeshBuilder>();
    road.flattenSurface = true;
    road.roadWidth = width;
    road.Rebuild();
    return path;
  }

  static void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                     << b.x << ", " << b.y << ", " << b.z << ")";
  }

  engine::World world;
  engine::TouchDriver touch{world, kFrame};
  std::vector<std::string> journal;
  std::vector<glm::vec2> drags;

 private:
  std::vector<engine::SubscriptionId> pressIds_, releaseIds_, dragIds_;
};

using Lines = std::vector<std::string>;
