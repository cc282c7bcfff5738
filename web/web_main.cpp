// The browser build's entry: opens the page's save, builds scene 0 and starts the page loop.
// It also exposes the running game to the page as `window.mergeRun` (state as JSON), which
// the browser tests and the startup measurement read.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/runner/runner_level.h"
#include "content/scene_registry.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/haptics.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/warm_up.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/platform/web_app.h"
#include "engine/platform/web_settings_backend.h"
#include "engine/render/gl/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/board/element.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/game_manager.h"
#include "modules/money/managers/money_manager.h"
#include "modules/movement/path_follower_move.h"
#include "modules/upgrades/managers/upgrade_manager.h"

namespace {

// Both live for the whole page: the browser calls into them after main returns.
engine::World* world = nullptr;
engine::WebSettingsBackend* settings = nullptr;  // owned by the settings store
std::string sceneName;  // the scene the page opened

nlohmann::json SettingsJson() {
  nlohmann::json values = nlohmann::json::object();
  if (!settings) return values;
  // (clang 14 cannot capture structured bindings in a lambda)
  for (const auto& entry : settings->CurrentValues())
    std::visit([&](const auto& v) { values[entry.first] = v; }, entry.second);
  return values;
}

int StoredInt(const nlohmann::json& values, const char* key, int fallback) {
  const auto it = values.find(key);
  return it != values.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

nlohmann::json ScreenPoint(const glm::vec2& p) { return {{"x", p.x}, {"y", p.y}}; }

// The board as it is in play: each cell's item level (null for an empty cell) and where the
// cell's item is on the screen; the Add button's centre. Absent parts are left out.
void AddLiveBoard(nlohmann::json& state) {
  const Grid* grid = world ? world->FindComponent<Grid>() : nullptr;
  if (!grid || grid->gridBoxes.size() < 9 || grid->elements.size() < 9) return;
  const engine::Camera* camera = engine::Camera::Main();
  nlohmann::json levels = nlohmann::json::array(), points = nlohmann::json::array();
  for (int cell = 0; cell < 9; ++cell) {
    const GridBox* box = grid->gridBoxes[cell].Get();
    const Element* element = grid->elements[cell].Get();
    if (!box || !element) return;
    levels.push_back(box->isEmpty ? nlohmann::json(nullptr) : nlohmann::json(element->itemLevel));
    const glm::vec3 world = box->GetTransform().Position();
    points.push_back(camera ? ScreenPoint(glm::vec2(camera->WorldToScreenPoint(world))) : nlohmann::json(nullptr));
  }
  state["liveBoard"] = levels;
  state["cellPoints"] = points;
  if (const engine::Button* add = grid->addButton.Get()) {
    if (const auto* rect = add->Owner().GetComponent<engine::RectTransform>())
      state["addButton"] = ScreenPoint(rect->ScreenRect().Center());
  }
}

// Every shown button's centre by its object's name (the first of a name), so a test can
// touch the HUD's and the cards' controls where they are.
void AddButtons(nlohmann::json& state) {
  nlohmann::json buttons = nlohmann::json::object();
  if (world)
    for (const engine::Button* button : world->FindComponents<engine::Button>()) {
      const std::string& name = button->Owner().Name();
      const auto* rect = button->Owner().GetComponent<engine::RectTransform>();
      if (rect && !buttons.contains(name)) buttons[name] = ScreenPoint(rect->ScreenRect().Center());
    }
  state["buttons"] = buttons;
}

// The runner sample's course as the page sees it (absent in other scenes): the level's
// state, the rider's sideways offset from its path, how many paths it has run on and the
// money counter's amount.
void AddRunner(nlohmann::json& state) {
  const content::RunnerLevel* level = world ? world->FindComponent<content::RunnerLevel>() : nullptr;
  const PathFollowerMove* rider = world ? world->FindComponent<PathFollowerMove>() : nullptr;
  if (!level || !rider) return;
  static const char* const kStates[] = {"waiting", "running", "finished"};
  const auto* money = world->FindComponent<MoneySystem::Scripts::Managers::MoneyManager>();
  state["runner"] = {{"state", kStates[static_cast<int>(level->GetState())]},
                     {"riderX", rider->GetTransform().LocalPosition().x},
                     {"paths", level->PathChanges()},
                     {"money", money ? money->CurrentMoney() : 0.0f}};
}

// The money and upgrade modules when the scene has them (the sample scene): the money and
// its counter, whether the cards are shown, and each card's level, texts and screen point.
// Absent parts are left out.
void AddModules(nlohmann::json& state) {
  using MoneySystem::Scripts::Managers::MoneyManager;
  using UpgradeSystem::Scripts::Managers::UpgradeManager;
  const MoneyManager* money = world ? world->FindComponent<MoneyManager>() : nullptr;
  if (!money) return;
  state["money"] = money->CurrentMoney();
  if (const engine::TextLabel* counter = money->value.Get()) state["moneyText"] = counter->text;
  const UpgradeManager* manager = world->FindComponent<UpgradeManager>();
  if (!manager) return;
  state["upgradesVisible"] = manager->IsVisible();
  nlohmann::json cards = nlohmann::json::object();
  for (const auto* upgrade : manager->Upgrades()) {
    nlohmann::json card = {{"level", upgrade->GetLevel()}, {"value", upgrade->GetValue()}};
    if (const engine::TextLabel* t = upgrade->levelText.Get()) card["levelText"] = t->text;
    if (const engine::TextLabel* t = upgrade->moneyText.Get()) card["priceText"] = t->text;
    if (const auto* rect = upgrade->Owner().GetComponent<engine::RectTransform>())
      card["point"] = ScreenPoint(rect->ScreenRect().Center());
    cards[upgrade->Key()] = card;
  }
  state["upgrades"] = cards;
}

// The first-run tutorial as a player sees it: presses of its button, taps counted, which of
// its hints are shown; and where the runner takes clothes and shoes on the screen.
void AddTutorial(nlohmann::json& state) {
  const Grid* grid = world ? world->FindComponent<Grid>() : nullptr;
  if (!grid) return;
  nlohmann::json shown = nlohmann::json::object();
  for (const char* name : {"TutorialButton", "TutorialFinger", "MergeFinger", "EquipFinger", "ClickFinger", "TapHints",
                           "AddButton", "TrashBin", "TapArea"})
    shown[name] = world->FindObject(name) != nullptr;
  state["tutorial"] = {{"level", grid->tutorialLevel}, {"counter", grid->counter}, {"shown", shown}};
  const engine::Camera* camera = engine::Camera::Main();
  for (const char* name : {"ClothesArea", "ShoesArea"})
    if (const engine::GameObject* area = world->FindObject(name); area && camera)
      state["points"][name] = ScreenPoint(glm::vec2(camera->WorldToScreenPoint(area->GetTransform().Position())));
}

}  // namespace

// The game as the page sees it: the scene's name, the live gold and income, the saved board
// levels and prices, every stored value, the board in play with its cells' screen points
// (engine screen pixels, origin bottom-left), every shown button's centre by name, the
// tutorial, the time scale, whether haptics and sound are on, the runner sample's course (see
// AddRunner), the money and upgrade cards of the modules' sample (see AddModules), and the
// page loop's own counters. The string stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mergerun_state_json() {
  static std::string text;
  nlohmann::json state;
  const engine::WebApp* app = engine::WebApp::Current();
  state["frames"] = app ? app->FramesStepped() : 0;
  state["paused"] = app ? app->Paused() : false;
  state["renderer"] = app ? app->HasRenderer() : false;
  state["audioUnlocked"] = app ? app->AudioUnlocked() : false;
  state["pointerSamples"] = app ? app->RecentPointers().size() : 0;
  state["screen"] = {{"width", engine::Screen::Width()}, {"height", engine::Screen::Height()}};
  state["time"] = engine::Time::UnscaledElapsed();
  state["scene"] = sceneName;
  const GameManager* game = world ? world->FindComponent<GameManager>() : nullptr;
  state["gameManager"] = game != nullptr;
  state["gold"] = game ? game->currentGold : 0;
  state["income"] = game ? game->currentIncome : 0;
  const nlohmann::json stored = SettingsJson();
  nlohmann::json board = nlohmann::json::array();
  for (int cell = 0; cell < 9; ++cell) board.push_back(StoredInt(stored, ("Grid" + std::to_string(cell)).c_str(), 0));
  state["board"] = board;
  state["prices"] = {{"add", StoredInt(stored, "Add", 0)},
                     {"income", StoredInt(stored, "Income", 0)},
                     {"next", StoredInt(stored, "Next", 0)}};
  state["settings"] = stored;
  AddLiveBoard(state);
  AddButtons(state);
  AddRunner(state);
  AddTutorial(state);
  state["timeScale"] = engine::Time::TimeScale();
  state["hapticsEnabled"] = engine::Haptics::Enabled();
  state["masterVolume"] = world ? world->GetOrAddSystem<engine::AudioEngine>().MasterVolume() : 1.0f;
  AddModules(state);
  state["saveKey"] = settings ? settings->CurrentKey() : "";
  state["saveGeneration"] = settings ? settings->Generation() : 0;
  text = state.dump();
  return text.c_str();
}

// Writes every unsaved change to the page's storage now; 1 when it is stored.
extern "C" EMSCRIPTEN_KEEPALIVE int mergerun_flush_settings() { return settings && settings->Flush() ? 1 : 0; }

// window.mergeRun: what the page and its tests read the game through.
EM_JS(void, mergerun_expose_page_hook, (), {
  var hook = {
    state: function() { return JSON.parse(UTF8ToString(Module['_mergerun_state_json']())); },
    flushSettings: function() { return Module['_mergerun_flush_settings']() === 1; },
    // An engine screen point (device pixels from the bottom left) as a page point (CSS
    // pixels from the top left), where a finger would touch it.
    toPage: function(p) {
      var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
      return { x: rect.left + p.x * rect.width / canvas.width,
               y: rect.top + (canvas.height - p.y) * rect.height / canvas.height };
    },
    firstFrameTime: function() { return Module['firstFrameTime']; }
  };
  if (typeof window !== 'undefined') window.mergeRun = hook;
});

// The page's `scene` query parameter (`?scene=sample`), or "" when there is none. The
// caller frees the string.
EM_JS(char*, mergerun_scene_parameter, (), {
  var name = '';
  try { name = new URLSearchParams(window.location.search).get('scene') || ''; } catch (e) {}
  var size = lengthBytesUTF8(name) + 1, text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});

// Shows a message over the page in place of the game (an unknown scene name).
EM_JS(void, mergerun_show_page_message, (const char* text), {
  var box = document.createElement('div');
  box.id = 'mergerun-message';
  box.textContent = UTF8ToString(text);
  box.style.cssText = 'position:fixed;left:8%;right:8%;top:40%;padding:18px;border-radius:14px;' +
      'background:#22294f;color:#fdf8ee;font:600 18px sans-serif;text-align:center;z-index:2';
  document.body.appendChild(box);
});

// A named point of the page's start on the browser's performance timeline (the startup
// measurement reads them).
EM_JS(void, mergerun_mark, (const char* name), {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark(UTF8ToString(name));
});

int main() {
  mergerun_mark("mergerun:main");
  engine::WebApp::UseConsoleLog();
  auto backend = std::make_unique<engine::WebSettingsBackend>();
  settings = backend.get();
  engine::SettingsStore::UseBackend(std::move(backend));
  mergerun_mark("mergerun:save-loaded");

  // The scene the page asked for by name; an unknown one opens nothing, with a message that
  // names the scenes there are.
  char* requested = mergerun_scene_parameter();
  sceneName = *requested ? requested : std::string(content::SceneRegistry::kDefault);
  std::free(requested);
  world = new engine::World();
  // What the scene would make at first use is made in the frames after the first one.
  world->AddSystem<engine::WarmUp>();
  if (!content::SceneRegistry::Register(*world, sceneName)) {
    const std::string message =
        "Unknown scene '" + sceneName + "'. Scenes: " + content::SceneRegistry::NameList() + ".";
    engine::Log::Error("mergerun: " + message);
    mergerun_show_page_message(message.c_str());
    mergerun_expose_page_hook();
    return 0;
  }
  // The page loop first: the scene's cameras and canvas scaler read the screen size when
  // they are made. The first frame runs after main returns.
  engine::WebApp::Start(*world);
  // The browser's GPU process compiles the renderer's programs while the scene is built.
  if (auto* renderer = world->GetSystem<engine::Renderer>()) renderer->StartPrograms();
  world->LoadSceneNow(0);
  mergerun_mark("mergerun:scene-built");
  mergerun_expose_page_hook();
  return 0;
}
