// A small board scene for game tests: nine cells with their items (16 pickable models each),
// a runner with 7 + 7 worn models, drop areas for shoes and clothes, a trash bin, tap areas,
// the shop buttons and the HUD gold label with the game and UI managers.
// Layers: items 8, cells 9, shoes area 10, clothes area 11, tap areas 12, trash 13.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_graph.h"
#include "engine/anim/particle_effect.h"
#include "engine/audio/haptics_recorder.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/render/world_text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/board/element.h"
#include "game/board/game_controller.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/runner/character.h"
#include "game/runner/closed_place.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"

namespace board_fixture {

constexpr int kItemLayer = 8, kCellLayer = 9, kShoesLayer = 10, kClothesLayer = 11, kClickerLayer = 12,
              kTrashLayer = 13;

inline glm::vec3 CellPosition(int cell) { return {(cell % 3 - 1) * 2.0f, (1 - cell / 3) * 2.0f, 0}; }

inline engine::BoxCollider& AddTrigger(engine::GameObject& object, int layer, glm::vec3 size) {
  object.SetLayer(layer);
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(true);
  return box;
}

inline std::shared_ptr<engine::AnimationGraph> RunnerGraph() {
  auto graph = std::make_shared<engine::AnimationGraph>();
  graph->AddFloat("Blend");
  auto clip = std::make_shared<engine::AnimationClip>("still", true);
  graph->AddState("Run", clip);
  graph->AddState("Boost", clip);
  graph->AddState("Fall", clip);
  return graph;
}

struct Board {
  // A fresh memory store unless `keepSettings` (a restart: the store outlives the scene).
  explicit Board(bool keepSettings = false) {
    if (!keepSettings) engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  }

  // Loads a scene with the board and the runner (creation runs once everything is wired, as
  // for content); call after the settings the test wants are stored. `extra` adds to it.
  void Build(std::function<void(engine::World&)> extra = {}) {
    world.RegisterScene(0, [this, extra](engine::World& w) {
      BuildBoard(w);
      BuildShopAndHud(w);
      if (extra) extra(w);
    });
    world.LoadSceneNow(0);
  }

  void BuildBoard(engine::World& w) {
    auto& gridObject = w.CreateObject("Grid");
    grid = &gridObject.AddComponent<Grid>();
    for (int n = 0; n < 9; ++n) {
      auto& cellObject = w.CreateObject("Cell" + std::to_string(n), &gridObject.GetTransform());
      cellObject.GetTransform().SetPosition(CellPosition(n) + glm::vec3(0, 0, 0.6f));
      AddTrigger(cellObject, kCellLayer, {1.9f, 1.9f, 0.2f});
      auto& box = cellObject.AddComponent<GridBox>();
      box.elementPosition = CellPosition(n);
      w.CreateObject("merge fx", &cellObject.GetTransform()).AddComponent<engine::ParticleEffect>();

      auto& itemObject = w.CreateObject("Item" + std::to_string(n));
      itemObject.GetTransform().SetPosition(CellPosition(n));
      auto& item = itemObject.AddComponent<Element>();
      for (int level = 0; level < 16; ++level) {
        auto& model = w.CreateObject("level" + std::to_string(level), &itemObject.GetTransform());
        AddTrigger(model, kItemLayer, {1.2f, 1.2f, 0.5f});
        model.SetActive(false);
        item.visuals.emplace_back(model);
      }
      item.gridNumber = n;
      item.grid = &box;
      item.mGrid = grid;
      box.element = &item;
      grid->gridBoxes.emplace_back(box);
      grid->elements.emplace_back(item);
    }

    auto& runnerObject = w.CreateObject("Runner");
    runnerObject.GetTransform().SetPosition({8, 0, 0});
    auto& animator = runnerObject.AddComponent<engine::AnimationController>(RunnerGraph());
    (void)animator;
    auto& speedText = w.CreateObject("Speed", &runnerObject.GetTransform());
    auto& label = speedText.AddComponent<engine::WorldText>();
    auto& pop = speedText.AddComponent<ClosedPlace>();
    auto& wind = w.CreateObject("Wind", &runnerObject.GetTransform()).AddComponent<engine::ParticleEffect>();
    runner = &runnerObject.AddComponent<Character>();
    for (int level = 0; level < 7; ++level) {
      runner->shoes.emplace_back(w.CreateObject("shoes" + std::to_string(level), &runnerObject.GetTransform()));
      runner->clothes.emplace_back(w.CreateObject("clothes" + std::to_string(level), &runnerObject.GetTransform()));
    }
    runner->currentSpeedText = &label;
    runner->textAnim = &pop;
    runner->windParticle = &wind;
    runner->rotateSpeed = 0.25f;
    runner->runningBelt = std::make_shared<engine::Material>();
    runner->oilBelt = std::make_shared<engine::Material>();
    grid->player = runner;
  }

  // The game and UI managers with the gold label, the three shop buttons (and their copies)
  // with price labels and affordability images, four treadmill models with the two looks of
  // the treadmill button, the belt pop and the button sound.
  void BuildShopAndHud(engine::World& w) {
      gm = &w.CreateObject("GameManager").AddComponent<GameManager>();
      ui = &w.CreateObject("UIManager").AddComponent<UIManager>();
      ui->currentGoldText = &w.CreateObject("Gold").AddComponent<engine::TextLabel>();
      ui->currentLevelText = &w.CreateObject("LevelLabel").AddComponent<engine::TextLabel>();
      Grid& g = *grid;
      auto button = [&](const char* name) { return &w.CreateObject(name).AddComponent<engine::Button>(); };
      auto label = [&](const char* name) { return &w.CreateObject(name).AddComponent<engine::TextLabel>(); };
      auto image = [&](const char* name) { return &w.CreateObject(name).AddComponent<engine::Image>(); };
      g.addButton = button("Add");
      g.addButton1 = button("Add1");
      g.incomeButton = button("Income");
      g.incomeButton1 = button("Income1");
      g.nextButton = button("Next");
      g.nextButton1 = button("Next1");
      g.addText = label("AddPrice");
      g.incomeText = label("IncomePrice");
      g.nextText = label("NextPrice");
      g.addImage = image("AddImage");
      g.addIcon = image("AddIcon");
      g.incomeImage = image("IncomeImage");
      g.incomeIcon = image("IncomeIcon");
      g.nextImage = image("NextImage");
      g.nextIcon = image("NextIcon");
      for (int level = 0; level < 4; ++level) g.mills.emplace_back(w.CreateObject("Mill" + std::to_string(level)));
      g.fakeNextButton = &w.CreateObject("FakeNext");
      g.fakeNextButton->SetActive(false);
      g.visualNextButton = &w.CreateObject("VisualNext");
      g.buttonSound = &w.CreateObject("ButtonSound");
      g.buttonSound->SetActive(false);
      g.tutorialArrow = &w.CreateObject("Arrow");
      g.upgradeParticle = &w.CreateObject("UpgradeFx").AddComponent<engine::ParticleEffect>();
      g.runningBelt = &w.CreateObject("Belt").AddComponent<ClosedPlace>();
      g.addCostMultiplier = 3;
      g.incomeCostMultiplier = 10;
      g.nextCostMultiplier = 1000;
      BuildTutorial(w);
  }

  // The first-run tutorial's objects in their starting states (button, fingers and hints
  // hidden, the button's finger shown with it); with `bareController`, a controller holding
  // only the tap area and the bin body the tutorial hides (fixtures with a full controller
  // clear the flag and bring their own).
  void BuildTutorial(engine::World& w) {
    Grid& g = *grid;
    auto hidden = [&](const char* name, engine::Transform* parent = nullptr) {
      auto& o = w.CreateObject(name, parent);
      o.SetActive(false);
      return &o;
    };
    auto& button = w.CreateObject("TutorialButton");
    g.tutorialButton = &button.AddComponent<engine::Button>();
    g.tutorialFinger = &w.CreateObject("TutorialFinger", &button.GetTransform());
    button.SetActive(false);
    auto& mergeRig = w.CreateObject("MergeRig");
    mergeRig.GetTransform().SetPosition({-3, 2, 0});
    g.mergeFinger = hidden("MergeFinger", &mergeRig.GetTransform());
    g.mergeTarget = 2;
    g.equipFinger = hidden("EquipFinger");
    g.equipTarget = 4;
    g.clickFinger = hidden("ClickFinger");
    g.tapTextParent = hidden("TapHints");
    g.tutorialElement = g.elements[0];
    g.tutorialElement1 = g.elements[1];
    g.tutorialChar = runner;
    if (bareController) {
      auto& c = w.CreateObject("GameController").AddComponent<GameController>();
      c.trashAnim = &w.CreateObject("BinBody");
      c.clickers.emplace_back(w.CreateObject("TapArea"));
      c.character = runner;
      c.grid = grid;
    }
  }

  int ShownMill() const {
    int shown = -1;
    for (int i = 0; i < 4; ++i)
      if (grid->mills[i]->ActiveSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }

  // Runs frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // The level model an item shows, or -1 when none is shown.
  int ShownLevel(int cell) const {
    int shown = -1;
    const Element& item = *grid->elements[cell];
    for (int level = 0; level < 16; ++level)
      if (item.visuals[level]->ActiveSelf()) {
        if (shown != -1) return -2;  // more than one: a fault
        shown = level;
      }
    return shown;
  }
  GridBox& Cell(int n) { return *grid->gridBoxes[n]; }
  Element& Item(int n) { return *grid->elements[n]; }

  bool bareController = true;  // see BuildTutorial
  engine::HapticsRecorder quietHaptics;  // keeps pulses out of the test log; tests nest their own
  engine::World world;
  Grid* grid = nullptr;
  Character* runner = nullptr;
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
};

}  // namespace board_fixture
