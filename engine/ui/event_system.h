// The UI event system of one World: lays out the canvases and delivers the pointer stream
// (PointerInput) to the objects under the pointer. It is a WorldSystem (Order -1100): at the
// start of each frame's input step and before drawing (renderers use Order >= 0) it lays out
// every canvas; PointerInput then hands it each pointer event of the frame in order.
//
// Hit test: the topmost raycast-target graphic under the point (see Graphic), canvases
// taken in reverse drawing order and each tree in reverse hierarchy order (later siblings
// and children are on top). When no graphic is hit and WorldEventMask() is not empty, the
// main camera's ray picks colliders on those layers (triggers included) instead: UI comes
// before the world. Handlers are found on the hit object or its nearest ancestor that has
// an active, enabled component implementing the interface; every such component of that
// object is called, in component order, behind the error barrier.
//
// Per pointer (finger), the way a phone's UI behaves:
// - press: the pointer enters the hit object and its ancestors (OnPointerEnter, deepest
//   first), then OnPointerDown on the press target. The press, release, click and drag
//   targets are fixed at the press.
// - move: entering and leaving follow the hit object (OnPointerExit for objects left,
//   deepest first, then OnPointerEnter for new ones); while pressed, the first movement of
//   at least DragThreshold() pixels from the press position (any movement with the default
//   0) makes it a drag (OnBeginDrag), and every movement of a drag calls OnDrag on the drag
//   target. If the drag target is not the object that took the press, that object gets
//   OnPointerUp at once and no click follows.
// - release: OnPointerUp on the press's release target wherever the pointer is, then
//   OnPointerClick if the pointer is over the object whose click handler took the press, then
//   OnEndDrag if dragging, then OnPointerExit for everything it was over (a lifted finger
//   leaves). Cancel: the same without the click.
#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"
#include "engine/physics/layer_mask.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/pointer_input.h"

namespace engine {

class Canvas;
class World;

class EventSystem : public WorldSystem {
 public:
  // The current world's event system (added on first use).
  static EventSystem& Get();
  static EventSystem& Of(World& world);

  int Order() const override { return -1100; }
  void OnInput() override { UpdateLayout(); }
  void OnRender() override { UpdateLayout(); }
  void OnSceneUnload() override { pointers_.clear(); }

  // --- canvases (called by Canvas) ---
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // Enabled root canvases, bottom first (see Canvas).
  std::vector<Canvas*> RootCanvasesInDrawOrder() const;
  void UpdateLayout();

  // --- hit tests ---
  // Everything under the screen point, topmost first (UI graphics, then world colliders
  // when WorldEventMask() allows).
  std::vector<PointerEventData::Hit> RaycastAllHits(const glm::vec2& screenPoint) const;
  bool Raycast(const glm::vec2& screenPoint, PointerEventData::Hit& hit) const;
  // Whether a UI graphic is under the screen point.
  bool IsScreenPointOverUi(const glm::vec2& screenPoint) const;
  // Whether the pointer (any pointer for -1) is over a UI graphic, as of its last report.
  bool IsPointerOverUi(int pointerId = -1) const;

  LayerMask WorldEventMask() const { return worldEventMask_; }
  void SetWorldEventMask(LayerMask mask) { worldEventMask_ = mask; }
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  // A pressed pointer's record, or null.
  const PointerEventData* FindPointer(int pointerId) const;
  // Called by PointerInput for each applied event.
  void HandlePointer(const PointerInput::Event& event);

 private:
  struct Pointer {
    PointerEventData data;
    std::vector<Handle<GameObject>> entered;  // deepest first
    Handle<GameObject> upTarget;
    Handle<GameObject> clickTarget;
  };
  struct Registered {
    Handle<Canvas> canvas;
    uint64_t serial;
  };

  void Press(const PointerInput::Event& e);
  void Move(Pointer& p, const glm::vec2& position);
  void Lift(Pointer& p, const glm::vec2& position, bool released);
  void Hover(Pointer& p, GameObject* over);
  void CollectUiHits(const glm::vec2& screenPoint, std::vector<PointerEventData::Hit>& out, bool firstOnly) const;
  // The active root canvases in draw order (see RootCanvasesInDrawOrder) into `out`,
  // allocating only when `out` must grow.
  void CollectRootCanvases(std::vector<Registered>& out) const;

  std::vector<Registered> canvases_;
  // Reused by UpdateLayout, which runs twice a frame (taken out while in use, so a layout
  // that lays out again gets a buffer of its own).
  std::vector<Registered> layoutOrder_;
  uint64_t nextSerial_ = 1;
  std::map<int, Pointer> pointers_;
  LayerMask worldEventMask_ = LayerMask::Nothing();
  float dragThreshold_ = 0;
};

}  // namespace engine
