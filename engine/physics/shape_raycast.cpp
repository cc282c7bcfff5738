#include "engine/physics/shape_raycast.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/physics/contact_query.h"

namespace engine {
namespace {

// First entry t >= 0 of the ray into the sphere, or -1; -2 when the origin is inside.
float SphereEntry(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r) {
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return -2;
  if (b > 0) return -1;
  const float disc = b * b - cc;
  if (disc < 0) return -1;
  const float t = -b - std::sqrt(disc);
  return t < 0 ? 0 : t;
}

}  // namespace

bool ShapeRaycast::Sphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center,
                          float radius, Hit& hit) {
  const float t = SphereEntry(origin, dir, center, radius);
  if (t < 0 || t > maxDistance) return false;
  hit.distance = t;
  const glm::vec3 n = origin + dir * t - center;
  const float len = glm::length(n);
  hit.normal = len > 0 ? n / len : -dir;
  return true;
}

bool ShapeRaycast::Capsule(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& a,
                           const glm::vec3& b, float radius, Hit& hit) {
  {
    const glm::vec3 q = ContactQuery::ClosestOnSegment(origin, a, b);
    if (glm::dot(origin - q, origin - q) <= radius * radius) return false;  // starts inside
  }
  // The capsule is the union of a finite cylinder and two end spheres; the first entry into
  // the union is the earliest entry into any of them (the cylinder's end disks lie inside
  // the spheres, so only its side matters).
  float best = std::numeric_limits<float>::max();
  const glm::vec3 ba = b - a, oa = origin - a;
  const float baba = glm::dot(ba, ba), bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa);
  const float rdoa = glm::dot(dir, oa), oaoa = glm::dot(oa, oa);
  const float qa = baba - bard * bard;
  if (qa > 1e-12f * (baba > 0 ? baba : 1)) {
    const float qb = baba * rdoa - baoa * bard;
    const float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
    const float h = qb * qb - qa * qc;
    if (h >= 0) {
      const float t = (-qb - std::sqrt(h)) / qa;
      const float y = baoa + t * bard;
      if (t >= 0 && y > 0 && y < baba) best = t;
    }
  }
  const float ta = SphereEntry(origin, dir, a, radius);
  if (ta >= 0 && ta < best) best = ta;
  const float tb = SphereEntry(origin, dir, b, radius);
  if (tb >= 0 && tb < best) best = tb;
  if (best > maxDistance) return false;
  hit.distance = best;
  const glm::vec3 p = origin + dir * best;
  const glm::vec3 n = p - ContactQuery::ClosestOnSegment(p, a, b);
  const float len = glm::length(n);
  hit.normal = len > 0 ? n / len : -dir;
  return true;
}

bool ShapeRaycast::Box(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const ConvexShape& box,
                       Hit& hit) {
  const glm::vec3 rel = origin - box.p[0];
  float t0 = -std::numeric_limits<float>::max(), t1 = std::numeric_limits<float>::max();
  int axis0 = 0;
  float sign0 = 1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(rel, box.axis[i]);
    const float d = glm::dot(dir, box.axis[i]);
    const float h = box.half[i];
    if (o < -h || o > h) inside = false;
    if (std::abs(d) < 1e-12f) {
      if (o < -h || o > h) return false;
      continue;
    }
    float ta = (-h - o) / d, tb = (h - o) / d;
    float s = -1;  // entering through the -h face when moving in +d
    if (ta > tb) std::swap(ta, tb), s = 1;
    if (ta > t0) t0 = ta, axis0 = i, sign0 = s;
    if (tb < t1) t1 = tb;
    if (t0 > t1) return false;
  }
  if (inside || t0 < 0 || t0 > maxDistance) return false;
  hit.distance = t0;
  hit.normal = box.axis[axis0] * sign0;
  return true;
}

bool ShapeRaycast::Triangle(const glm::vec3& origin, const glm::vec3& dir, float maxT, const glm::vec3& a,
                            const glm::vec3& b, const glm::vec3& c, bool twoSided, float& t, glm::vec3& normal) {
  const glm::vec3 e1 = b - a, e2 = c - a;
  // Left-handed: the front face has its vertices clockwise seen from the viewer, i.e. the
  // face normal cross(e1, e2) points towards the viewer.
  const glm::vec3 n = glm::cross(e1, e2);
  const float facing = glm::dot(n, dir);
  if (!twoSided && facing >= 0) return false;
  const glm::vec3 p = glm::cross(dir, e2);
  const float det = glm::dot(e1, p);
  if (std::abs(det) < 1e-20f) return false;
  const float inv = 1 / det;
  const glm::vec3 s = origin - a;
  const float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const glm::vec3 q = glm::cross(s, e1);
  const float v = glm::dot(dir, q) * inv;
  if (v < 0 || u + v > 1) return false;
  const float tt = glm::dot(e2, q) * inv;
  if (tt < 0 || tt > maxT) return false;
  t = tt;
  normal = facing < 0 ? n : -n;
  return true;
}

}  // namespace engine
