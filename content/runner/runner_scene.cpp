// The sample of the movement template: a short runner course over the water, chained by a
// MultiplePathGenerator from generated roads and hand-made middle pieces (a jump ramp, a
// plank bridge). The runner rides the paths (PathFollower with a PathFollowerMove rider),
// swerves with the finger or with an on-screen joystick (switched by the button at the top
// right), changes path wherever the ground under it belongs to another one, pays one unit of
// money a frame into the money counter, picks up rows of coins on the roads, and stops at the
// finish line. Tap to start; at the finish, tap to run a new course. Nothing of the merge game
// is in it.
#include <memory>

#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/models/runner_animation.h"
#include "content/models/runner_model.h"
#include "content/runner/runner_camera.h"
#include "content/runner/runner_course.h"
#include "content/runner/runner_input_switch.h"
#include "content/runner/runner_level.h"
#include "content/sample/sample_ui.h"
#include "content/scene/effects.h"
#include "content/scene/ui_kit.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/light.h"
#include "modules/money/managers/money_manager.h"
#include "modules/movement/joystick_input.h"
#include "modules/movement/multiple_path_generator.h"
#include "modules/movement/path_follower.h"
#include "modules/movement/path_follower_move.h"
#include "modules/movement/player/player.h"
#include "modules/movement/player/player_controller.h"
#include "modules/movement/swerve_input_path.h"

namespace content {
namespace {

using engine::GameObject;
using engine::World;
using MoneySystem::Scripts::Managers::MoneyManager;

struct Hud {
  engine::Transform* root = nullptr;
  sample::MoneyPanel money;
  GameObject* startPanel = nullptr;
  GameObject* finishPanel = nullptr;
  engine::TextLabel* earned = nullptr;
  GameObject* joystickArea = nullptr;
  JoystickInput* joystick = nullptr;
  engine::Button* inputButton = nullptr;
  engine::TextLabel* inputCaption = nullptr;
  engine::TextLabel* hint = nullptr;
};

Hud BuildHud(World& world) {
  Hud hud;
  GameObject& canvasObject = sample::BuildSampleCanvas(world);
  engine::Transform& root = canvasObject.GetTransform();
  hud.root = &root;
  UiKit ui{world};
  const glm::vec4 navy(palette::kNavy.r, palette::kNavy.g, palette::kNavy.b, 0.78f);

  // The joystick: a floating base that jumps under the finger anywhere in the lower part of
  // the screen; shown only in joystick mode.
  GameObject& area = ui.Node("JoystickArea", root, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 1100});
  ui.Rounded(area, glm::vec4(1, 1, 1, 0));
  GameObject& base = ui.Node("JoystickBase", area.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {330, 330});
  ui.Rounded(base, navy, "Circle").raycastTarget = false;
  GameObject& knob = ui.Node("JoystickHandle", base.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150});
  ui.Rounded(knob, palette::kOffWhite, "Circle").raycastTarget = false;
  auto& stick = area.AddComponent<JoystickInput>();
  stick.background = base.GetComponent<engine::RectTransform>();
  stick.handle = knob.GetComponent<engine::RectTransform>();
  stick.handleRange = 0.75f;
  stick.settings.axis = engine::JoystickAxis::Horizontal;
  stick.settings.deadZone = 0.08f;
  stick.SetPlacement(engine::JoystickPlacement::Floating);
  hud.joystickArea = &area;
  hud.joystick = &stick;

  hud.money = sample::BuildMoneyPanel(ui, root);

  // Input switch, top right.
  GameObject& button = ui.Node("InputButton", root, {1, 1}, {1, 1}, {-30, -80}, {300, 140});
  ui.Rounded(button, palette::Rarity(2));
  GameObject& small = ui.Node("Kind", button.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -8}, {280, 50});
  ui.Label(small, "STEER", 38, palette::kOffWhite, false).raycastTarget = false;
  GameObject& caption = ui.Node("Caption", button.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 14}, {290, 80});
  hud.inputCaption = &ui.Label(caption, "FINGER", 56);
  hud.inputCaption->raycastTarget = false;
  hud.inputButton = &button.AddComponent<engine::Button>();

  // Before the run.
  GameObject& start = ui.Node("StartPanel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 260}, {860, 330});
  ui.Rounded(start, navy).raycastTarget = false;
  GameObject& tap = ui.Node("Tap", start.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -40}, {820, 140});
  ui.Label(tap, "TAP TO RUN", 120, palette::kHazardYellow).raycastTarget = false;
  GameObject& hint = ui.Node("Hint", start.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 50}, {820, 90});
  hud.hint = &ui.Label(hint, "swipe to steer", 70);
  hud.hint->raycastTarget = false;
  hud.startPanel = &start;

  // At the finish.
  GameObject& finish = ui.Node("FinishPanel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {880, 560});
  ui.Rounded(finish, navy).raycastTarget = false;
  GameObject& title = ui.Node("Title", finish.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -40}, {840, 170});
  ui.Label(title, "FINISH!", 160, palette::Rarity(6)).raycastTarget = false;
  GameObject& earned = ui.Node("Earned", finish.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {840, 130});
  hud.earned = &ui.Label(earned, "+0", 110, palette::Rgb(0.55f, 0.96f, 0.45f));
  hud.earned->raycastTarget = false;
  GameObject& again = ui.Node("Again", finish.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 45}, {840, 90});
  ui.Label(again, "tap to run again", 66).raycastTarget = false;
  finish.SetActive(false);
  hud.finishPanel = &finish;
  return hud;
}

}  // namespace

void BuildRunnerScene(World& world) {
  sample::RegisterSampleSprites();
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetFieldOfView(58);
  camera.SetBackgroundColor(palette::kSky);
  GameObject& lightObject = world.CreateObject("Light");
  lightObject.GetTransform().SetEulerAngles({50, 35, 0});
  lightObject.AddComponent<engine::Light>();

  // The course.
  GameObject& courseObject = world.CreateObject("Course");
  auto& course = courseObject.AddComponent<MultiplePathGenerator>();
  course.amountOfPathsToGenerate = 4;
  course.middleParts = {&runner::BuildRampTemplate(world), &runner::BuildBridgeTemplate(world)};
  course.pathHolderTemplate = &runner::BuildPathHolderTemplate(world);
  course.GenerateMultiPath();
  const auto& holders = course.PathHolders();
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& holder : holders) {
    const auto& path = *holder->GetComponent<engine::PathComponent>();
    runner::AddPillars(world, path, 17);
    for (float d : {0.0f, path.Length()}) {
      lo = glm::min(lo, path.GetPointAtDistance(d));
      hi = glm::max(hi, path.GetPointAtDistance(d));
    }
  }
  const auto& firstPath = *holders.front()->GetComponent<engine::PathComponent>();
  auto& lastPath = *holders.back()->GetComponent<engine::PathComponent>();
  runner::AddGate(world, firstPath, 14, "START");
  GameObject& finishGate = runner::AddGate(world, lastPath, lastPath.Length() - 1.5f, "FINISH");
  runner::BuildSurroundings(world, (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + 120);

  // The runner: the follower's root on the path, the rider a child (its model below it, so
  // the ground probe looks down from a metre above the road).
  GameObject& playerRoot = world.CreateObject("Player");
  playerRoot.GetTransform().SetPosition(firstPath.GetPointAtDistance(1));
  auto& follower = playerRoot.AddComponent<PathFollower>();
  GameObject& riderObject = world.CreateObject("Rider", &playerRoot.GetTransform());
  riderObject.GetTransform().SetLocalPosition({0, 1, 0});
  auto& rider = riderObject.AddComponent<PathFollowerMove>();
  rider.positionLimit = runner::kRoadWidth * 0.5f - 0.6f;
  rider.rotationLimit = 30;
  rider.moveData.constantForward = true;
  rider.moveData.rotationSpeed = 10;
  RunnerModel model = BuildRunner(world, &riderObject.GetTransform());
  model.root->GetTransform().SetLocalPosition({0, -1, 0});
  model.animator->SetFloat(RunnerAnimation::kBlend, 1.0f);
  ModelKit::Shadow(world, &model.root->GetTransform(), 0.6f);
  rider.playerModel = model.root;
  riderObject.AddComponent<Main::Scripts::GamePlay::Player::Player>();
  auto& controller = riderObject.AddComponent<Main::Scripts::GamePlay::Player::PlayerController>();

  GameObject& fingerInput = world.CreateObject("SwerveInput");
  fingerInput.AddComponent<SwerveInput_Path>();

  Hud hud = BuildHud(world);
  MoneyManager& money = sample::BuildMoneyManager(world, hud.root->Owner(), hud.money);
  GameObject& coinSound = SoundObject(world, "CoinSound", Sound::Button);
  for (const auto& holder : holders)
    runner::AddCoins(world, *holder->GetComponent<engine::PathComponent>(), riderObject.GetTransform(),
                     money.Owner(), &coinSound);

  auto& flow = world.CreateObject("Level").AddComponent<RunnerLevel>();
  flow.player = &controller;
  flow.follower = &follower;
  flow.lastPath = &lastPath;
  flow.startPanel = hud.startPanel;
  flow.finishPanel = hud.finishPanel;
  flow.earnedText = hud.earned;
  flow.money = &money;
  engine::ParticleEffect& confetti = Burst(world, "FinishConfetti", &finishGate.GetTransform(), palette::Rarity(6), 60, 6);
  confetti.GetTransform().SetLocalPosition({0, 4, -1});
  flow.finishEffect = &confetti;
  flow.finishSound = &SoundObject(world, "FinishSound", Sound::Merge);
  flow.runnerAnimator = model.animator;

  auto& inputSwitch = flow.Owner().AddComponent<RunnerInputSwitch>();
  inputSwitch.finger = &fingerInput;
  inputSwitch.joystick = hud.joystickArea;
  inputSwitch.rider = &rider;
  inputSwitch.caption = hud.inputCaption;
  inputSwitch.hint = hud.hint;
  inputSwitch.Use(false);
  engine::Handle<RunnerInputSwitch> switchHandle(inputSwitch);
  hud.inputButton->onClick.Subscribe([switchHandle] { switchHandle->Toggle(); });

  auto& chase = cameraObject.AddComponent<RunnerCamera>();
  chase.target = &playerRoot.GetTransform();
  chase.Snap();
}

}  // namespace content
