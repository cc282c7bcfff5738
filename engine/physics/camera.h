// A camera on a scene object: its pose is the object's world position and rotation (scale is
// ignored), its picture covers Viewport() of the screen. The renderer draws with exactly
// these matrices, and the input side turns screen points into picking rays with them.
//
// Conventions:
// - View space is left-handed like the world: +X right, +Y up, +Z forward; the camera looks
//   along +Z. ViewMatrix() is the inverse of the camera's world pose.
// - ProjectionMatrix() maps view space to OpenGL clip space: across the viewport x and y run
//   -1..1 (y up), and depth z/w runs from -1 at the near plane to +1 at the far plane.
//   Perspective: w = view-space z (glm::perspectiveLH_NO); orthographic: glm::orthoLH_NO.
// - Screen points are in pixels with the origin at the bottom-left of the screen and y up
//   (see Screen). A screen point's z is the view-space depth: the distance in front of the
//   camera along its forward axis, in world units.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/ray.h"

namespace engine {

class Camera : public Component {
 public:
  enum class Projection { Perspective, Orthographic };

  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  // The first enabled camera (in creation order) of the current world whose object is
  // tagged "MainCamera", else the first enabled camera, else null.
  static Camera* Main();

  Projection GetProjection() const { return projection_; }
  void SetProjection(Projection p) { projection_ = p; }
  bool IsOrthographic() const { return projection_ == Projection::Orthographic; }
  // Vertical field of view in degrees (perspective), clamped to 0.01..179.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Half the viewport's height in world units (orthographic).
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float NearClip() const { return nearClip_; }
  void SetNearClip(float distance) { nearClip_ = distance; }
  float FarClip() const { return farClip_; }
  void SetFarClip(float distance) { farClip_ = distance; }
  // Normalised viewport rectangle (x, y, width, height) of the screen, origin bottom-left.
  const glm::vec4& Viewport() const { return viewport_; }
  void SetViewport(const glm::vec4& rect) { viewport_ = rect; }
  // Cameras draw in ascending depth; a later one draws over an earlier one.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  const glm::vec4& BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const glm::vec4& rgba) { backgroundColor_ = rgba; }
  // Layers the camera draws.
  LayerMask CullingMask() const { return cullingMask_; }
  void SetCullingMask(LayerMask mask) { cullingMask_ = mask; }

  // Viewport in pixels (x, y, width, height) for the current Screen size.
  glm::vec4 PixelRect() const;
  float Aspect() const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // Ray from the near plane through the screen point (pixels), unit direction.
  Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
  // Screen point of a world point; z is its view-space depth (negative behind the camera).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // World point at view-space depth `screenPoint.z` under the screen point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
  // As WorldToScreenPoint with x, y normalised to the viewport (0..1).
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // View-space point at depth z under normalised device coordinates (ndc.x, ndc.y).
  glm::vec3 ViewPointAt(const glm::vec2& ndc, float z) const;
  glm::vec2 ScreenToNdc(const glm::vec2& screenPoint) const;

  Projection projection_ = Projection::Perspective;
  float fieldOfView_ = 60;
  float orthographicSize_ = 5;
  float nearClip_ = 0.3f;
  float farClip_ = 1000;
  glm::vec4 viewport_{0, 0, 1, 1};
  float depth_ = 0;
  glm::vec4 backgroundColor_{0.19f, 0.30f, 0.47f, 1};
  LayerMask cullingMask_ = LayerMask::Everything();
  uint64_t serial_;
};

}  // namespace engine
