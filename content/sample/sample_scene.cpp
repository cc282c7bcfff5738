// The sample of the money and upgrade modules: a runner jogs laps round a small stage and
// earns or loses money at random (floating amounts fly from it to the money panel at the
// top); upgrade cards under an upgrade manager slide in and out at the bottom; one button
// slides them, another adds 1000 money. Nothing of the merge game is in it.
#include <memory>

#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/models/runner_animation.h"
#include "content/models/runner_model.h"
#include "content/sample/sample_ui.h"
#include "content/scene/ui_kit.h"
#include "content/scenes.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_controller.h"
#include "engine/anim/animation_graph.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/light.h"
#include "engine/render/primitives.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "modules/money/managers/money_manager.h"
#include "modules/money/sample/player_sample.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Primitives;
using engine::World;
using MoneySystem::Scripts::Managers::MoneyManager;

constexpr float kTrackRadius = 2.1f;
constexpr float kLapSeconds = 14.0f;

std::shared_ptr<engine::Mesh> Colored(engine::Mesh mesh, const glm::vec4& color) {
  mesh.SetColor(color);
  return ModelKit::Share(std::move(mesh));
}

// The stage: a raised round platform with a running track ring and a few props.
void BuildStage(World& world) {
  GameObject& stage = world.CreateObject("Stage");
  ModelKit::MeshObject(world, "Floor", &stage.GetTransform(), Colored(Primitives::Disc(14, 48), palette::kCreamDeep),
                       ModelKit::VertexLit(), {0, -0.32f, 0});
  ModelKit::MeshObject(world, "Platform", &stage.GetTransform(),
                       Colored(Primitives::Cylinder(3.1f, 0.3f, 48), palette::Rgb(0.55f, 0.78f, 0.52f)),
                       ModelKit::VertexLit(), {0, -0.15f, 0});
  ModelKit::MeshObject(world, "Track", &stage.GetTransform(),
                       Colored(Primitives::Torus(kTrackRadius, 0.32f, 64, 8), palette::Rgb(0.93f, 0.52f, 0.38f)),
                       ModelKit::VertexLit(), {0, -0.02f, 0}, {0, 0, 0}, {1, 0.12f, 1});
  ModelKit::MeshObject(world, "Centre", &stage.GetTransform(),
                       Colored(Primitives::Cylinder(0.9f, 0.5f, 32), palette::Rgb(0.99f, 0.79f, 0.22f)),
                       ModelKit::VertexLit(), {0, 0.1f, 0});
  ModelKit::MeshObject(world, "CentreTop", &stage.GetTransform(),
                       Colored(Primitives::Cylinder(0.7f, 0.12f, 32), palette::Rgb(0.99f, 0.90f, 0.55f)),
                       ModelKit::VertexLit(), {0, 0.4f, 0});
}

// A pivot at the stage's centre that turns once per lap; the runner sits on its rim, facing
// along the track.
GameObject& BuildRunnerLap(World& world) {
  GameObject& pivot = world.CreateObject("Lap");
  static const std::shared_ptr<const engine::AnimationGraph> lapGraph = [] {
    auto clip = std::make_shared<engine::AnimationClip>("Lap", true);
    clip->AddTrack("", engine::AnimatedProperty::LocalEulerAngles,
                   {{0, glm::vec3(0)}, {kLapSeconds, glm::vec3(0, 360, 0)}});
    auto g = std::make_shared<engine::AnimationGraph>();
    g->AddState("Lap", clip);
    return std::shared_ptr<const engine::AnimationGraph>(g);
  }();
  pivot.AddComponent<engine::AnimationController>(lapGraph);
  RunnerModel runner = BuildRunner(world, &pivot.GetTransform());
  runner.root->SetName("PlayerSample");
  runner.root->GetTransform().SetLocalPosition({kTrackRadius, 0, 0});
  // The lap turns counter-clockwise seen from above (+Y): at +X the runner heads towards -Z.
  runner.root->GetTransform().SetLocalEulerAngles({0, 180, 0});
  runner.root->GetTransform().SetLocalScale(glm::vec3(0.62f));
  runner.animator->SetFloat(RunnerAnimation::kBlend, 0.35f);
  ModelKit::Shadow(world, &runner.root->GetTransform(), 0.55f);
  return *runner.root;
}

}  // namespace

void BuildSampleScene(World& world) {
  sample::RegisterSampleSprites();
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 6.2f, 8.6f});
  cameraObject.GetTransform().LookAt({0, 0.2f, -0.6f});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetFieldOfView(50);
  camera.SetBackgroundColor(palette::kSky);
  GameObject& lightObject = world.CreateObject("Light");
  lightObject.GetTransform().SetEulerAngles({50, 35, 0});
  lightObject.AddComponent<engine::Light>();

  BuildStage(world);
  GameObject& player = BuildRunnerLap(world);

  // The canvas: 1080 units wide on every phone.
  GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  scaler.SetMatchWidthOrHeight(0);
  engine::Transform& root = canvasObject.GetTransform();
  UiKit ui{world};

  sample::MoneyPanel panel = sample::BuildMoneyPanel(ui, root);
  engine::Button& addMoney =
      sample::BuildBottomButton(ui, root, "AddMoneyButton", "+1000", 0.75f, palette::Rgb(0.40f, 0.80f, 0.36f));

  GameObject& moneyObject = world.CreateObject("MoneyManager");
  auto& money = moneyObject.AddComponent<MoneyManager>();
  money.enableMoneyIcon = "Coin";
  money.disableMoneyIcon = "CoinOff";
  money.earnMoneyPrefab = &sample::BuildFloatingAmount(world, "EarnMoney", palette::Rgb(0.55f, 0.96f, 0.45f));
  money.loseMoneyPrefab = &sample::BuildFloatingAmount(world, "LoseMoney", palette::Rgb(1.0f, 0.45f, 0.40f));
  money.canvas = &engine::RectTransform::Ensure(canvasObject);
  money.icon = panel.icon;
  money.value = panel.value;
  money.panel = panel.panel;
  money.animator = panel.animator;

  engine::Handle<MoneyManager> moneyHandle(money);
  addMoney.onClick.Subscribe([moneyHandle] { moneyHandle->AddMoney(); });

  player.AddComponent<MoneySystem::Scripts::Sample::PlayerSample>().isScreenSpace = false;
}

}  // namespace content
