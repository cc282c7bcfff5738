// Shows the content models in a window for looking at them by eye; with --screenshot it
// renders a fixed number of frames and writes the last one as a PNG.
//   content_model_viewer --page items|runner|treadmills|props [--screenshot FILE] [--frames N]
//                        [--size WxH] [--blend B] [--state Run|Boost|Fall]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/models/item_models.h"
#include "content/models/props_model.h"
#include "content/models/runner_model.h"
#include "content/models/treadmill_model.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/platform/native_app.h"
#include "engine/render/light.h"

namespace {

// Holds the defaults for switches that aren't given; each page reads only the fields it needs.
struct ViewerOptions {
  std::string page = "items";
  std::string state = "Run";
  float blend = 0;
  float zoom = 1;
  // On the runner and treadmill pages the full range 0 to 15 means that no range was asked for,
  // and they then pick their own.
  int first = 0, last = 15;  // items page: the levels shown
  float yaw = 150;
  bool oil = false;
  bool withRunner = true;
  int theme = 2;
  int mill = 1;
  float lid = 0;
};

// Adds a light along with the camera, so a page needs just this one call to be visible. The
// position is set before LookAt, because the direction to the target depends on where the eye
// stands.
void AddCamera(engine::World& world, const glm::vec3& position, const glm::vec3& target, float fov = 40) {
  engine::GameObject& eye = world.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition(position);
  eye.GetTransform().LookAt(target);
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(fov);
  camera.SetBackgroundColor({0.96f, 0.93f, 0.86f, 1});
  engine::GameObject& sun = world.CreateObject("Light");
  sun.GetTransform().SetEulerAngles({50, 35, 0});
  sun.AddComponent<engine::Light>();
}

void ItemsPage(engine::World& world, const ViewerOptions& o) {
  const int count = o.last - o.first + 1;
  // Picks a grid that fills the view: 16 items give 4 × 4, 5 items give 2 columns, and 3 items
  // stay in one row. The row count rounds up: (5 + 2 - 1) / 2 = 3.
  const int columns = count >= 9 ? 4 : count >= 4 ? 2 : count;
  const int rows = (count + columns - 1) / columns;
  for (int level = o.first; level <= o.last; ++level) {
    engine::GameObject& holder = world.CreateObject("Cell");
    const int i = level - o.first;
    // Moves a short grid towards the middle of the four row places: two rows use places 1 and 2,
    // which puts them at z 0.625 and -0.625.
    const int col = i % columns, row = i / columns + (4 - rows) / 2;
    holder.GetTransform().SetPosition({(col - (columns - 1) * 0.5f) * 1.25f, 0, (1.5f - row) * 1.25f});
    content::BuildItemVisual(world, level, &holder.GetTransform());
  }
  // Dividing the eye's position by the zoom moves it along its line to the origin: a zoom of 2
  // halves the distance, and the lens stays the same.
  AddCamera(world, glm::vec3(0, 6.2f, -6.4f) / o.zoom, {0, 0.2f, 0});
}

// Runners side by side, each wearing tier 0, 2, 4, 6 of clothes and shoes (or --levels a-b),
// in --state with --blend, turned --yaw degrees (180 faces the camera).
void RunnerPage(engine::World& world, const ViewerOptions& o) {
  // Without --levels the tiers are 0, 2, 4 and 6: step 2 and (6 - 0) / 2 + 1 = 4 runners. A given
  // range is shown one tier at a time.
  const int first = o.first == 0 && o.last == 15 ? 0 : o.first;
  const int last = o.first == 0 && o.last == 15 ? 6 : o.last;
  const int step = o.first == 0 && o.last == 15 ? 2 : 1;
  const int count = (last - first) / step + 1;
  int i = 0;
  for (int tier = first; tier <= last; tier += step, ++i) {
    content::RunnerModel r = content::BuildRunner(world);
    // Centres the row on x = 0; four runners stand at -2.25, -0.75, 0.75 and 2.25.
    r.root->GetTransform().SetPosition({(i - (count - 1) * 0.5f) * 1.5f, 0, 0});
    r.root->GetTransform().SetEulerAngles({0, o.yaw, 0});
    // A runner is built with all seven tiers of clothes and shoes, so the others must be switched
    // off or they would overlap. A tier outside 0 to 6 leaves none shown.
    for (int k = 0; k < 7; ++k) {
      r.clothes[k]->SetActive(k == tier);
      r.shoes[k]->SetActive(k == tier);
    }
    r.animator->SetFloat("Blend", o.blend);
    // Run is taken as the state the animator starts in, so only another state has to be played.
    if (o.state != "Run") r.animator->Play(o.state);
  }
  AddCamera(world, glm::vec3(0, 4.2f, -6.5f) / o.zoom + glm::vec3(0, 0.6f, 0), {0, 1.0f, 0});
}

// Scrolls a belt material as the game does, so screenshots show the stripes moving.
class BeltScroll : public engine::Component {
 public:
  // Must be set before the first physics step, because the step uses it without a null check.
  std::shared_ptr<engine::Material> material;
  float offset = 0;
  void OnPhysicsTick() override {
    // Moves by physics steps and not by drawn frames, so the belt's speed doesn't depend on the
    // frame rate.
    offset += 0.035f;
    material->SetTextureOffset(engine::Material::kMainTexture, {0, offset});
  }
};

// The four treadmill levels side by side (--levels a-b picks some), runners on them; --oil
// shows the oil belts.
void TreadmillPage(engine::World& world, const ViewerOptions& o) {
  const int first = o.first == 0 && o.last == 15 ? 0 : o.first;
  const int last = o.first == 0 && o.last == 15 ? 3 : o.last;
  const int count = last - first + 1;
  for (int level = first; level <= last; ++level) {
    content::TreadmillModel t = content::BuildTreadmillModel(world);
    t.root->GetTransform().SetPosition({(level - first - (count - 1) * 0.5f) * 2.2f, 0, 0});
    t.root->GetTransform().SetEulerAngles({0, o.yaw, 0});
    // The model holds the parts of all its levels at once; exactly the wanted one stays active.
    for (int k = 0; k < content::kTreadmillLevelCount; ++k) t.levels[k]->SetActive(k == level);
    t.runningBelt.object->SetActive(!o.oil);
    t.oilBelt.object->SetActive(o.oil);
    // Each belt has its own material and scroller, so whichever belt is shown has moving stripes.
    t.runningBelt.object->AddComponent<BeltScroll>().material = t.runningBelt.material;
    t.oilBelt.object->AddComponent<BeltScroll>().material = t.oilBelt.material;
    if (o.withRunner) {
      // The spot is a child of the treadmill, so the runner turns with --yaw and stands at the
      // height of the belt.
      engine::GameObject& spot = world.CreateObject("Spot", &t.root->GetTransform());
      spot.GetTransform().SetLocalPosition({0, content::TreadmillSize::kBeltTop, 0.1f});
      content::RunnerModel r = content::BuildRunner(world, &spot.GetTransform());
      for (int k = 0; k < 7; ++k) {
        // Four treadmill levels are spread over the seven tiers: levels 0 to 3 wear tiers 0, 2, 4
        // and 6.
        r.clothes[k]->SetActive(k == level * 2);
        r.shoes[k]->SetActive(k == level * 2);
      }
      r.animator->SetFloat("Blend", o.blend);
      if (o.state != "Run") r.animator->Play(o.state);
    }
  }
  AddCamera(world, glm::vec3(0, 5.5f, -7.5f) / o.zoom + glm::vec3(0, 0.8f, 0), {0, 0.8f, 0});
}

// The whole set as the game might lay it out (portrait): a room of theme --theme, the board
// with items, the treadmill with the runner, the bin, the drop markers.
void ScenePage(engine::World& world, const ViewerOptions& o) {
  content::BuildLevelDecor(world, nullptr, o.theme);
  engine::GameObject& board = world.CreateObject("Board");
  board.GetTransform().SetPosition({0, 0.35f, -5});
  content::BuildBoardPlatform(world, &board.GetTransform(), {4.6f, 4.6f});
  for (int n = 0; n < 9; ++n) {
    // Turns the cell number into a 3 × 3 grid: cell 0 is at (-1.45, 1.45), far left from the
    // camera, cell 4 in the centre and cell 8 at (1.45, -1.45), near right.
    const glm::vec3 at((n % 3 - 1) * 1.45f, 0, (1 - n / 3) * 1.45f);
    engine::GameObject& tile = content::BuildCellTile(world, &board.GetTransform(), n);
    tile.GetTransform().SetLocalPosition(at);
    const int levels[9] = {0, 3, 8, 14, 6, 11, 15, 1, 13};
    engine::GameObject& item = content::BuildItemVisual(world, levels[n], &board.GetTransform());
    // Item and tile are both children of the board and share its coordinates; the item is raised
    // by the tile's height because its mesh stands on its own origin.
    item.GetTransform().SetLocalPosition(at + glm::vec3(0, content::kCellTileTop, 0));
  }
  content::TrashBinModel bin = content::BuildTrashBin(world, nullptr);
  bin.root->GetTransform().SetPosition({3.0f, 0, -5.3f});
  // Turns only the lid, about its local x axis, so --lid shows it at any opening angle in degrees.
  bin.lid->GetTransform().SetLocalEulerAngles({o.lid, 0, 0});

  content::TreadmillModel mill = content::BuildTreadmillModel(world);
  mill.root->GetTransform().SetPosition({0, 0, 2.2f});
  mill.root->GetTransform().SetEulerAngles({0, o.yaw, 0});
  for (int k = 0; k < 4; ++k) mill.levels[k]->SetActive(k == o.mill);
  mill.runningBelt.object->AddComponent<BeltScroll>().material = mill.runningBelt.material;
  engine::GameObject& spot = world.CreateObject("Spot", &mill.root->GetTransform());
  spot.GetTransform().SetLocalPosition({0, content::TreadmillSize::kBeltTop, 0.1f});
  content::RunnerModel r = content::BuildRunner(world, &spot.GetTransform());
  r.animator->SetFloat("Blend", o.blend);
  if (o.state != "Run") r.animator->Play(o.state);
  // The markers hang from the runner's own anchors, so they follow wherever the treadmill and its
  // yaw place the runner.
  content::BuildDropAreaMarker(world, &r.shoesAnchor->GetTransform(), content::DropAreaKind::Shoes, 0.6f);
  content::BuildDropAreaMarker(world, &r.clothesAnchor->GetTransform(), content::DropAreaKind::Clothes, 0.6f)
      .GetTransform()
      .SetLocalPosition({0, 0, 0.3f});

  // This page sets its camera by fixed angles instead of a target, with a wider lens than the
  // other pages, so --zoom has no effect here.
  engine::GameObject& eye = world.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition({0, 10.8f, -14.2f});
  eye.GetTransform().SetEulerAngles({40, 0, 0});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(52);
  engine::GameObject& sun = world.CreateObject("Light");
  sun.GetTransform().SetEulerAngles({50, 35, 0});
  sun.AddComponent<engine::Light>();
}

}  // namespace

// Reads the switches from left to right, so a repeated one overrides the earlier value, then
// builds one page and runs it. An unknown switch or page returns 2 before the app is started;
// otherwise the exit code is what the app run returns.
int main(int argc, char** argv) {
  ViewerOptions o;
  engine::NativeAppOptions app;
  app.title = "Model viewer";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument and moves i past it, so the loop doesn't read a value as a
    // switch. A switch at the very end gets an empty string: the numeric ones then become 0, while
    // --levels and --size keep their defaults.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--page") o.page = next();
    else if (a == "--screenshot") app.screenshotPath = next();
    else if (a == "--frames") app.frames = std::atoi(next().c_str());
    else if (a == "--blend") o.blend = std::strtof(next().c_str(), nullptr);
    else if (a == "--state") o.state = next();
    else if (a == "--zoom") o.zoom = std::strtof(next().c_str(), nullptr);
    else if (a == "--oil") o.oil = true;
    else if (a == "--theme") o.theme = std::atoi(next().c_str());
    else if (a == "--mill") o.mill = std::atoi(next().c_str());
    else if (a == "--lid") o.lid = std::strtof(next().c_str(), nullptr);
    else if (a == "--no-runner") o.withRunner = false;
    else if (a == "--yaw") o.yaw = std::strtof(next().c_str(), nullptr);
    else if (a == "--levels") std::sscanf(next().c_str(), "%d-%d", &o.first, &o.last);
    else if (a == "--size") {
      // 390x844 sets both sides; 390 alone sets the width and leaves the height as it was.
      // --levels works the same way with its two ends.
      const std::string v = next();
      std::sscanf(v.c_str(), "%dx%d", &app.width, &app.height);
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  engine::World world;
  if (o.page == "items") ItemsPage(world, o);
  else if (o.page == "runner") RunnerPage(world, o);
  else if (o.page == "treadmills") TreadmillPage(world, o);
  else if (o.page == "scene") ScenePage(world, o);
  else {
    std::fprintf(stderr, "unknown page %s\n", o.page.c_str());
    return 2;
  }
  return engine::RunNativeApp(world, app);
}
