// The sample of the money and upgrade modules: a runner jogs laps round a small stage and
// earns or loses money at random (floating amounts fly from it to the money panel at the
// top); upgrade cards under an upgrade manager slide in and out at the bottom; one button
// slides them, another adds 1000 money. Nothing of the merge game is in it.
#include <cmath>
#include <memory>
#include <vector>

#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/models/props_model.h"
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
#include "modules/money/managers/money_manager.h"
#include "modules/money/sample/player_sample.h"
#include "modules/upgrades/core/upgrade.h"
#include "modules/upgrades/managers/upgrade_manager.h"
#include "modules/upgrades/sample/player_sample.h"
#include "modules/upgrades/upgrade_controller.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Primitives;
using engine::World;
using MoneySystem::Scripts::Managers::MoneyManager;
using UpgradeSystem::Scripts::Core::Upgrade;
using UpgradeSystem::Scripts::Core::UpgradeData;
using UpgradeSystem::Scripts::Managers::UpgradeManager;

// The four upgrades of the sample: key, headline, icon, colour, and the levels (value, cost)
// in buying order, prices rising with each level.
struct UpgradeCardSetup {
  const char* key;
  const char* title;
  sample::CardIcon icon;
  glm::vec4 color;
  std::vector<UpgradeData> levels;
};

std::vector<UpgradeCardSetup> SampleUpgrades() {
  return {
      {"POWER_KEY", "POWER", sample::CardIcon::Power, palette::Rgb(0.93f, 0.36f, 0.33f),
       {{"Power 2", 1.2f, 50}, {"Power 3", 1.4f, 100}, {"Power 4", 1.6f, 200}, {"Power 5", 1.8f, 350},
        {"Power 6", 2.0f, 600}, {"Power 7", 2.3f, 1000}, {"Power 8", 2.6f, 1600}, {"Power 9", 3.0f, 2500}}},
      {"SPEED_KEY", "SPEED", sample::CardIcon::Speed, palette::Rgb(0.26f, 0.57f, 0.95f),
       {{"Speed 2", 1.1f, 80}, {"Speed 3", 1.2f, 160}, {"Speed 4", 1.3f, 320}, {"Speed 5", 1.4f, 640},
        {"Speed 6", 1.5f, 1200}, {"Speed 7", 1.6f, 2000}}},
      {"INCOME_KEY", "INCOME", sample::CardIcon::Income, palette::Rgb(0.36f, 0.76f, 0.40f),
       {{"Income 2", 2, 40}, {"Income 3", 3, 90}, {"Income 4", 4, 150}, {"Income 5", 5, 250}, {"Income 6", 6, 400},
        {"Income 7", 7, 650}, {"Income 8", 8, 1000}, {"Income 9", 9, 1500}, {"Income 10", 10, 2200},
        {"Income 11", 11, 3200}}},
      {"Health_KEY", "HEALTH", sample::CardIcon::Health, palette::Rgb(0.93f, 0.42f, 0.62f),
       {{"Health 2", 120, 100}, {"Health 3", 140, 300}, {"Health 4", 160, 700}, {"Health 5", 180, 1500},
        {"Health 6", 200, 3000}}},
  };
}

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
  // Plants and cones round the platform's back half, clear of the cards in front.
  const struct {
    float angle;
    bool plant;
    int variant;
  } props[] = {{195, true, 0}, {228, false, 1}, {312, false, 0}, {345, true, 2}, {160, false, 2}, {20, false, 1}};
  for (const auto& p : props) {
    const float a = glm::radians(p.angle);
    GameObject& prop = p.plant ? BuildPlant(world, &stage.GetTransform(), p.variant)
                               : BuildTrafficCone(world, &stage.GetTransform(), p.variant);
    prop.GetTransform().SetLocalPosition({std::cos(a) * 3.9f, -0.3f, std::sin(a) * 3.9f});
    prop.GetTransform().SetLocalScale(glm::vec3(p.plant ? 0.9f : 0.6f));
  }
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
  runner.root->GetTransform().SetLocalScale(glm::vec3(0.75f));
  runner.animator->SetFloat(RunnerAnimation::kBlend, 0.35f);
  ModelKit::Shadow(world, &runner.root->GetTransform(), 0.6f);
  return *runner.root;
}

}  // namespace

void BuildSampleScene(World& world) {
  sample::RegisterSampleSprites();
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0, 8.8f, 10.6f});
  cameraObject.GetTransform().LookAt({0, -0.9f, 2.3f});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetFieldOfView(50);
  camera.SetBackgroundColor(palette::kSky);
  GameObject& lightObject = world.CreateObject("Light");
  lightObject.GetTransform().SetEulerAngles({50, 35, 0});
  lightObject.AddComponent<engine::Light>();

  BuildStage(world);
  GameObject& player = BuildRunnerLap(world);

  GameObject& canvasObject = sample::BuildSampleCanvas(world);
  engine::Transform& root = canvasObject.GetTransform();
  UiKit ui{world};

  sample::MoneyPanel panel = sample::BuildMoneyPanel(ui, root);
  engine::Button& toggle =
      sample::BuildBottomButton(ui, root, "UpgradesButton", "UPGRADES", 0.27f, palette::Rgb(0.99f, 0.58f, 0.20f));
  engine::Button& addMoney =
      sample::BuildBottomButton(ui, root, "AddMoneyButton", "+1000", 0.73f, palette::Rgb(0.40f, 0.80f, 0.36f));

  // The upgrade cards in a row, in a group that starts hidden below the screen's edge.
  GameObject& group = ui.Node("Upgrades", root, {0.5f, 0}, {0.5f, 0}, {0, UpgradeManager::kHiddenY}, {1060, 460});
  auto& upgradeManager = group.AddComponent<UpgradeManager>();
  upgradeManager.canvas = group.GetComponent<engine::RectTransform>();
  const std::vector<UpgradeCardSetup> setups = SampleUpgrades();
  for (std::size_t i = 0; i < setups.size(); ++i) {
    const UpgradeCardSetup& setup = setups[i];
    const float x = (static_cast<float>(i) - 1.5f) * 262;
    sample::UpgradeCard card = sample::BuildUpgradeCard(ui, group.GetTransform(), setup.title, setup.title, setup.icon, x);
    auto& upgrade = card.root->AddComponent<Upgrade>();
    upgrade.title = setup.title;
    upgrade.key = setup.key;
    upgrade.upgrades = setup.levels;
    upgrade.enableButtonSprite = "UpgradeCardOn";
    upgrade.disableButtonSprite = "UpgradeCardOff";
    upgrade.enableContentSprite = sample::ContentSprite(setup.title, setup.color);
    upgrade.disableContentSprite = "UpgradeContentOff";
    upgrade.headLineText = card.headLine;
    upgrade.levelText = card.level;
    upgrade.moneyText = card.price;
    upgrade.panelVisual = card.face;
    upgrade.contentVisual = card.content;
    upgrade.moneyVisual = card.coin;
    upgrade.animator = card.animator;
    engine::Handle<Upgrade> handle(upgrade);
    card.button->onClick.Subscribe([handle] { handle->OnClickUpgrade(); });
  }
  engine::Handle<UpgradeManager> upgradesHandle(upgradeManager);
  toggle.onClick.Subscribe([upgradesHandle] { upgradesHandle->SetVisibility(!upgradesHandle->IsVisible()); });

  MoneyManager& money = sample::BuildMoneyManager(world, canvasObject, panel);

  engine::Handle<MoneyManager> moneyHandle(money);
  addMoney.onClick.Subscribe([moneyHandle] { moneyHandle->AddMoney(); });

  player.AddComponent<MoneySystem::Scripts::Sample::PlayerSample>().isScreenSpace = false;
  // Both receivers of the upgrade module: each slides the cards in on its first frame and
  // logs the purchases it hears of.
  player.AddComponent<UpgradeSystem::Scripts::Sample::PlayerSample>();
  world.CreateObject("UpgradeController").AddComponent<UpgradeController>();
}

}  // namespace content
