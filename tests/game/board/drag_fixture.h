// The board fixture plus what the drag-and-drop controller needs: a 540 x 960 screen, a
// perspective camera at z = -20 looking along +Z, a full-screen input panel on a canvas, the
// runner's shoes and clothes drop areas, the trash bin, a tap area over cell 1, and the
// controller wired to them. A TouchDriver presses, drags and releases at items' screen places.
#pragma once

#include "board_fixture.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_driver.h"
#include "game/board/game_controller.h"
#include "game/core/input_panel.h"
#include "game/runner/follow_camera.h"

namespace board_fixture {

inline const glm::vec3 kShoesArea{4.5f, -3, 0}, kClothesArea{4.5f, 3, 0}, kTrash{-4.5f, -4, 0}, kNowhere{-4.5f, 4, 0};

struct DragBoard : Board {
  // A returning player (an add price is stored: the first-run tutorial is over), unless the
  // store is kept.
  explicit DragBoard(bool keepSettings = false) : Board(keepSettings), touch(world) {
    engine::Screen::SetSize(540, 960);
    if (!keepSettings) engine::SettingsStore::SetInt("Add", 5);
    bareController = false;
  }
  ~DragBoard() { engine::Screen::Reset(); }

  void Build() {
    Board::Build([this](engine::World& w) {
      auto& cameraObject = w.CreateObject("Camera");
      cameraObject.SetTag("MainCamera");
      cameraObject.GetTransform().SetPosition({0, 0, -20});
      cameraObject.AddComponent<engine::Camera>();
      auto& follow = cameraObject.AddComponent<FollowCamera>();
      follow.targetPosition = {0, 0, -18};

      auto& canvas = w.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>();
      auto& panelObject = w.CreateObject("InputPanel", &canvas.GetTransform());
      engine::RectTransform::Ensure(panelObject).Stretch();
      panelObject.AddComponent<engine::Image>().color = glm::vec4(0);
      panelObject.AddComponent<InputPanel>();

      auto area = [&](const char* name, glm::vec3 at, int layer) -> engine::GameObject& {
        auto& o = w.CreateObject(name);
        o.GetTransform().SetPosition(at);
        AddTrigger(o, layer, {2, 2, 1});
        return o;
      };
      auto& c = w.CreateObject("GameController").AddComponent<GameController>();
      controller = &c;
      area("ShoesArea", kShoesArea, kShoesLayer);
      area("ClothesArea", kClothesArea, kClothesLayer);
      auto& bin = area("Trash", kTrash, kTrashLayer);
      auto& clicker = area("TapArea", CellPosition(1) + glm::vec3(0, 0, -1), kClickerLayer);
      c.character = runner;
      c.grid = grid;
      c.followCamera = &follow;
      c.shoesPosition = &w.CreateObject("ShoesPosition");
      c.shoesPosition->GetTransform().SetPosition(kShoesArea);
      c.clothesPosition = &w.CreateObject("ClothesPosition");
      c.clothesPosition->GetTransform().SetPosition(kClothesArea);
      c.trashPosition = &w.CreateObject("TrashPosition");
      c.trashPosition->GetTransform().SetPosition(kTrash);
      c.trashBin = &w.CreateObject("BinLid", &bin.GetTransform());
      c.trashAnim = &bin;
      c.clickers.emplace_back(clicker);
      auto fx = [&](const char* name) { return &w.CreateObject(name).AddComponent<engine::ParticleEffect>(); };
      c.trashParticle = fx("TrashFx");
      c.windParticle = fx("WindFx");
      c.levelUpParticle = fx("LevelUpFx");
      auto hidden = [&](const char* name) {
        auto& o = w.CreateObject(name);
        o.SetActive(false);
        return &o;
      };
      c.mergeSound = hidden("MergeSound");
      c.thrashSound = hidden("TrashSound");
      c.boostSound = hidden("BoostSound");
      c.oilBelt = hidden("OilBelt");
      c.runningBelt = &w.CreateObject("RunningBelt");
      c.loseCanvas = hidden("LoseCanvas");
      c.UIPanel = &w.CreateObject("GamePlayHud");
      c.boostTime = 1;
      c.boostCd = 2;
      c.elementLayer = engine::LayerMask::Of(kItemLayer);
      c.gridBoxLayer = engine::LayerMask::Of(kCellLayer);
      c.shoesLayer = engine::LayerMask::Of(kShoesLayer);
      c.clothesLayer = engine::LayerMask::Of(kClothesLayer);
      c.clickerLayer = engine::LayerMask::Of(kClickerLayer);
      c.trashLayer = engine::LayerMask::Of(kTrashLayer);
      // The board faces the camera: its "up" is -Z; held items ride 1 unit in front of it.
      c.dragUp = {0, 0, -1};
      c.dragHeight = 1;
      c.dragMaxDistance = 25;
    });
    Frames(2);
  }

  static glm::vec2 ScreenOf(const glm::vec3& world) { return engine::TouchDriver::WorldToScreen(world); }
  // Press on the item of `cell`, drag to `to` in a few frames, release, and let the drop's
  // animations finish.
  void Drag(int cell, const glm::vec3& to) {
    touch.Press(ScreenOf(CellPosition(cell)));
    touch.DragTo(ScreenOf(to), 6);
    touch.Release();
  }
  void Settle() { Seconds(0.8); }

  engine::TouchDriver touch;
  GameController* controller = nullptr;
};

}  // namespace board_fixture
