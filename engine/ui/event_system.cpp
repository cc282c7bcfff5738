/*
 * Routes pointer input to the UI and keeps the list of enabled canvases that drawing order, layout
 * and hit tests share. HandlePointer takes each event and keeps one record per pressed pointer,
 * from its press to its release or cancel. Press picks the objects that will get the later calls,
 * Move updates hovering and drags, and Lift ends the press and decides on the click. Each of them
 * first raycasts at the new position, with UI hits before world objects. Handlers run user code
 * that may destroy objects, so targets are kept as handles and fetched again before use.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/begin_drag_handler.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/end_drag_handler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_click_handler.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_enter_handler.h"
#include "engine/ui/pointer_exit_handler.h"
#include "engine/ui/pointer_up_handler.h"

namespace engine {
namespace {

template <class I>
bool HasHandler(const GameObject& object) {
  // Disabled components and those about to be destroyed do not count, so FindHandler goes on to an
  // ancestor instead of stopping at an object that would ignore the call.
  for (const auto& c : object.Components())
    if (c->IsActiveAndEnabled() && !c->IsDestroyPending() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

// The object itself or its nearest ancestor with an active handler of I; null if none.
template <class I>
GameObject* FindHandler(GameObject* object) {
  for (GameObject* o = object; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr)
    if (o->ActiveInHierarchy() && HasHandler<I>(*o)) return o;
  return nullptr;
}

// Calls `call` on every active, enabled component of `object` implementing I, behind the
// barrier. Components are re-checked before each call: an earlier handler may have
// disabled or destroyed them.
template <class I, class Call>
void Execute(GameObject* object, const char* what, Call&& call) {
  if (!object || !object->ActiveInHierarchy()) return;
  std::vector<Handle<Component>> components;
  // The handles are copied first because a handler may add or remove components, which would upset
  // a loop over the object's own list.
  for (const auto& c : object->Components()) components.emplace_back(c.get());
  for (auto& h : components) {
    Component* c = h.Get();
    if (!c || !c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
    if (I* handler = dynamic_cast<I*>(c)) World::Guard(c, what, [&] { call(*handler); });
  }
}

// The object followed by all its ancestors, nearest first; empty for null.
std::vector<GameObject*> Chain(GameObject* object) {
  std::vector<GameObject*> chain;
  for (GameObject* o = object; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr)
    chain.push_back(o);
  return chain;
}

// Reverse drawing order: later children first, each before its parent's own graphics.
void HitsInTree(const GameObject& object, const glm::vec2& p, bool overlay, const Camera* camera,
                std::vector<PointerEventData::Hit>& out, bool firstOnly) {
  if (!object.ActiveInHierarchy()) return;
  const auto& children = object.GetTransform().Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    HitsInTree((*it)->Owner(), p, overlay, camera, out, firstOnly);
    // With firstOnly, any entry in the list counts as a hit found, so callers must pass an empty
    // list.
    if (firstOnly && !out.empty()) return;
  }
  const auto graphics = object.GetComponents<Graphic>();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    float distance = 0;
    if (!(*it)->IsRaycastHit(p, &distance)) continue;
    PointerEventData::Hit hit;
    hit.object = const_cast<GameObject*>(&object);
    hit.screenPosition = p;
    hit.distance = distance;
    hit.isUi = true;
    // On an overlay the world position is the screen point with z = 0. On a world-space canvas it
    // is the point on the camera's ray at the hit distance.
    hit.worldPosition = overlay || !camera ? glm::vec3(p, 0) : camera->ScreenPointToRay(p).GetPoint(distance);
    out.push_back(hit);
    if (firstOnly) return;
    break;  // one hit per object
  }
}

}  // namespace

EventSystem& EventSystem::Get() { return Of(World::Get()); }
EventSystem& EventSystem::Of(World& world) { return world.GetOrAddSystem<EventSystem>(); }

void EventSystem::Register(Canvas& canvas) {
  for (const Registered& r : canvases_)
    if (r.canvas.Get() == &canvas) return;
  // The serial records the order of enabling. Disabling a canvas unregisters it, so enabling it
  // again gives a higher serial and puts it above others of equal draw order.
  canvases_.push_back({Handle<Canvas>(canvas), nextSerial_++});
  // Pointer events arrive through PointerInput: make sure this world has one.
  PointerInput::Of(canvas.GetWorld());
}

void EventSystem::Unregister(Canvas& canvas) {
  // Entries whose canvas no longer exists are dropped in the same pass.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [&](const Registered& r) { return r.canvas.Get() == &canvas || !r.canvas; }),
                  canvases_.end());
}

void EventSystem::CollectRootCanvases(std::vector<Registered>& out) const {
  out.clear();
  for (const Registered& r : canvases_)
    if (Canvas* c = r.canvas.Get(); c && c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(r);
  // Serials are unique, so this order is total: any sort gives it (and std::sort needs no
  // buffer, as a stable sort would).
  std::sort(out.begin(), out.end(), [](const Registered& a, const Registered& b) {
    // Neither pointer is null, as the loop above let only live canvases through.
    const Canvas* x = a.canvas.Get();
    const Canvas* y = b.canvas.Get();
    if (x->IsOverlay() != y->IsOverlay()) return !x->IsOverlay();
    if (x->DrawOrder() != y->DrawOrder()) return x->DrawOrder() < y->DrawOrder();
    return a.serial < b.serial;
  });
}

std::vector<Canvas*> EventSystem::RootCanvasesInDrawOrder() const {
  std::vector<Registered> list;
  CollectRootCanvases(list);
  std::vector<Canvas*> out;
  out.reserve(list.size());
  for (const Registered& r : list) out.push_back(r.canvas.Get());
  return out;
}

void EventSystem::UpdateLayout() {
  // The member's buffer is taken out for the loop and put back afterwards, which saves an
  // allocation per layout. If a layout calls back into this method, the inner call works on its
  // own list and cannot change the one being walked here.
  std::vector<Registered> order = std::move(layoutOrder_);
  CollectRootCanvases(order);
  for (const Registered& r : order)
    if (Canvas* c = r.canvas.Get()) World::Guard(c, "layout", [&] { c->UpdateLayout(); });
  layoutOrder_ = std::move(order);
}

void EventSystem::CollectUiHits(const glm::vec2& p, std::vector<PointerEventData::Hit>& out, bool firstOnly) const {
  const std::vector<Canvas*> canvases = RootCanvasesInDrawOrder();
  // Drawing order runs from bottom to top, so the topmost canvas is tested first by going
  // backwards.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const Canvas* canvas = *it;
    const Camera* camera = canvas->IsOverlay() ? nullptr : canvas->EventCamera();
    // Without a camera there is no ray to test a world-space canvas with.
    if (!canvas->IsOverlay() && !camera) continue;
    HitsInTree(canvas->Owner(), p, canvas->IsOverlay(), camera, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

std::vector<PointerEventData::Hit> EventSystem::RaycastAllHits(const glm::vec2& screenPoint) const {
  std::vector<PointerEventData::Hit> hits;
  CollectUiHits(screenPoint, hits, false);
  // An empty mask turns world hits off and skips the physics query.
  if (worldEventMask_.bits != 0)
    if (const Camera* camera = Camera::Main()) {
      for (const RaycastHit& h :
           Physics::RaycastAllHits(camera->ScreenPointToRay(screenPoint), Physics::kInfinity, worldEventMask_)) {
        PointerEventData::Hit hit;
        hit.object = h.object;
        hit.screenPosition = screenPoint;
        hit.worldPosition = h.point;
        hit.distance = h.distance;
        hits.push_back(hit);
      }
    }
  return hits;
}

bool EventSystem::Raycast(const glm::vec2& screenPoint, PointerEventData::Hit& hit) const {
  std::vector<PointerEventData::Hit> hits;
  CollectUiHits(screenPoint, hits, true);
  // Any UI hit wins, however near a world object is.
  if (!hits.empty()) {
    hit = hits.front();
    return true;
  }
  if (worldEventMask_.bits != 0)
    if (const Camera* camera = Camera::Main()) {
      RaycastHit h;
      if (Physics::Raycast(camera->ScreenPointToRay(screenPoint), h, Physics::kInfinity, worldEventMask_)) {
        hit = PointerEventData::Hit();
        hit.object = h.object;
        hit.screenPosition = screenPoint;
        hit.worldPosition = h.point;
        hit.distance = h.distance;
        return true;
      }
    }
  // A miss still overwrites the result, so nothing stale is left in it and the screen position
  // stays usable. Press, Move and Lift rely on this and ignore the return value.
  hit = PointerEventData::Hit();
  hit.screenPosition = screenPoint;
  return false;
}

bool EventSystem::IsScreenPointOverUi(const glm::vec2& screenPoint) const {
  std::vector<PointerEventData::Hit> hits;
  CollectUiHits(screenPoint, hits, true);
  return !hits.empty();
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
  // A negative id asks about all pressed pointers. The answer comes from the hit stored at the
  // pointer's last event, with no new raycast, and an object destroyed since then does not count.
  for (const auto& [id, p] : pointers_)
    if ((pointerId < 0 || id == pointerId) && p.data.currentHit.isUi && p.data.currentHit.object)
      return true;
  return false;
}

const PointerEventData* EventSystem::FindPointer(int pointerId) const {
  // The result points into the pointer's record, which is erased once the pointer is lifted or
  // cancelled, so it must not be kept.
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::HandlePointer(const PointerInput::Event& e) {
  // A frame that presses, drags or lifts is one where a hitch would show: the warm-up waits.
  // (A hovering mouse is no such frame: only pressed pointers are recorded.)
  if (e.kind == PointerInput::Kind::Press || pointers_.count(e.fingerId))
    if (WarmUp* warmUp = World::Get().GetSystem<WarmUp>()) warmUp->Hold();
  switch (e.kind) {
    case PointerInput::Kind::Press:
      Press(e);
      break;
    case PointerInput::Kind::Move:
      if (auto it = pointers_.find(e.fingerId); it != pointers_.end()) Move(it->second, e.position);
      break;
    case PointerInput::Kind::Release:
    case PointerInput::Kind::Cancel:
      if (auto it = pointers_.find(e.fingerId); it != pointers_.end()) {
        Lift(it->second, e.position, e.kind == PointerInput::Kind::Release);
        // Erased only after Lift, which passes the record's data to the handlers.
        pointers_.erase(e.fingerId);
      }
      break;
  }
}

// Compares the old and new ancestor chains and tells only the objects that differ, exits before
// enters. When the pointer goes from one child of a panel to another, the first child gets an exit
// and the second an enter, while the panel hears nothing. During these calls hovered still holds
// the previous object.
void EventSystem::Hover(Pointer& p, GameObject* over) {
  const std::vector<GameObject*> now = Chain(over);
  auto contains = [](const auto& list, const GameObject* o) {
    for (const auto& x : list)
      if (&*x == o) return true;
    return false;
  };
  std::vector<Handle<GameObject>> before;
  before.swap(p.entered);
  for (const Handle<GameObject>& h : before) {
    GameObject* o = h.Get();
    if (o && !contains(now, o))
      Execute<PointerExitHandler>(o, "OnPointerExit", [&](PointerExitHandler& x) { x.OnPointerExit(p.data); });
  }
  // Built after the exit calls, since those may have destroyed some of the objects.
  std::vector<GameObject*> previous;
  for (const Handle<GameObject>& h : before)
    if (GameObject* o = h.Get()) previous.push_back(o);
  for (GameObject* o : now) {
    p.entered.emplace_back(o);
    if (!contains(previous, o))
      Execute<PointerEnterHandler>(o, "OnPointerEnter", [&](PointerEnterHandler& x) { x.OnPointerEnter(p.data); });
  }
  p.data.hovered = over;
}

void EventSystem::Press(const PointerInput::Event& e) {
  Pointer& p = pointers_[e.fingerId];
  // A reused finger id starts from a blank record, so no target or drag of an earlier press
  // carries over.
  p = Pointer();
  PointerEventData& d = p.data;
  d.pointerId = e.fingerId;
  d.position = d.pressPosition = e.position;
  d.pressTime = Time::UnscaledElapsed();
  d.clickPending = true;
  PointerEventData::Hit hit;
  Raycast(e.position, hit);
  d.currentHit = d.pressHit = hit;
  GameObject* over = hit.object.Get();
  Hover(p, over);
  // Each role looks for its own handler, so one press may involve several objects: a label without
  // handlers can pass the click to its button and the drag to a list further up. The targets are
  // fixed before OnPointerDown runs, so what that handler changes does not alter the choice.
  GameObject* down = FindHandler<PointerDownHandler>(over);
  p.clickTarget = FindHandler<PointerClickHandler>(over);
  p.upTarget = FindHandler<PointerUpHandler>(over);
  // With no down handler, the object that would be clicked counts as the pressed one.
  d.pressTarget = down ? down : p.clickTarget.Get();
  d.dragTarget = FindHandler<DragHandler>(over);
  if (down) Execute<PointerDownHandler>(down, "OnPointerDown", [&](PointerDownHandler& x) { x.OnPointerDown(d); });
}

void EventSystem::Move(Pointer& p, const glm::vec2& position) {
  PointerEventData& d = p.data;
  // Measured from the last event's position, so it must come before that position is overwritten.
  d.delta = position - d.position;
  d.position = position;
  PointerEventData::Hit hit;
  Raycast(position, hit);
  d.currentHit = hit;
  Hover(p, hit.object.Get());
  GameObject* drag = d.dragTarget.Get();
  if (!drag || !d.IsMoving()) return;
  if (!d.dragging) {
    // Measured from the press point and not from the last move, so small steps add up. With a
    // threshold of 10, moves of 4 units in one direction reach 4, 8 and 12, and the third begins
    // the drag. The test for zero matters when the threshold is 0: a drag still needs real
    // movement.
    const float moved = glm::length(position - d.pressPosition);
    if (moved <= 0 || moved < dragThreshold_) return;
    d.dragging = true;
    Execute<BeginDragHandler>(drag, "OnBeginDrag", [&](BeginDragHandler& x) { x.OnBeginDrag(d); });
    // If the pressed object is also the drag target, its press goes on during the drag, and a
    // release over it can still click.
    if (d.pressTarget.Get() != drag) {
      // Another object takes the pointer over: the press ends here, without a click.
      if (GameObject* up = p.upTarget.Get())
        Execute<PointerUpHandler>(up, "OnPointerUp", [&](PointerUpHandler& x) { x.OnPointerUp(d); });
      p.upTarget.Reset();
      p.clickTarget.Reset();
      d.pressTarget.Reset();
      d.clickPending = false;
    }
  }
  // The move that begins a drag also sends the first OnDrag, right after OnBeginDrag.
  Execute<DragHandler>(drag, "OnDrag", [&](DragHandler& x) { x.OnDrag(d); });
}

void EventSystem::Lift(Pointer& p, const glm::vec2& position, bool released) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  PointerEventData::Hit hit;
  Raycast(position, hit);
  d.currentHit = hit;
  // The up call also goes out on a cancel, and before the click, so a Button is no longer pressed
  // when its onClick runs.
  if (GameObject* up = p.upTarget.Get())
    Execute<PointerUpHandler>(up, "OnPointerUp", [&](PointerUpHandler& x) { x.OnPointerUp(d); });
  if (released && d.clickPending) {
    GameObject* click = p.clickTarget.Get();
    // The handler is looked up again from the object under the release and must be the one found
    // at the press. Pressing a button's icon and releasing on its label still clicks, as both lead
    // to the button; releasing elsewhere does not.
    if (click && FindHandler<PointerClickHandler>(hit.object.Get()) == click)
      Execute<PointerClickHandler>(click, "OnPointerClick", [&](PointerClickHandler& x) { x.OnPointerClick(d); });
  }
  if (d.dragging) {
    if (GameObject* drag = d.dragTarget.Get())
      Execute<EndDragHandler>(drag, "OnEndDrag", [&](EndDragHandler& x) { x.OnEndDrag(d); });
    // Cleared after the calls above, so the up, click and end-drag handlers can still see that the
    // press was a drag.
    d.dragging = false;
  }
  d.clickPending = false;
  Hover(p, nullptr);  // a lifted finger leaves everything it was over
}

}  // namespace engine
