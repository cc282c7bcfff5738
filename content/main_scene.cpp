#include "engine/core/world.h"
#include "content/scenes.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"

namespace content {
namespace {

// Scene 0: the managers that exist in every level. The board, the runner and the panels are
// added here as their parts of the game land.
void BuildMainScene(engine::World& world) {
  world.CreateObject("GameManager").AddComponent<GameManager>();
  world.CreateObject("UIManager").AddComponent<UIManager>();
}

}  // namespace

void RegisterScenes(engine::World& world) { world.RegisterScene(0, BuildMainScene); }

}  // namespace content
