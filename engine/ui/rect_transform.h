// The rectangle of a UI object inside its parent's rectangle, in canvas units (on an overlay
// canvas, screen pixels divided by the canvas scale factor; on a world-space canvas, the
// canvas object's local units).
//
// Layout: the anchors are fractions of the parent's rectangle (AnchorMin() its lower-left,
// AnchorMax() its upper-right corner). The object's size is the anchors' span of the parent
// plus SizeDelta(); its pivot (a fraction of its own size) sits at the point of the anchor
// span given by the pivot, plus AnchoredPosition(). Defaults: centred anchors and pivot,
// 100 x 100.
//
// The object's Transform carries the result: its local x and y are the pivot's place
// relative to the parent's pivot (z is left alone), so on an overlay canvas the Transform's
// world position is the pivot in screen pixels. Local rotation and scale of the Transform
// turn and scale the rectangle about the pivot. Setting the Transform's local position
// moves the anchored position by the same amount (the next layout adopts the change).
// Layout runs when a field here changes (for the object and its descendants), and a canvas
// lays its tree out again (EventSystem, at the start of each frame and before drawing) only
// when some layout input changed since its last layout (see LayoutStamp). The size is
// cached the same way, so asking for it does not walk to the root each time.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/ui/layout_stamp.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;

class RectTransform final : public Component {
 public:
  struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};
    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    // Edges included.
    bool Contains(const glm::vec2& p) const {
      return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
  };

  // The object's RectTransform, added when it has none. Canvases and graphics add one at
  // their creation, so scene code uses this rather than AddComponent (a second
  // RectTransform on an object would be ignored).
  static RectTransform& Ensure(GameObject& object);

  const glm::vec2& AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const glm::vec2& v);
  const glm::vec2& AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const glm::vec2& v);
  void SetAnchors(const glm::vec2& min, const glm::vec2& max);
  const glm::vec2& Pivot() const { return pivot_; }
  void SetPivot(const glm::vec2& v);
  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(const glm::vec2& v);
  const glm::vec2& SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const glm::vec2& v);
  // Sets SizeDelta() so that the rectangle has `size` under the current anchors.
  void SetSize(const glm::vec2& size);
  // Anchors (0, 0)-(1, 1), no size delta, anchored at the centre: fills the parent.
  void Stretch();

  // Size in canvas units.
  glm::vec2 Size() const { return LocalRect().size; }
  // The rectangle in its own local space, relative to the pivot (min = -pivot * size).
  Rect LocalRect() const;
  // The parent object's RectTransform, or null.
  RectTransform* ParentRect() const;
  // The nearest Canvas on this object or an ancestor, or null.
  Canvas* GetCanvas() const;

  // Corners in world space, in the order bottom-left, top-left, top-right, bottom-right. On an
  // overlay canvas these are screen pixels (z 0).
  void GetWorldCorners(glm::vec3 corners[4]) const;
  // Axis-aligned bounds of the rectangle on the screen, in pixels (camera used for
  // world-space canvases; null: the main camera).
  Rect ScreenRect(const Camera* camera = nullptr) const;
  // Whether the screen point lies on the rectangle; `distance` (optional) gets the distance
  // from the camera for world-space canvases (0 on overlay canvases).
  bool ContainsScreenPoint(const glm::vec2& screenPoint, const Camera* camera = nullptr,
                           float* distance = nullptr) const;
  // The screen point as a point of `rect`'s local space (relative to its pivot). With a
  // null camera the screen is taken as the rectangle's world space, as on an overlay
  // canvas; with a camera, the point under the screen point on the rectangle's plane. False
  // when the ray misses that plane.
  static bool ScreenPointToLocalPoint(const RectTransform& rect, const glm::vec2& screenPoint, const Camera* camera,
                                      glm::vec2& localPoint);

  // Writes the layout into the Transform (adopting a moved Transform first).
  void ApplyLayout();
  // ApplyLayout for this object and every descendant.
  void ApplyLayoutTree();

  void OnCreate() override { LayoutStamp::NoteChange(); }
  void OnDestroy() override { LayoutStamp::NoteChange(); }

 private:
  // The pivot's place relative to the parent's pivot, without the anchored position.
  glm::vec2 AnchorReference() const;
  void Write();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0};
  glm::vec2 sizeDelta_{100, 100};
  // The Transform's local x, y as last written (a difference means someone moved it).
  glm::vec2 written_{0};
  bool hasWritten_ = false;
  mutable LayoutStamp sizeStamp_;
  mutable glm::vec2 size_{0};
};

}  // namespace engine
