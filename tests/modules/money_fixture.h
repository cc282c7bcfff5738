// A small scene for the money module: a camera looking down +Z from z = -10 at the origin,
// an overlay canvas on a 540 x 960 screen (one canvas unit per pixel), the money panel with
// its counter and an animation controller that only holds the trigger "play" (no state
// consumes it, so a test sees it set), and the two floating-amount templates. The manager is
// added by Load(), so a test can store a "MONEY" value first.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_graph.h"
#include "engine/core/game_object.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "modules/money/managers/money_manager.h"

namespace modules_test {

using MoneySystem::Scripts::Managers::MoneyManager;

constexpr float kFrame = 1.0f / 60.0f;

inline std::shared_ptr<const engine::AnimationGraph> TriggerOnlyGraph(const char* trigger) {
  auto clip = std::make_shared<engine::AnimationClip>("Idle", true);
  clip->AddTrack("", engine::AnimatedProperty::LocalScale, {{0, glm::vec3(1)}, {1, glm::vec3(1)}});
  auto graph = std::make_shared<engine::AnimationGraph>();
  graph->AddTrigger(trigger);
  graph->AddState("Idle", clip);
  return graph;
}

class MoneyScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::Reset();
    engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    canvasObject = &world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasRect = &engine::RectTransform::Ensure(*canvasObject);
    panelObject = &world.CreateObject("MoneyPanel", &canvasObject->GetTransform());
    panelRect = &engine::RectTransform::Ensure(*panelObject);
    panelRect->SetAnchoredPosition(panelAt);
    animator = &panelObject->AddComponent<engine::AnimationController>(TriggerOnlyGraph("play"));
    engine::GameObject& valueObject = world.CreateObject("Value", &panelObject->GetTransform());
    value = &valueObject.AddComponent<engine::TextLabel>();
    earn = &Template("EarnMoney");
    lose = &Template("LoseMoney");
  }
  void TearDown() override {
    engine::Screen::Reset();
    engine::SettingsStore::UseBackend(nullptr);
  }

  engine::GameObject& Template(const char* name) {
    engine::GameObject& root = world.CreateTemplate(name);
    engine::RectTransform::Ensure(root).SetSizeDelta({200, 80});
    root.AddComponent<engine::TextLabel>();
    return root;
  }

  // Adds the manager, wired as the scene would have it; its creation runs at the end (it
  // loads "MONEY").
  MoneyManager& Load() {
    panelRect->SetAnchoredPosition(panelAt);
    engine::GameObject& object = world.CreateObject("MoneyManager");
    object.SetActive(false);  // created once its fields are set, on activation
    MoneyManager& m = object.AddComponent<MoneyManager>();
    m.enableMoneyIcon = "Coin";
    m.disableMoneyIcon = "CoinOff";
    m.earnMoneyPrefab = earn;
    m.loseMoneyPrefab = lose;
    m.canvas = canvasRect;
    m.value = value;
    m.panel = panelRect;
    m.animator = animator;
    object.SetActive(true);
    manager = &m;
    return m;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // The floating amounts on the canvas now (copies of either template).
  std::vector<engine::GameObject*> Floating() const {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* child : canvasObject->GetTransform().Children()) {
      const std::string& name = child->Owner().Name();
      if (!child->Owner().IsDestroyPending() && (name.rfind("EarnMoney", 0) == 0 || name.rfind("LoseMoney", 0) == 0))
        out.push_back(&child->Owner());
    }
    return out;
  }

  engine::World world;
  glm::vec2 panelAt{150, 380};  // anchored position of the panel (from the canvas centre)
  engine::Camera* camera = nullptr;
  engine::GameObject* canvasObject = nullptr;
  engine::RectTransform* canvasRect = nullptr;
  engine::GameObject* panelObject = nullptr;
  engine::RectTransform* panelRect = nullptr;
  engine::AnimationController* animator = nullptr;
  engine::TextLabel* value = nullptr;
  engine::GameObject* earn = nullptr;
  engine::GameObject* lose = nullptr;
  MoneyManager* manager = nullptr;
};

}  // namespace modules_test
