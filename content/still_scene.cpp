// A motionless look at what the game's light and colours fall on: the board with its tiles
// and a row of items of each kind, the treadmill, the trash bin and a tap pad, through the
// game's camera at its 9:16 framing. Nothing moves, so a frame of it is the same whenever it is
// taken: the page and the native program can be compared picture for picture.
#include "content/models/item_models.h"
#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/models/props_model.h"
#include "content/models/treadmill_model.h"
#include "content/scene/scene_layout.h"
#include "content/scenes.h"
#include "engine/physics/camera.h"
#include "engine/render/light.h"
#include "engine/render/primitives.h"
#include "game/core/camera_aspect_fit.h"

namespace content {

void BuildStillScene(engine::World& world) {
  namespace L = layout;
  engine::GameObject& eye = world.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition(L::kCameraPosition);
  eye.GetTransform().SetEulerAngles(L::kCameraEuler);
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(L::kCameraFieldOfView);
  auto& fit = eye.AddComponent<CameraAspectFit>();
  fit.fieldOfView = L::kCameraFieldOfView;
  fit.referenceAspect = L::kCameraReferenceAspect;
  camera.SetBackgroundColor({0.80f, 0.90f, 0.98f, 1});
  engine::GameObject& sun = world.CreateObject("Light");
  sun.GetTransform().SetEulerAngles({50, 35, 0});
  sun.AddComponent<engine::Light>();

  engine::GameObject& board = world.CreateObject("Board");
  board.GetTransform().SetPosition({0, 0, L::kBoardZ});
  BuildBoardPlatform(world, &board.GetTransform(), {4.4f, 4.4f});
  const int levels[9] = {0, 3, 6, 7, 10, 13, 14, 15, 5};
  for (int n = 0; n < 9; ++n) {
    engine::GameObject& cell = world.CreateObject("Cell", &board.GetTransform());
    cell.GetTransform().SetPosition(L::CellPosition(n));
    BuildCellTile(world, &cell.GetTransform(), n, 1.22f).GetTransform().SetLocalPosition({0, -kCellTileTop, 0});
    BuildItemVisual(world, levels[n], &cell.GetTransform());
  }
  engine::GameObject& mill = world.CreateObject("Treadmill");
  mill.GetTransform().SetPosition(L::kTreadmill);
  mill.GetTransform().SetEulerAngles({0, 90, 0});
  BuildTreadmillModel(world, &mill.GetTransform());
  engine::GameObject& bin = world.CreateObject("TrashBin");
  bin.GetTransform().SetPosition(L::kTrash);
  BuildTrashBin(world, &bin.GetTransform());
  engine::Mesh pad = engine::Primitives::Disc(0.75f);
  pad.SetColor(palette::Rgb(0.99f, 0.97f, 0.90f, 0.85f));
  ModelKit::MeshObject(world, "Pad", nullptr, ModelKit::Share(std::move(pad)), ModelKit::VertexUnlit(),
                       {L::kTapLeft.x, 0.02f, L::kTapLeft.z});
}

}  // namespace content
