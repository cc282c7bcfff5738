#include <glm/gtc/quaternion.hpp>

#include "content/models/item_models.h"
#include "content/models/lazy_model.h"
#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/models/props_model.h"
#include "content/scene/effects.h"
#include "content/scene/hud.h"
#include "content/scene/levels.h"
#include "content/models/runner_model.h"
#include "content/models/treadmill_model.h"
#include "content/scene/scene_layout.h"
#include "content/scene/settings_card.h"
#include "content/scene/sound_library.h"
#include "content/scene/tutorial_content.h"
#include "content/scenes.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_graph.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/world_text.h"
#include "engine/ui/canvas.h"
#include "game/board/element.h"
#include "game/board/game_controller.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/camera_aspect_fit.h"
#include "game/core/game_manager.h"
#include "game/core/orientation_gate.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/runner/character.h"
#include "game/runner/click_text.h"
#include "game/runner/closed_place.h"
#include "game/runner/collectable.h"
#include "game/runner/follow_camera.h"
#include "game/runner/foot_trigger.h"

namespace content {
namespace {

namespace L = layout;
using engine::GameObject;
using engine::Primitives;
using engine::World;

engine::BoxCollider& Box(GameObject& object, const glm::vec3& size, bool trigger, const glm::vec3& center = glm::vec3(0)) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetCenter(center);
  box.SetTrigger(trigger);
  return box;
}

GameObject& At(World& world, const char* name, const glm::vec3& position, engine::Transform* parent = nullptr) {
  GameObject& o = world.CreateObject(name, parent);
  o.GetTransform().SetPosition(position);
  return o;
}

std::shared_ptr<engine::Mesh> Colored(engine::Mesh mesh, const glm::vec4& color) {
  mesh.SetColor(color);
  return ModelKit::Share(std::move(mesh));
}

// The floating "$n" and "TAP" popups: a camera-facing label that rises, pops and shrinks
// away; the animation's end event removes the copy.
Collectable& PopupTemplate(World& world, const char* name, float size) {
  GameObject& root = world.CreateTemplate(name);
  GameObject& text = world.CreateObject("Text", &root.GetTransform());
  auto& label = text.AddComponent<engine::WorldText>();
  label.size = size;
  auto& popup = root.AddComponent<Collectable>();
  popup.numberText = &label;
  popup.destroyDelay = 0.05f;
  popup.positive = {0.45f, 0.95f, 0.40f, 1};
  popup.negative = {0.98f, 0.38f, 0.35f, 1};
  static std::shared_ptr<const engine::AnimationGraph> graph = [] {
    auto clip = std::make_shared<engine::AnimationClip>("FloatUp", false);
    clip->AddTrack("Text", engine::AnimatedProperty::LocalPosition, {{0, glm::vec3(0)}, {0.9f, {0, 1.4f, 0}}});
    clip->AddTrack("Text", engine::AnimatedProperty::LocalScale,
                   {{0, glm::vec3(0.3f)}, {0.12f, glm::vec3(1.15f)}, {0.22f, glm::vec3(1)}, {0.7f, glm::vec3(1)},
                    {0.9f, glm::vec3(0)}});
    clip->AddEvent(0.9f, "OnAnimationEnd");
    auto g = std::make_shared<engine::AnimationGraph>();
    g->AddState("FloatUp", clip);
    return std::shared_ptr<const engine::AnimationGraph>(g);
  }();
  auto& animator = root.AddComponent<engine::AnimationController>(graph);
  animator.SetEnabled(false);  // enabling it plays the popup
  popup.textAnimator = &animator;
  return popup;
}

// A child of `part` with a trigger box around its opaque mesh, on layer `layerIndex`.
void FitShoeBox(GameObject& part, int layerIndex) {
  auto* renderer = part.GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh || renderer->material->transparent) return;
  const engine::MeshBounds b = renderer->mesh->Bounds();
  GameObject& box = part.GetWorld().CreateObject("ShoesDrop", &part.GetTransform());
  box.SetLayer(layerIndex);
  Box(box, b.Size(), true, b.Center());
}

// Gives every mesh below a shin joint (the shin, the ankle and each shoe model) a child with a
// trigger box around that mesh, on `layer`; a shoe model not made yet gets its box when it is.
void FitShoeBoxes(engine::Transform& runner, engine::LayerMask layer) {
  int layerIndex = 0;
  while (layerIndex < 31 && !(layer.bits & (1u << layerIndex))) ++layerIndex;
  std::vector<std::pair<engine::Transform*, bool>> stack{{&runner, false}};
  while (!stack.empty()) {
    auto [t, belowShin] = stack.back();
    stack.pop_back();
    const bool shin = belowShin || t->Owner().Name() == "LeftShin" || t->Owner().Name() == "RightShin";
    for (std::size_t i = 0; i < t->ChildCount(); ++i) stack.emplace_back(&t->Child(i), shin);
    if (!shin) continue;
    if (auto* lazy = t->Owner().GetComponent<LazyModel>(); lazy && !lazy->Built())
      lazy->Then([layerIndex](GameObject& part) { FitShoeBox(part, layerIndex); });
    else
      FitShoeBox(t->Owner(), layerIndex);
  }
}

}  // namespace

void BuildMainScene(World& world) {
  // Camera and light.
  GameObject& cameraObject = At(world, "Main Camera", L::kCameraPosition);
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetEulerAngles(L::kCameraEuler);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetFieldOfView(L::kCameraFieldOfView);
  auto& fit = cameraObject.AddComponent<CameraAspectFit>();
  fit.fieldOfView = L::kCameraFieldOfView;
  fit.referenceAspect = L::kCameraReferenceAspect;
  camera.SetBackgroundColor({0.80f, 0.90f, 0.98f, 1});
  auto& follow = cameraObject.AddComponent<FollowCamera>();
  follow.targetPosition = L::kCameraBoostPosition;
  follow.moveTime = 0.35f;
  follow.easeType = engine::Ease::OutQuad;
  GameObject& lightObject = world.CreateObject("Light");
  lightObject.GetTransform().SetEulerAngles({50, 35, 0});
  lightObject.AddComponent<engine::Light>();

  // Managers.
  auto& gameManager = world.CreateObject("GameManager").AddComponent<GameManager>();
  (void)gameManager;
  auto& uiManager = world.CreateObject("UIManager").AddComponent<UIManager>();
  auto& levelManager = world.CreateObject("LevelManager").AddComponent<LevelManager>();
  levelManager.levels = BuildLevelTemplates(world);
  levelManager.hasTutorialLevel = true;

  // Canvas.
  Hud hud = BuildHud(world);
  uiManager.currentGoldText = hud.gold;
  uiManager.currentLevelText = hud.level;
  uiManager.currentStackText = hud.level;
  uiManager.winLevelText = hud.winText;
  uiManager.loseLevelText = hud.loseText;
  auto& gate = world.CreateObject("OrientationGate").AddComponent<OrientationGate>();
  gate.card = hud.turnCard;
  gate.content = hud.turnContent;
  gate.canvas = hud.canvas->GetComponent<engine::Canvas>();
  uiManager.panels = {{hud.tapToPlay, PanelType::TapToPlay}, {hud.win, PanelType::Win}, {hud.lose, PanelType::Lose}};
  BuildSettingsCard(world, hud);

  // The board.
  GameObject& board = At(world, "Board", {0, 0, L::kBoardZ});
  auto& grid = board.AddComponent<Grid>();
  BuildBoardPlatform(world, &board.GetTransform(), {4.4f, 4.4f});
  for (int n = 0; n < 9; ++n) {
    const glm::vec3 home = L::CellPosition(n);
    GameObject& cell = At(world, ("Cell" + std::to_string(n)).c_str(), home, &board.GetTransform());
    cell.SetLayer(L::kCellLayer);
    Box(cell, {1.3f, 0.5f, 1.3f}, true, {0, 0.15f, 0});
    BuildCellTile(world, &cell.GetTransform(), n, 1.22f).GetTransform().SetLocalPosition({0, -kCellTileTop, 0});
    auto& box = cell.AddComponent<GridBox>();
    box.elementPosition = home;
    // Confetti: the controller tints it with the new tier's colour at each merge.
    engine::ParticleEffect& confetti = Burst(world, "MergeFx", &cell.GetTransform(), {1.0f, 0.85f, 0.3f, 1}, 44, 4.5f);
    confetti.size = {0.16f, 0.3f};
    confetti.rotation = {0, 360};
    confetti.rotationSpeed = {-540, 540};
    confetti.lifetime = {0.55f, 0.85f};
    confetti.GetTransform().SetLocalPosition({0, 0.6f, 0});

    GameObject& itemObject = At(world, ("Item" + std::to_string(n)).c_str(), home);
    auto& item = itemObject.AddComponent<Element>();
    // Made as the game shows them (a fresh board shows none before the first tap).
    for (GameObject* visual :
         BuildItemVisuals(world, &itemObject.GetTransform(), {L::kItemLayer, L::kItemReachLayer}))
      item.visuals.emplace_back(visual);
    item.gridNumber = n;
    item.grid = &box;
    item.mGrid = &grid;
    box.element = &item;
    grid.gridBoxes.emplace_back(box);
    grid.elements.emplace_back(item);
  }

  // The trash bin beside the board.
  GameObject& bin = At(world, "TrashBin", L::kTrash);
  bin.SetLayer(L::kTrashLayer);
  Box(bin, {1.2f, 1.4f, 1.2f}, true, {0, 0.7f, 0});
  TrashBinModel binModel = BuildTrashBin(world, &bin.GetTransform());
  // The controller turns the lid's pivot to -160 degrees about X to open it: the pivot faces
  // the other way round than the lid's own hinge, so that turn lifts the front.
  GameObject& hinge = world.CreateObject("LidPivot", &bin.GetTransform());
  hinge.GetTransform().SetPosition(binModel.lid->GetTransform().Position());
  hinge.GetTransform().SetLocalEulerAngles({0, 180, 0});
  binModel.lid->GetTransform().SetParent(&hinge.GetTransform());
  GameObject& trashTarget = At(world, "TrashPosition", L::kTrash + glm::vec3(0, 1.1f, 0));

  // The treadmill and the runner, turned to run towards +X so the player sees the stride.
  GameObject& treadmill = At(world, "TreadmillSpot", L::kTreadmill);
  treadmill.GetTransform().SetEulerAngles({0, 90, 0});
  TreadmillModel mill = BuildTreadmillModel(world, &treadmill.GetTransform());
  // The belt's surface: the feet's trigger volumes dip into it while they carry the weight.
  GameObject& millTop = world.CreateObject("MillTop", &treadmill.GetTransform());
  millTop.GetTransform().SetLocalPosition({0, TreadmillSize::kBeltTop - 0.1f, 0});
  millTop.SetTag("Mill");
  Box(millTop, {TreadmillSize::kBeltWidth, 0.2f, TreadmillSize::kBeltLength}, false);
  auto& belt = mill.root->AddComponent<ClosedPlace>();

  RunnerModel runnerParts = BuildRunner(world, &treadmill.GetTransform());
  GameObject& runnerObject = *runnerParts.root;
  runnerObject.GetTransform().SetLocalPosition({0, TreadmillSize::kBeltTop, 0});
  auto& runner = runnerObject.AddComponent<Character>();
  for (GameObject* s : runnerParts.shoes) runner.shoes.emplace_back(s);
  for (GameObject* c : runnerParts.clothes) runner.clothes.emplace_back(c);
  runner.runningBelt = mill.runningBelt.material;
  runner.oilBelt = mill.oilBelt.material;
  runner.rotateSpeed = 0.035f;
  runner.windParticle = &Wind(world, "RunnerWind", &runnerObject.GetTransform());
  GameObject& speed = world.CreateObject("Speed", &runnerParts.speedAnchor->GetTransform());
  auto& speedText = speed.AddComponent<engine::WorldText>();
  speedText.size = 0.7f;
  speedText.color = palette::kOffWhite;
  runner.currentSpeedText = &speedText;
  runner.textAnim = &speed.AddComponent<ClosedPlace>();

  Collectable& coinPopup = PopupTemplate(world, "CoinPopup", 0.55f);
  for (GameObject* foot : {runnerParts.leftFoot, runnerParts.rightFoot}) {
    // Reaches 0.02 below the sole: into the belt only while the foot carries the weight, for
    // less than the cool-down even in the slow jog (a deeper volume is still in the belt when
    // the cool-down ends and pays that footfall a second time).
    Box(*foot, {0.24f, 0.20f, 0.36f}, true);
    auto& trigger = foot->AddComponent<FootTrigger>();
    trigger.coolDown = 0.3f;  // longer than a stance: one payment per footfall
    trigger.popupPref = &coinPopup;
    // A foot's local position is relative to the runner: the popup rises from the feet in
    // front of the belt, the left foot's to the left and the right one's to the right, so
    // successive popups alternate sides and stay readable.
    const float side = foot == runnerParts.leftFoot ? -0.55f : 0.55f;
    trigger.popupPosition = L::kTreadmill + glm::vec3(side, 0.25f, -0.7f);
  }

  // Where items are dropped on the runner, and the tap areas beside the treadmill. Each area
  // is a thin upright slab through the runner's middle, facing the camera, so on the screen
  // it covers just its body parts: the shoes area the shins and feet up to mid-thigh, the
  // clothes area the torso, arms and head above it. (A deep box would stand out above its
  // part on the screen and take drops meant for the part above.)
  GameObject& shoesArea = At(world, "ShoesArea", L::kTreadmill + glm::vec3(0, L::kShoesAreaBottom + L::kShoesAreaTop, 0) * 0.5f);
  shoesArea.SetLayer(L::kShoesLayer);
  Box(shoesArea, {L::kRunnerAreaWidth, L::kShoesAreaTop - L::kShoesAreaBottom, L::kRunnerAreaDepth}, true);
  // The lower legs and every shoe model also carry a box of their own mesh on the shoes layer,
  // moving with the stride: a heel kicked up past the slab's top still takes shoes (the shoes
  // area is tried before the clothes area).
  FitShoeBoxes(runnerObject.GetTransform(), engine::LayerMask::Of(L::kShoesLayer));
  BuildDropAreaMarker(world, &runnerObject.GetTransform(), DropAreaKind::Shoes);
  BuildDropAreaMarker(world, &runnerObject.GetTransform(), DropAreaKind::Clothes);
  GameObject& clothesArea =
      At(world, "ClothesArea", L::kTreadmill + glm::vec3(0, L::kShoesAreaTop + L::kClothesAreaTop, 0) * 0.5f);
  clothesArea.SetLayer(L::kClothesLayer);
  Box(clothesArea, {L::kRunnerAreaWidth, L::kClothesAreaTop - L::kShoesAreaTop, L::kRunnerAreaDepth}, true);
  Collectable& tapPopup = PopupTemplate(world, "TapPopup", 0.45f);
  std::vector<engine::Handle<GameObject>> clickers;
  for (const glm::vec3& spot : {L::kTapLeft, L::kTapRight}) {
    GameObject& tap = At(world, "TapArea", spot);
    tap.SetLayer(L::kClickerLayer);
    Box(tap, {1.7f, 2.6f, 1.8f}, true);
    ModelKit::MeshObject(world, "Pad", &tap.GetTransform(),
                         Colored(Primitives::Disc(0.75f), palette::Rgb(0.99f, 0.97f, 0.90f, 0.85f)), ModelKit::VertexUnlit(),
                         {0, -spot.y + 0.02f, 0});
    auto& hint = tap.AddComponent<ClickText>();
    hint.clickText = &tapPopup;
    hint.duration = 1.6f;
    // Inward and a little up, scattered less than the area: the word stays on the screen.
    hint.offset = {spot.x > 0 ? -0.7f : 0.7f, -0.6f, 0};
    hint.spread = 0.35f;
    clickers.emplace_back(tap);
  }

  // Feedback objects.
  GameObject& mergeSound = SoundObject(world, "MergeSound", Sound::Merge);
  GameObject& trashSound = SoundObject(world, "TrashSound", Sound::Trash);
  GameObject& boostSound = SoundObject(world, "BoostSound", Sound::Boost);
  GameObject& buttonSound = SoundObject(world, "ButtonSound", Sound::Button);
  GameObject& equipSound = SoundObject(world, "EquipSound", Sound::Equip);
  GameObject& refuseSound = SoundObject(world, "RefuseSound", Sound::Bonk);
  std::vector<engine::Handle<GameObject>> chimes;
  for (int tier = 0; tier < kChimeTiers; ++tier)
    chimes.emplace_back(SoundObject(world, ("MergeChime" + std::to_string(tier + 1)).c_str(), MergeChimeClip(tier)));
  BuildAudioManager(world);

  // The board's shop.
  for (GameObject* m : mill.levels) grid.mills.emplace_back(m);
  grid.upgradeParticle = &Burst(world, "UpgradeFx", &treadmill.GetTransform(), {0.5f, 0.9f, 1.0f, 1}, 40, 4.5f);
  grid.runningBelt = &belt;
  grid.player = &runner;
  grid.tutorialArrow = &world.CreateObject("TutorialArrow");
  grid.tutorialArrow->SetActive(false);
  grid.addText = hud.add.price;
  grid.incomeText = hud.income.price;
  grid.nextText = hud.next.price;
  grid.buttonSound = &buttonSound;
  grid.fakeNextButton = hud.next.fakeLook;
  grid.visualNextButton = hud.next.normalLook;
  grid.addCostMultiplier = 5;
  grid.incomeCostMultiplier = 15;
  grid.nextCostMultiplier = 1500;
  grid.addButton = hud.add.button;
  grid.addButton1 = hud.add.copy;
  grid.incomeButton = hud.income.button;
  grid.incomeButton1 = hud.income.copy;
  grid.nextButton = hud.next.button;
  grid.nextButton1 = hud.next.copy;
  grid.addImage = hud.add.image;
  grid.addIcon = hud.add.icon;
  grid.incomeImage = hud.income.image;
  grid.incomeIcon = hud.income.icon;
  grid.nextImage = hud.next.image;
  grid.nextIcon = hud.next.icon;
  engine::Handle<Grid> gridHandle(grid);
  hud.add.button->onClick.Subscribe([gridHandle] { gridHandle->AddNewElement(); });
  hud.income.button->onClick.Subscribe([gridHandle] { gridHandle->IncomeUpgrade(); });
  hud.next.button->onClick.Subscribe([gridHandle] { gridHandle->TreadmillUpgrade(); });
  hud.nextLevelButton->onClick.Subscribe([] { LevelManager::Instance().NextLevel(); });
  hud.retryButton->onClick.Subscribe([] { LevelManager::Instance().RestartLevel(); });

  // The controller.
  auto& controller = world.CreateObject("GameController").AddComponent<GameController>();
  controller.character = &runner;
  controller.shoesPosition = &At(world, "ShoesPosition", L::kTreadmill + glm::vec3(-0.25f, 0.6f, -0.3f));
  controller.clothesPosition = &At(world, "ClothesPosition", L::kTreadmill + glm::vec3(-0.25f, 1.8f, -0.3f));
  controller.trashPosition = &trashTarget;
  controller.trashParticle = &Burst(world, "TrashFx", &bin.GetTransform(), {0.6f, 0.62f, 0.7f, 1}, 18, 2.5f);
  controller.trashParticle->GetTransform().SetLocalPosition({0, 1.1f, 0});
  controller.boostTime = 1.5f;
  controller.windParticle = &Wind(world, "ControllerWind", &runnerObject.GetTransform());
  controller.followCamera = &follow;
  controller.levelUpParticle = &Burst(world, "LevelUpFx", &runnerObject.GetTransform(), {0.5f, 1.0f, 0.6f, 1}, 30, 4);
  controller.levelUpParticle->GetTransform().SetLocalPosition({0, 1.5f, 0});
  controller.grid = &grid;
  controller.trashBin = &hinge;
  controller.trashAnim = &bin;
  controller.clickers = clickers;
  controller.boostCd = 5;
  controller.mergeSound = &mergeSound;
  controller.mergeChimes = chimes;
  controller.equipSound = &equipSound;
  controller.refuseSound = &refuseSound;
  for (int tier = 0; tier < kChimeTiers; ++tier) controller.tierColors.push_back(palette::Rarity(tier));
  controller.thrashSound = &trashSound;
  controller.boostSound = &boostSound;
  controller.oilBelt = mill.oilBelt.object;
  controller.runningBelt = mill.runningBelt.object;
  controller.elementLayer = engine::LayerMask::Of(L::kItemLayer);
  controller.elementReachLayer = engine::LayerMask::Of(L::kItemReachLayer);
  controller.dragMaxDistance = L::kDragMaxDistance;
  controller.heldShadowName = "Shadow";  // the item models' contact shadow
  controller.gridBoxLayer = engine::LayerMask::Of(L::kCellLayer);
  controller.shoesLayer = engine::LayerMask::Of(L::kShoesLayer);
  controller.clothesLayer = engine::LayerMask::Of(L::kClothesLayer);
  controller.clickerLayer = engine::LayerMask::Of(L::kClickerLayer);
  controller.trashLayer = engine::LayerMask::Of(L::kTrashLayer);
  controller.loseCanvas = hud.lose;
  controller.UIPanel = hud.gamePlay;
  BuildTutorial(world, hud, grid, runner);
}

}  // namespace content
