/*
 * Turns a rectangle's anchors, pivot, size delta and anchored position into the local x and y of
 * its Transform, and maps screen points back onto the rectangle. Sizes are pulled from the parents
 * through LocalRect(), which caches them behind a layout stamp, while positions are pushed down to
 * the children by ApplyLayoutTree(). A setter therefore calls LayoutStamp::NoteChange() before
 * layout reads a size. Hit tests run the other way: a ray is brought into local space, cut with
 * the plane z = 0 and compared with LocalRect().
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/camera.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// Where the ray (in world space) crosses the rectangle's plane (local z = 0), as a local
// point; `t` is the distance along the ray. A line (both directions) when `line`.
bool RayToLocal(const RectTransform& rect, const glm::vec3& origin, const glm::vec3& dir, glm::vec2& local, float& t,
                bool line = false) {
  const glm::mat4 toLocal = rect.GetTransform().WorldToLocal();
  const glm::vec3 o(toLocal * glm::vec4(origin, 1));
  const glm::vec3 d(toLocal * glm::vec4(dir, 0));
  // Parallel to the plane: there is no single crossing, and the division below would blow up.
  if (std::abs(d.z) < 1e-12f) return false;
  // Solves o.z + t * d.z = 0: o.z = 10 and d.z = -2 give t = 5. The same t holds along the world
  // ray, in multiples of the length of `dir`.
  t = -o.z / d.z;
  if (t < 0 && !line) return false;
  local = glm::vec2(o + d * t);
  return true;
}

// Overlay canvases live in screen pixels: a screen point is the line along Z through it.
bool OverlayToLocal(const RectTransform& rect, const glm::vec2& screenPoint, glm::vec2& local) {
  float t;
  // Both directions count because the rectangle's world z may be negative: at z = -5 the crossing
  // is at t = -5.
  return RayToLocal(rect, glm::vec3(screenPoint, 0), glm::vec3(0, 0, 1), local, t, true);
}
}  // namespace

RectTransform& RectTransform::Ensure(GameObject& object) {
  if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

// Looks at the immediate parent only, so a rectangle below a plain object counts as a root.
RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  return parent ? parent->Owner().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

RectTransform::Rect RectTransform::LocalRect() const {
  if (!sizeStamp_.Current()) {
    if (const RectTransform* parent = ParentRect()) {
      // A parent 800 wide with anchors 0.25 and 0.75 and a size delta of 20 gives 400 + 20 = 420.
      size_ = parent->LocalRect().size * (anchorMax_ - anchorMin_) + sizeDelta_;
    } else if (const Canvas* canvas = Owner().GetComponent<Canvas>(); canvas && canvas->IsOverlay()) {
      size_ = canvas->CanvasSize();
    } else {
      size_ = sizeDelta_;
    }
    sizeStamp_.Mark();
  }
  return {-pivot_ * size_, size_};
}

// With a parent spanning -100..100, anchors 0.25 and 0.75 give lo = -50 and hi = 50; pivot 0 then
// picks -50, pivot 1 picks 50. When the anchors coincide the pivot makes no difference here.
glm::vec2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (!parent) return glm::vec2(0);
  const Rect pr = parent->LocalRect();
  const glm::vec2 lo = pr.min + anchorMin_ * pr.size;
  const glm::vec2 hi = pr.min + anchorMax_ * pr.size;
  return lo + (hi - lo) * pivot_;
}

// Adds whatever the Transform moved since the last Write(): stored 3, written 10, now at 15 gives
// 8.
glm::vec2 RectTransform::AnchoredPosition() const {
  if (hasWritten_ && ParentRect()) {
    const glm::vec3 local = GetTransform().LocalPosition();
    return anchoredPosition_ + (glm::vec2(local) - written_);
  }
  return anchoredPosition_;
}

void RectTransform::Write() {
  if (!ParentRect()) return;  // a root: its Transform is its own (or its canvas's)
  Transform& t = GetTransform();
  const glm::vec2 target = AnchorReference() + anchoredPosition_;
  const glm::vec3 local = t.LocalPosition();
  if (local.x != target.x || local.y != target.y) t.SetLocalPosition(glm::vec3(target, local.z));
  // Recorded even when the Transform already matched, since AnchoredPosition() measures later
  // moves from here.
  written_ = target;
  hasWritten_ = true;
}

void RectTransform::ApplyLayout() {
  anchoredPosition_ = AnchoredPosition();  // adopt a moved Transform
  Write();
}

void RectTransform::ApplyLayoutTree() {
  ApplyLayout();
  // A child without a RectTransform ends the walk on its branch; rectangles below it are roots and
  // do not depend on this one.
  for (Transform* child : GetTransform().Children())
    if (RectTransform* r = child->Owner().GetComponent<RectTransform>()) r->ApplyLayoutTree();
}

// Children are placed relative to this pivot, so they follow through the Transform and need no
// layout of their own.
void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
  LayoutStamp::NoteChange();
  anchoredPosition_ = v;
  Write();
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
  LayoutStamp::NoteChange();
  anchoredPosition_ = AnchoredPosition();
  anchorMin_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetAnchorMax(const glm::vec2& v) {
  LayoutStamp::NoteChange();
  anchoredPosition_ = AnchoredPosition();
  anchorMax_ = v;
  ApplyLayoutTree();
}

// Sets both anchors before the one layout pass, so the subtree is not laid out for a half-changed
// span.
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  LayoutStamp::NoteChange();
  anchoredPosition_ = AnchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayoutTree();
}

void RectTransform::SetPivot(const glm::vec2& v) {
  LayoutStamp::NoteChange();
  anchoredPosition_ = AnchoredPosition();
  pivot_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetSizeDelta(const glm::vec2& v) {
  LayoutStamp::NoteChange();
  anchoredPosition_ = AnchoredPosition();
  sizeDelta_ = v;
  ApplyLayoutTree();
}

void RectTransform::SetSize(const glm::vec2& size) {
  const RectTransform* parent = ParentRect();
  // Without a parent rectangle the span is zero and the delta is the whole size. Under a parent
  // 800 wide with anchors 0 and 1, asking for 300 stores -500.
  const glm::vec2 span = parent ? parent->LocalRect().size * (anchorMax_ - anchorMin_) : glm::vec2(0);
  SetSizeDelta(size - span);
}

void RectTransform::Stretch() {
  LayoutStamp::NoteChange();
  anchorMin_ = glm::vec2(0);
  anchorMax_ = glm::vec2(1);
  sizeDelta_ = glm::vec2(0);
  anchoredPosition_ = glm::vec2(0);
  // Makes AnchoredPosition() return the zero just stored, so the layout below does not adopt an
  // earlier move of the Transform.
  hasWritten_ = false;
  ApplyLayoutTree();
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
  const Rect r = LocalRect();
  const Transform& t = GetTransform();
  corners[0] = t.TransformPoint(glm::vec3(r.min.x, r.min.y, 0));
  corners[1] = t.TransformPoint(glm::vec3(r.min.x, r.min.y + r.size.y, 0));
  corners[2] = t.TransformPoint(glm::vec3(r.min.x + r.size.x, r.min.y + r.size.y, 0));
  corners[3] = t.TransformPoint(glm::vec3(r.min.x + r.size.x, r.min.y, 0));
}

RectTransform::Rect RectTransform::ScreenRect(const Camera* camera) const {
  glm::vec3 corners[4];
  GetWorldCorners(corners);
  const Canvas* canvas = GetCanvas();
  const bool overlay = !canvas || canvas->IsOverlay();
  if (!overlay && !camera) camera = canvas->EventCamera();
  // Starts inverted, so the first corner sets both bounds.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& c : corners) {
    const glm::vec2 p = overlay || !camera ? glm::vec2(c) : glm::vec2(camera->WorldToScreenPoint(c));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi - lo};
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screenPoint, const Camera* camera, float* distance) const {
  const Canvas* canvas = GetCanvas();
  const bool overlay = !canvas || canvas->IsOverlay();
  if (!overlay && !camera) camera = canvas->EventCamera();
  // With no camera there is no ray to cast, so the point counts as a miss.
  if (!overlay && !camera) return false;
  glm::vec2 local;
  float t = 0;
  if (overlay) {
    if (!OverlayToLocal(*this, screenPoint, local)) return false;
  } else {
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    if (!RayToLocal(*this, ray.origin, ray.direction, local, t)) return false;
  }
  // Testing in local space keeps the hit exact for a turned or scaled rectangle. `distance` is
  // left untouched on a miss.
  if (!LocalRect().Contains(local)) return false;
  if (distance) *distance = t;
  return true;
}

bool RectTransform::ScreenPointToLocalPoint(const RectTransform& rect, const glm::vec2& screenPoint,
                                            const Camera* camera, glm::vec2& localPoint) {
  float t;
  // A null camera is not replaced by the canvas's event camera here; the caller has to choose. The
  // resulting point may lie outside the rectangle.
  if (!camera) return OverlayToLocal(rect, screenPoint, localPoint);
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  return RayToLocal(rect, ray.origin, ray.direction, localPoint, t);
}

}  // namespace engine
