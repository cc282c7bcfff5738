// What one frame draws, as plain data: the scene side (FrameCollector) fills it from the
// scene's components, the GL side only draws it. Everything in it is in draw order: the
// views by camera depth, each view's opaque meshes grouped by material and mesh (groups and
// the items inside them nearest first, so early depth rejects hidden pixels), its
// transparent meshes back to front, its world sprites back to front; then the canvases in
// their draw order, each canvas's items in painter's order.
//
// Contracts: the pointers (materials, meshes, textures) are owned by the scene and stay
// valid until the scene changes, that is for the frame the list was collected in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/canvas_frame.h"
#include "engine/render/text_layout.h"

namespace engine {

class Material;
class Mesh;
class Texture;

// What one camera contributes to a frame, in the renderer's terms.
struct CameraView {
  glm::mat4 viewProjection{1};
  glm::vec3 position{0};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  glm::vec4 clearColor{0.96f, 0.93f, 0.86f, 1};
  bool clearColorBuffer = true;
  bool clearDepth = true;
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn
  float depth = 0;                           // lower draws first
  glm::vec4 pixelRect{0};                    // x, y, width, height; empty = whole target
};

// The frame's one directional light.
struct FrameLight {
  glm::vec3 direction{0};  // the way the light travels
  glm::vec3 color{0};      // colour * intensity
  glm::vec3 ambient{0};
  float wrap = 0.5f;
};

struct MeshDraw {
  const Material* material;
  const Mesh* mesh;
  glm::mat4 model;
  glm::vec4 tint;
  float distance;  // along the camera's forward axis
};

// A camera-facing or world-placed textured quad: a glyph of a world label or a particle.
enum class WorldSpriteTexture : std::uint8_t { Font, Particle };
struct WorldQuad {
  glm::vec3 corners[4];  // bottom-left, bottom-right, top-right, top-left
  glm::vec2 uvMin{0}, uvMax{1};
  glm::vec4 color{1};
  glm::vec4 outline{0};
  float mode = 0;    // 0 image, 1 distance-field text
  float edge = 0.5f;  // outline edge (0.5 = no outline)
  WorldSpriteTexture texture = WorldSpriteTexture::Particle;
};

struct ViewDraws {
  CameraView camera;
  std::vector<MeshDraw> opaque, transparent;
  std::vector<WorldQuad> sprites;
  int culled = 0;  // mesh renderers left out as wholly outside the view
};

enum class CanvasImageMode { Simple, Sliced, Filled };

struct CanvasImageStyle {
  CanvasImageMode mode = CanvasImageMode::Simple;
  glm::vec4 border{0};  // sliced margins in texels (zero: the texture's sliceBorder)
  float fillAmount = 1;  // filled: the shown share from the left
  bool preserveAspect = false;  // simple: fit the texture's aspect inside the rectangle
};

struct CanvasTextStyle {
  float size = 32;
  glm::vec4 color{0.13f, 0.16f, 0.32f, 1};
  TextAlignment alignment = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
  bool wrap = false;  // wrap at spaces within the rectangle's width
  float lineSpacing = 1;
  // Outline as a share of the size (0 for none; capped by the font).
  float outlineWidth = 0;
  glm::vec4 outlineColor{0.13f, 0.16f, 0.32f, 1};
  // Drop shadow offset in local units (zero for none), drawn under the text.
  glm::vec2 shadowOffset{0};
  glm::vec4 shadowColor{0.13f, 0.16f, 0.32f, 0.45f};
};

struct CanvasItem {
  enum class Kind : std::uint8_t { Image, Text };
  Kind kind = Kind::Image;
  CanvasFrame frame;
  glm::vec4 color{1};           // images; a text's colour is in its style
  const Texture* texture = nullptr;  // images; null: a plain colour
  CanvasImageStyle image;
  CanvasTextStyle textStyle;
  std::string text;
};

struct CanvasDraws {
  glm::mat4 matrix{1};  // pixels to clip space (overlay) or the camera's view-projection
  bool depthTest = false;  // world-space canvases
  std::vector<CanvasItem> items;
};

struct FrameList {
  FrameLight light;
  std::vector<ViewDraws> views;  // at least one
  std::vector<CanvasDraws> canvases;
};

}  // namespace engine
