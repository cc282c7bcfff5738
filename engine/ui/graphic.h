// Base of what a canvas draws (Image, TextLabel): a colour over the object's RectTransform,
// and whether the pointer can hit it. Fields are plain for scenes, tweens and the renderer.
//
// A graphic is hit by the pointer when its component is enabled, its object is active in
// the hierarchy, `raycastTarget` is set, no AlphaGroup above it (or on its object) blocks
// raycasts, and the point lies on its rectangle. Transparent graphics are hit all the same.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  // What a graphic is, so the renderer and layout can tell images from texts without a
  // cast per graphic per frame. Set once by the subclass's constructor.
  enum class GraphicKind : unsigned char { Other, Image, Text };
  GraphicKind Kind() const { return kind_; }

  // Linear RGBA, each 0..1.
  glm::vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Multiplier set by a Button that uses this graphic as its target (normal, pressed or
  // disabled tint); white otherwise.
  glm::vec4 tint{1, 1, 1, 1};

  // What the renderer draws with: color * tint, alpha times the alpha groups above.
  glm::vec4 EffectiveColor() const;
  RectTransform& Rect() const;
  // The nearest Canvas above (or on) the object, or null.
  Canvas* GetCanvas() const;
  // The hit test of the event system (see the header comment); `distance` gets the camera
  // distance on world-space canvases.
  bool IsRaycastHit(const glm::vec2& screenPoint, float* distance = nullptr) const;

  void OnCreate() override;

 protected:
  GraphicKind kind_ = GraphicKind::Other;
};

}  // namespace engine
