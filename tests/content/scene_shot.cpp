// Renders the shipped scene after a scripted play, for looking at moments a plain run never
// shows (a merge, a boost, a held item): the scene is played by touches fed to the pointer
// input between frames, as the platform does, at places found through the camera.
//   content_scene_shot --size WxH --frames N --screenshot FILE [--board L,L,..,L]
//                      [--play] [--merge A:B@F] [--hold A@F] [--boost @F] [--equip A@F]
// --board stores nine levels (-1 empty) before the scene is built; --play taps past the
// tap-to-play panel at frame 2; --merge drags cell A onto cell B starting at frame F (10
// frames); --hold presses cell A at F and drags it towards the runner without letting go;
// --boost taps the left tap area at F; --equip drags cell A onto the runner's torso at F.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/screen.h"
#include "engine/platform/native_app.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/touch_driver.h"
#include "game/board/element.h"
#include "game/board/grid.h"

namespace {

// Runs each scripted action in the tick of its frame.
class TouchScript : public engine::Component {
 public:
  std::multimap<int64_t, std::function<void(engine::World&)>> actions;
  void OnTick() override {
    const auto range = actions.equal_range(frame_++);
    for (auto it = range.first; it != range.second; ++it) it->second(GetWorld());
  }

 private:
  int64_t frame_ = 0;
};

glm::vec2 ItemPoint(engine::World& world, int cell) {
  Grid* grid = world.FindComponent<Grid>();
  const Element& item = *grid->elements.at(cell);
  return engine::TouchDriver::WorldToScreen(item.GetTransform().Position() + glm::vec3(0, 0.35f, 0));
}

glm::vec2 ObjectPoint(engine::World& world, const char* name) {
  return engine::TouchDriver::WorldToScreen(world.FindObject(name)->GetTransform().Position());
}

// A drag from `from` to wherever `to` says, in `steps` frames from `frame`; released unless
// `hold`.
void Drag(TouchScript& s, int64_t frame, std::function<glm::vec2(engine::World&)> from,
          std::function<glm::vec2(engine::World&)> to, int steps, bool hold) {
  s.actions.emplace(frame, [from](engine::World& w) { engine::PointerInput::Of(w).Press(0, from(w)); });
  for (int i = 1; i <= steps; ++i)
    s.actions.emplace(frame + i, [from, to, i, steps](engine::World& w) {
      const glm::vec2 a = from(w), b = to(w);
      engine::PointerInput::Of(w).Move(0, a + (b - a) * (float(i) / float(steps)));
    });
  if (!hold) s.actions.emplace(frame + steps + 1, [](engine::World& w) { engine::PointerInput::Of(w).Release(0); });
}

int Fail(const char* message) {
  std::fprintf(stderr, "content_scene_shot: %s\n", message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::NativeAppOptions options;
  options.frames = 60;
  std::vector<std::pair<std::string, std::string>> script;
  std::string board;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--play") script.emplace_back(a, "");
    else if (!v) return Fail(("missing value after " + a).c_str());
    else if (a == "--size") {
      if (std::sscanf(v, "%dx%d", &options.width, &options.height) != 2) return Fail("bad --size");
      ++i;
    } else if (a == "--frames") options.frames = std::atoi(argv[++i]);
    else if (a == "--screenshot") options.screenshotPath = argv[++i];
    else if (a == "--board") board = argv[++i];
    else if (a == "--merge" || a == "--hold" || a == "--boost" || a == "--equip") script.emplace_back(a, argv[++i]);
    else return Fail(("unknown option " + a).c_str());
  }
  engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  if (!board.empty()) {
    int cell = 0;
    for (std::size_t at = 0; cell < 9 && at <= board.size(); ++cell) {
      const int level = std::atoi(board.c_str() + at);
      engine::SettingsStore::SetInt(Grid::GridKey(cell), level < 0 ? 0 : level);
      engine::SettingsStore::SetInt(Grid::EmptyKey(cell), level < 0 ? 1 : 0);
      at = board.find(',', at);
      if (at == std::string::npos) break;
      ++at;
    }
    engine::SettingsStore::SetInt("Add", 5);
    engine::SettingsStore::SetInt("Income", 10);
    engine::SettingsStore::SetInt("Next", 1000);
    engine::SettingsStore::SetInt("Gold", 500);
  }
  engine::Screen::SetSize(options.width, options.height);
  engine::World world;
  content::RegisterScenes(world);
  world.LoadSceneNow(0);
  auto& s = world.CreateObject("TouchScript").AddComponent<TouchScript>();
  // The script object must survive nothing else: the scene stays loaded for the whole run.
  for (const auto& [what, value] : script) {
    int a = 0, b = 0, frame = 0;
    if (what == "--play") {
      s.actions.emplace(2, [](engine::World& w) { engine::PointerInput::Of(w).Press(0, {engine::Screen::Width() * 0.5f, 4}); });
      s.actions.emplace(3, [](engine::World& w) { engine::PointerInput::Of(w).Release(0); });
    } else if (what == "--merge" && std::sscanf(value.c_str(), "%d:%d@%d", &a, &b, &frame) == 3) {
      Drag(s, frame, [a](engine::World& w) { return ItemPoint(w, a); }, [b](engine::World& w) { return ItemPoint(w, b); }, 10, false);
    } else if (what == "--hold" && std::sscanf(value.c_str(), "%d@%d", &a, &frame) == 2) {
      Drag(s, frame, [a](engine::World& w) { return ItemPoint(w, a); }, [](engine::World& w) { return ObjectPoint(w, "ClothesArea"); }, 40, true);
    } else if (what == "--equip" && std::sscanf(value.c_str(), "%d@%d", &a, &frame) == 2) {
      Drag(s, frame, [a](engine::World& w) { return ItemPoint(w, a); }, [](engine::World& w) { return ObjectPoint(w, "ClothesArea"); }, 10, false);
    } else if (what == "--boost" && std::sscanf(value.c_str(), "@%d", &frame) == 1) {
      s.actions.emplace(frame, [](engine::World& w) {
        const glm::vec2 at = engine::TouchDriver::WorldToScreen(w.FindObject("TapArea")->GetTransform().Position());
        engine::PointerInput::Of(w).Press(0, at);
      });
      s.actions.emplace(frame + 1, [](engine::World& w) { engine::PointerInput::Of(w).Release(0); });
    } else {
      return Fail(("bad value for " + what + ": " + value).c_str());
    }
  }
  return engine::RunNativeApp(world, options);
}
