/*
 * Places a UI tree on the screen or in the world and keeps its layout current. UpdateLayout is the
 * centre: it positions a root overlay canvas on every call, but lays out the tree only when the
 * layout stamp is out of date. Changes that affect layout therefore have to call
 * LayoutStamp::NoteChange. Enabling registers the canvas with its world's EventSystem, which
 * orders the root canvases and runs their layout.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::SetMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  LayoutStamp::NoteChange();
  // Without an earlier placement there is no saved pose, and restoring would overwrite the
  // object's own with the defaults.
  if (mode == Mode::World && placed_) {
    Transform& t = GetTransform();
    t.SetLocalPosition(ownPosition_);
    t.SetLocalRotation(ownRotation_);
    t.SetLocalScale(ownScale_);
    placed_ = false;
  }
  if (IsActiveAndEnabled()) UpdateLayout();
}

float Canvas::ScaleFactor() const {
  if (const CanvasScaler* scaler = Owner().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
    return scaler->ComputeScaleFactor();
  return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  // Zero and negative factors are ignored and the old one stays, as CanvasSize divides by it.
  scaleFactor_ = factor > 0 ? factor : scaleFactor_;
  LayoutStamp::NoteChange();
}

glm::vec2 Canvas::CanvasSize() const {
  const float s = ScaleFactor();
  return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / s;
}

Camera* Canvas::EventCamera() const {
  if (Camera* c = eventCamera_.Get()) return c;
  return Camera::Main();
}

void Canvas::SetEventCamera(Camera* camera) { eventCamera_ = camera; }

bool Canvas::IsRoot() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->Owner().GetComponent<Canvas>()) return false;
  return true;
}

RectTransform& Canvas::Rect() const { return RectTransform::Ensure(Owner()); }

void Canvas::UpdateLayout() {
  RectTransform& rect = Rect();
  if (IsOverlay() && IsRoot()) {
    // The canvas pivot on the screen, one canvas unit = ScaleFactor() pixels.
    Transform& t = GetTransform();
    // The pose is saved once, before the first placement. Saving it on later calls would store the
    // canvas's own placement as the pose to give back.
    if (!placed_) {
      ownPosition_ = t.LocalPosition();
      ownRotation_ = t.LocalRotation();
      ownScale_ = t.LocalScale();
      placed_ = true;
    }
    const float s = ScaleFactor();
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // A pivot of (0.5, 0.5) on a 1920 x 1080 screen puts the object at (960, 540, 0).
    const glm::vec3 position(rect.Pivot() * screen, 0);
    if (t.Position() != position) t.SetPosition(position);
    if (t.Rotation() != glm::quat(1, 0, 0, 0)) t.SetRotation(glm::quat(1, 0, 0, 0));
    if (t.LocalScale() != glm::vec3(s, s, 1)) t.SetLocalScale(glm::vec3(s, s, 1));
  }
  // Moved Transforms need nothing here: AnchoredPosition() adopts them when read.
  if (layoutStamp_.Current()) return;
  rect.ApplyLayoutTree();
  layoutStamp_.Mark();
}

namespace {
void Collect(const GameObject& object, std::vector<Graphic*>& out) {
  // An inactive object cuts off its whole subtree, while a disabled graphic below is skipped alone
  // and its children are still visited.
  if (!object.ActiveInHierarchy()) return;
  for (Graphic* g : object.GetComponents<Graphic>())
    if (g->IsActiveAndEnabled()) out.push_back(g);
  for (const Transform* child : object.GetTransform().Children()) Collect(child->Owner(), out);
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { Collect(Owner(), out); }

void Canvas::LayoutAll() { EventSystem::Get().UpdateLayout(); }

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() { return EventSystem::Get().RootCanvasesInDrawOrder(); }

void Canvas::OnCreate() {
  RectTransform::Ensure(Owner());
  LayoutStamp::NoteChange();
}

void Canvas::OnEnable() {
  LayoutStamp::NoteChange();
  EventSystem::Of(GetWorld()).Register(*this);
  UpdateLayout();
}

void Canvas::OnDisable() {
  LayoutStamp::NoteChange();
  // Looks the system up without Of(), which would create one just to unregister from it.
  if (EventSystem* events = GetWorld().GetSystem<EventSystem>()) events->Unregister(*this);
}

}  // namespace engine
