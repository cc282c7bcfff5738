/*
 * Keeps the list of enabled cameras and converts points between world, view and screen space. The
 * list holds plain pointers to cameras of all worlds: enabling adds one, disabling or destroying
 * removes it, and Main() searches it. Screen points become normalised coordinates in
 * ScreenToNdc(), view-space points in ViewPointAt() and world points through the object's pose.
 * The way back uses the two matrices, so ViewPointAt() and ProjectionMatrix() must describe the
 * same projection.
 */
#include "engine/physics/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"

namespace engine {
namespace {
uint64_t nextSerial = 1;
// Enabled cameras of every world, kept in creation order.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera() : serial_(nextSerial++) {}

// A copy takes its own serial, so it sorts as a newer camera, and it joins the enabled list only
// through its own OnEnable().
Camera::Camera(const Camera& other)
    : Component(other),
      projection_(other.projection_),
      fieldOfView_(other.fieldOfView_),
      orthographicSize_(other.orthographicSize_),
      nearClip_(other.nearClip_),
      farClip_(other.farClip_),
      viewport_(other.viewport_),
      depth_(other.depth_),
      backgroundColor_(other.backgroundColor_),
      cullingMask_(other.cullingMask_),
      serial_(nextSerial++) {}

Camera::~Camera() {
  // The list must not keep a pointer to a destroyed camera; when it is already gone, this does
  // nothing.
  auto& list = EnabledCameras();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::OnEnable() {
  auto& list = EnabledCameras();
  if (std::find(list.begin(), list.end(), this) != list.end()) return;
  // Inserting before the first higher serial keeps creation order whatever the order of enabling:
  // with 1 and 3 listed, 2 goes between them.
  auto at = std::find_if(list.begin(), list.end(), [&](const Camera* c) { return c->serial_ > serial_; });
  list.insert(at, this);
}

void Camera::OnDisable() {
  auto& list = EnabledCameras();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main() {
  World* world = World::Current();
  if (!world) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : EnabledCameras()) {
    if (&c->GetWorld() != world) continue;
    if (c->Owner().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

glm::vec4 Camera::PixelRect() const {
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  return {viewport_.x * w, viewport_.y * h, viewport_.z * w, viewport_.w * h};
}

float Camera::Aspect() const {
  const glm::vec4 r = PixelRect();
  return r.w > 0 ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
  // The translation applies first: the point is moved relative to the camera, then the camera's
  // rotation is undone. For a unit quaternion the conjugate is the inverse.
  return glm::translate(inverseRotation, -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float aspect = Aspect();
  if (projection_ == Projection::Orthographic) {
    const float h = orthographicSize_, w = orthographicSize_ * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip_, farClip_);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, nearClip_, farClip_);
}

glm::vec2 Camera::ScreenToNdc(const glm::vec2& p) const {
  const glm::vec4 r = PixelRect();
  // On a full viewport 800 pixels wide, x = 600 gives 600 / 800 * 2 - 1 = 0.5.
  return {(p.x - r.x) / r.z * 2 - 1, (p.y - r.y) / r.w * 2 - 1};
}

glm::vec3 Camera::ViewPointAt(const glm::vec2& ndc, float z) const {
  const float aspect = Aspect();
  if (projection_ == Projection::Orthographic)
    return {ndc.x * orthographicSize_ * aspect, ndc.y * orthographicSize_, z};
  // Half the visible height at depth z is tanHalf * z: with 60 degrees and z = 10, about 5.77.
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  return {ndc.x * tanHalf * aspect * z, ndc.y * tanHalf * z, z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPoint) const {
  const Transform& t = GetTransform();
  const glm::quat rotation = t.Rotation();
  const glm::vec2 ndc = ScreenToNdc(screenPoint);
  const glm::vec3 nearPoint = ViewPointAt(ndc, nearClip_);
  glm::vec3 direction(0, 0, 1);
  // Perspective rays fan out from the camera position, so each pixel has its own direction;
  // orthographic rays all run along the forward axis.
  if (projection_ == Projection::Perspective) direction = glm::normalize(ViewPointAt(ndc, 1));
  return Ray{t.Position() + rotation * nearPoint, glm::normalize(rotation * direction)};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // Orthographic clip w is 1; perspective w is the view depth (a point at the camera's
  // own depth has no projection: it maps to the viewport centre).
  const float w = std::abs(clip.w) > 1e-20f ? clip.w : 1e-20f;
  // Maps -1..1 to 0..1, but z is the view-space depth in world units, not the clip depth.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::vec4 r = PixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

// Reverses WorldToScreenPoint(), so z must be a view-space depth; in perspective, z = 0 gives the
// camera's own position for every pixel.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
  const Transform& t = GetTransform();
  const glm::vec3 view = ViewPointAt(ScreenToNdc(glm::vec2(screenPoint)), screenPoint.z);
  return t.Position() + t.Rotation() * view;
}

}  // namespace engine
