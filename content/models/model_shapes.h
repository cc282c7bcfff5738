// Shapes the engine's primitives do not have, for the game's models: extruded outlines
// (stars, lightning bolts, warning signs), tapered cylinders (cans, pots, bins), striped
// bands around a cylinder (hazard stripes), arcs of a torus (handles, side swooshes), and the
// fit that brings a finished model to its unit size. Same conventions as engine::Primitives:
// Y up, outward normals, triangles wound along their normals, white vertex colours unless a
// shape takes its own colours.
#pragma once

#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace content {

class ModelShapes {
 public:
  // `outline` in the XY plane, counter-clockwise as seen from -Z (the viewer's side), convex
  // or star-shaped about the average of its points; extruded `depth` along Z, centred on
  // z = 0. Flat sides. Throws engine::EngineError for fewer than 3 points or depth <= 0.
  static engine::Mesh Prism(std::span<const glm::vec2> outline, float depth);
  // A star of `points` tips in XY, facing -Z, extruded `depth`.
  static engine::Mesh Star(float outerRadius, float innerRadius, int points, float depth);
  // A lightning bolt `height` tall in XY (about 0.55 * height wide), facing -Z.
  static engine::Mesh Bolt(float height, float depth);
  // An upward triangle (warning sign) with side `side` in XY, facing -Z.
  static engine::Mesh Triangle(float side, float depth);
  // Along Y, centred: a cylinder whose radius runs from `bottomRadius` to `topRadius`, caps included.
  static engine::Mesh Frustum(float bottomRadius, float topRadius, float height, int segments = 20);
  // The side of a cylinder along Y, centred, in `stripes` alternating bands of colours a and
  // b that lean by `slantDegrees` around the axis from bottom to top (hazard stripes).
  static engine::Mesh StripedBand(float radius, float height, int stripes, float slantDegrees, const glm::vec4& a,
                                  const glm::vec4& b);
  // Part of a torus around Y in the XZ plane, from `startDegrees` to `endDegrees` measured
  // from +X towards +Z; open ends.
  static engine::Mesh TorusArc(float majorRadius, float minorRadius, float startDegrees, float endDegrees,
                               int majorSegments = 12, int minorSegments = 8);

  // A capsule of `radius` whose axis runs from `a` to `b` (rails, posts, struts), in place.
  static engine::Mesh Rod(const glm::vec3& a, const glm::vec3& b, float radius, int segments = 12);

  // Moves and uniformly scales `mesh` so that it stands on y = 0, is centred on the origin in
  // X and Z, and its largest side (X, Y or Z) is `size`.
  static void FitToSize(engine::Mesh& mesh, float size);
};

}  // namespace content
