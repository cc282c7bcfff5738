// The floor the game page's first frame is held against: the least a page of this engine
// does to show a frame. It is built like the game's page (the same link options, page shell
// and loader, see web/CMakeLists.txt) and starts the same page loop (engine::WebApp: the
// WebGL2 context with the game's attributes on the canvas sized in device pixels,
// requestAnimationFrame, touch input, the first frame marked for the startup measurement),
// on a world with nothing in it: the renderer clears to its background colour and compiles
// no program. No save is opened and no scene is built; that is what the game adds.
#include "engine/core/world.h"
#include "engine/platform/web_app.h"

int main() {
  // The browser keeps calling into the world after main returns.
  static engine::World world;
  engine::WebApp::Start(world);
  return 0;
}
