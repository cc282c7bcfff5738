// The program's icon mode (`--icons DIR`): draws the icon scene once in an offscreen window
// with an alpha channel and writes it at every icon size as DIR/mergerun-<size>.png. The
// build runs it to make the installed icons and the page's icons from the game's own models.
#pragma once

#include <string>

namespace app {

class IconRender {
 public:
  // Writes the icons into `directory` (made when missing). Returns 0, or 1 with a logged
  // error when no window or GL context can be made or a file cannot be written.
  static int Run(const std::string& directory);
};

}  // namespace app
