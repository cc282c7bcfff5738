// The root of a UI tree: the objects under it that carry a RectTransform are laid out in
// its rectangle, and their graphics are drawn and hit by the pointer in hierarchy order
// (a parent before its children, earlier siblings before later ones: later ones are on top).
//
// Screen-space overlay (the default): drawn over the 3D scene in screen pixels. The canvas
// object's Transform is placed by the canvas: its pivot on the screen, scaled by
// ScaleFactor(), so that one canvas unit is ScaleFactor() pixels and the canvas rectangle
// covers the screen (CanvasSize() = screen size / scale factor).
// World space: the canvas object is placed like any scene object, its rectangle's size is
// its RectTransform's size delta, and pointer events reach it through EventCamera().
//
// Root canvases are drawn in order of: world-space ones first, then overlay ones; within
// each, ascending DrawOrder(); then the order in which they were enabled. A Canvas below
// another one is part of the outer canvas's tree.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/layout_stamp.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

class Canvas final : public Component {
 public:
  enum class Mode { Overlay, World };

  Canvas() = default;
  explicit Canvas(Mode mode) : mode_(mode) {}

  Mode GetMode() const { return mode_; }
  // Switching an overlay canvas to world space gives the object back the local pose it had
  // before the canvas placed it.
  void SetMode(Mode mode);
  bool IsOverlay() const { return mode_ == Mode::Overlay; }
  int DrawOrder() const { return drawOrder_; }
  void SetDrawOrder(int order) { drawOrder_ = order; }
  // Pixels per canvas unit: the CanvasScaler's on this object when it has an enabled one,
  // else the value set here (1 by default). Overlay canvases only.
  float ScaleFactor() const;
  void SetScaleFactor(float factor);
  // Screen size in canvas units (overlay).
  glm::vec2 CanvasSize() const;
  // The camera that turns screen points into rays for a world-space canvas: the one set,
  // else the main camera.
  Camera* EventCamera() const;
  void SetEventCamera(Camera* camera);

  // No Canvas above it.
  bool IsRoot() const;
  RectTransform& Rect() const;
  // Places the canvas (overlay) and lays out every RectTransform of its tree.
  void UpdateLayout();
  // The active, enabled graphics of the tree in drawing order (the renderer draws them in
  // this order; the pointer hits them in the reverse order).
  void CollectGraphics(std::vector<Graphic*>& out) const;

  // Lays out every enabled canvas of the current world now.
  static void LayoutAll();
  // The current world's enabled root canvases in drawing order (bottom first).
  static std::vector<Canvas*> RootCanvasesInDrawOrder();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Mode mode_ = Mode::Overlay;
  int drawOrder_ = 0;
  float scaleFactor_ = 1;
  Handle<Camera> eventCamera_;
  // The object's own local pose, kept while the canvas places it as an overlay.
  bool placed_ = false;
  glm::vec3 ownPosition_{0};
  glm::quat ownRotation_{1, 0, 0, 0};
  glm::vec3 ownScale_{1};
  // The tree's layout is current while this is (see LayoutStamp).
  LayoutStamp layoutStamp_;
};

}  // namespace engine
