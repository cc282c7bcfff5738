/*
 * Draws the icon scene once at the large source size and writes it as one PNG per icon size. The
 * directory and the video driver setting come first, then the world and its options, and
 * RunNativeApp does the drawing last, with the writing left to the onLastFrame callback.
 */
#include "app/icon_render.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/icon_image.h"
#include "content/scene/icon_scene.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/native_app.h"
#include "engine/platform/screenshot.h"

namespace app {

int IconRender::Run(const std::string& directory) {
  std::error_code error;
  // A directory that already exists is not an error.
  std::filesystem::create_directories(directory, error);
  if (error) {
    engine::Log::Error("icons: cannot make " + directory + ": " + error.message());
    return 1;
  }
  // Never a window on the desktop: the picture is larger than many screens, and a window
  // manager could shrink it.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);

  engine::World world;
  content::IconScene::Build(world);
  engine::NativeAppOptions options;
  options.width = options.height = IconImage::kSourceSize;
  options.alphaChannel = true;
  options.title = "Merge Run icon";
  options.onLastFrame = [&](int width, int height) {
    // Downscale needs the exact source size, so a surface of another size stops here before a file
    // is written.
    if (width != IconImage::kSourceSize || height != IconImage::kSourceSize) {
      engine::Log::Error("icons: the drawing surface is " + std::to_string(width) + "x" + std::to_string(height) +
                         ", not " + std::to_string(IconImage::kSourceSize) + " square");
      return false;
    }
    const auto pixels = engine::Screenshot::ReadPixels(width, height, 4);
    for (int size : IconImage::kSizes) {
      const std::string path = directory + "/mergerun-" + std::to_string(size) + ".png";
      // The first failed write ends the loop; sizes already written stay on disk.
      if (!engine::Screenshot::WritePng(path, size, size, IconImage::Downscale(pixels, width, size), 4)) return false;
    }
    engine::Log::Info("icons: wrote " + std::to_string(IconImage::kSizes.size()) + " sizes into " + directory);
    return true;
  };
  return engine::RunNativeApp(world, options);
}

}  // namespace app
