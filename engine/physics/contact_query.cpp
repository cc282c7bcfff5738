/*
 * Answers whether two rounded convex shapes meet and how to part them. Overlap uses direct tests
 * for common pairs of cores and Gjk for the rest. Touch also needs a direction and depth, so it
 * starts with Gjk and turns to DeepContact when the cores themselves meet. Distances are measured
 * between cores, with the summed radii applied afterwards.
 */
#include "engine/physics/contact_query.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/physics/gjk.h"

namespace engine {
namespace {

using Kind = ConvexShape::Kind;

// Works in a's frame, where r[i][j] is the cosine between axis i of a and axis j of b. The boxes
// are apart as soon as one axis shows a centre distance greater than the two projected half
// extents together.
bool BoxBoxOverlap(const ConvexShape& a, const ConvexShape& b) {
  // Separating axes of two oriented boxes: 3 + 3 face normals and 9 edge cross products.
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axis[i], b.axis[j]);
      // Near-parallel edges give a cross product close to zero, where rounding alone could report
      // a gap; the small addition tips such cases towards overlap.
      absR[i][j] = std::abs(r[i][j]) + 1e-6f;
    }
  const glm::vec3 d = b.p[0] - a.p[0];
  const glm::vec3 t(glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2]));
  const glm::vec3& ea = a.half;
  const glm::vec3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(tj) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      // The centre offset projected on a.axis[i] x b.axis[j]. That axis is not normalized, but
      // both sides of the comparison scale by the same length.
      const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(tl) > ra + rb) return false;
    }
  }
  return true;
}

// Candidate separating directions of two cores for the deep-penetration fallback.
int FaceNormals(const ConvexShape& s, glm::vec3* out) {
  switch (s.kind) {
    case Kind::Box:
      out[0] = s.axis[0], out[1] = s.axis[1], out[2] = s.axis[2];
      return 3;
    case Kind::Triangle:
      out[0] = glm::cross(s.p[1] - s.p[0], s.p[2] - s.p[0]);
      return 1;
    default:
      return 0;
  }
}

int Edges(const ConvexShape& s, glm::vec3* out) {
  switch (s.kind) {
    case Kind::Box:
      out[0] = s.axis[0], out[1] = s.axis[1], out[2] = s.axis[2];
      return 3;
    case Kind::Triangle:
      out[0] = s.p[1] - s.p[0], out[1] = s.p[2] - s.p[1], out[2] = s.p[0] - s.p[2];
      return 3;
    case Kind::Segment:
      out[0] = s.p[1] - s.p[0];
      return 1;
    default:
      return 0;
  }
}

// Smallest overlap of the two shapes' projections over a set of axes (separating-axis
// style), for cores that intersect. Not exact for rounded shapes, but only used when the
// closest-point answer does not exist.
ContactQuery::Contact DeepContact(const ConvexShape& a, const ConvexShape& b) {
  // Two boxes fill the most slots: 6 face normals, 9 edge products, the centre line and the up
  // axis make 17.
  glm::vec3 axes[32];
  int n = 0;
  n += FaceNormals(a, axes + n);
  n += FaceNormals(b, axes + n);
  glm::vec3 ea[3], eb[3];
  const int na = Edges(a, ea), nb = Edges(b, eb);
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j) axes[n++] = glm::cross(ea[i], eb[j]);
  const glm::vec3 between = a.Centroid() - b.Centroid();
  axes[n++] = between;
  // Perpendiculars of segment cores keep a capsule whose axis passes through the other core
  // from having no usable axis.
  for (int i = 0; i < na && a.kind == Kind::Segment; ++i) {
    axes[n++] = glm::cross(ea[i], glm::vec3(1, 0, 0));
    axes[n++] = glm::cross(ea[i], glm::vec3(0, 1, 0));
    axes[n++] = glm::cross(ea[i], glm::vec3(0, 0, 1));
  }
  // A fixed unit axis guarantees the loop below one usable direction, even for two points at the
  // same place.
  axes[n++] = glm::vec3(0, 1, 0);
  ContactQuery::Contact best;
  best.depth = std::numeric_limits<float>::max();
  for (int i = 0; i < n; ++i) {
    const float len2 = glm::dot(axes[i], axes[i]);
    // Parallel edges and coincident centres give axes too short to normalize.
    if (len2 < 1e-10f) continue;
    glm::vec3 axis = axes[i] / std::sqrt(len2);
    const float maxA = glm::dot(a.Support(axis), axis) + a.radius;
    const float minA = glm::dot(a.Support(-axis), axis) - a.radius;
    const float maxB = glm::dot(b.Support(axis), axis) + b.radius;
    const float minB = glm::dot(b.Support(-axis), axis) - b.radius;
    // Pushing a along +axis needs maxB - minA; along -axis needs maxA - minB.
    const float plus = maxB - minA, minus = maxA - minB;
    // If a spans 0 to 2 and b spans 1.5 to 4, plus is 4 and minus 0.5, so a leaves along -axis by
    // 0.5. On a tie a is pushed towards the side its centroid is already on.
    float depth = plus;
    if (minus < plus || (minus == plus && glm::dot(between, axis) < 0)) {
      depth = minus;
      axis = -axis;
    }
    if (depth < best.depth) {
      best.depth = depth;
      best.normal = axis;
    }
  }
  return best;
}

}  // namespace

glm::vec3 ContactQuery::ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float denom = glm::dot(ab, ab);
  if (denom <= 0) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / denom, 0.0f, 1.0f);
  return a + ab * t;
}

void ContactQuery::ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                         const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
  // Minimizes the distance between p1 + s * d1 and p2 + t * d2 with s and t kept in 0..1. A
  // segment whose squared length is at most eps is treated as a point.
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  const float eps = 1e-12f;
  float s, t;
  if (a <= eps && e <= eps) {
    c1 = p1, c2 = p2;
    return;
  }
  if (a <= eps) {
    s = 0;
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      t = 0;
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have denom near zero, so s starts at 0 and t follows. For
      // (0,0,0)-(2,0,0) and (3,1,0)-(5,1,0), t comes out as -1.5 and is clamped to 0, then s is
      // solved again as 1.5 and clamped to 1, giving (2,0,0) and (3,1,0).
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

glm::vec3 ContactQuery::ClosestOnBox(const ConvexShape& box, const glm::vec3& p) {
  const glm::vec3 d = p - box.p[0];
  glm::vec3 q = box.p[0];
  // A point inside the box is not clamped and comes back as itself, so Overlap sees distance zero.
  for (int i = 0; i < 3; ++i) q += box.axis[i] * std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
  return q;
}

bool ContactQuery::Overlap(const ConvexShape& a, const ConvexShape& b) {
  const float r = a.radius + b.radius;
  const Kind ka = a.kind, kb = b.kind;
  if (ka == Kind::Point && kb == Kind::Point) {
    const glm::vec3 d = a.p[0] - b.p[0];
    return glm::dot(d, d) <= r * r;
  }
  if (ka == Kind::Point && kb == Kind::Box) {
    const glm::vec3 d = a.p[0] - ClosestOnBox(b, a.p[0]);
    return glm::dot(d, d) <= r * r;
  }
  // Swapping the arguments reaches the branch above, so the recursion goes one level deep.
  if (ka == Kind::Box && kb == Kind::Point) return Overlap(b, a);
  // BoxBoxOverlap does not look at radii, so rounded boxes go on to Gjk.
  if (ka == Kind::Box && kb == Kind::Box && r == 0) return BoxBoxOverlap(a, b);
  if (ka == Kind::Point && kb == Kind::Segment) {
    const glm::vec3 d = a.p[0] - ClosestOnSegment(a.p[0], b.p[0], b.p[1]);
    return glm::dot(d, d) <= r * r;
  }
  if (ka == Kind::Segment && kb == Kind::Point) return Overlap(b, a);
  if (ka == Kind::Segment && kb == Kind::Segment) {
    glm::vec3 c1, c2;
    ClosestSegmentSegment(a.p[0], a.p[1], b.p[0], b.p[1], c1, c2);
    const glm::vec3 d = c1 - c2;
    return glm::dot(d, d) <= r * r;
  }
  const Gjk::Result g = Gjk::Distance(a, b);
  // A small tolerance: the iteration stops within a relative 1e-6 of the true distance.
  return g.intersect || g.distance <= r + 1e-5f * (1 + r);
}

bool ContactQuery::Touch(const ConvexShape& a, const ConvexShape& b, float maxGap, Contact& out) {
  const float r = a.radius + b.radius;
  const Gjk::Result g = Gjk::Distance(a, b);
  // Near zero the difference of the two points is too small to give a reliable direction, so such
  // cores are handled as intersecting.
  if (!g.intersect && g.distance > 1e-5f) {
    if (g.distance - r > maxGap) return false;
    out.normal = (g.pointA - g.pointB) / g.distance;
    // Spheres of radius 1 and 0.5 with centres 1.2 apart get depth 0.3; at 1.6 apart it is -0.1,
    // which passes if maxGap is at least 0.1.
    out.depth = r - g.distance;
    return true;
  }
  out = DeepContact(a, b);
  // DeepContact can find a gap too, as a negative depth, so the limit is applied again.
  return out.depth >= -maxGap;
}

}  // namespace engine
