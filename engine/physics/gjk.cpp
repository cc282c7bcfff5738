/*
 * Finds the distance between two convex cores by walking a simplex of up to four points of the
 * difference a - b towards the origin. Distance starts from the centroids, then each round asks
 * both shapes for support points, adds their difference as a vertex and calls the solver for the
 * new vertex count. The solver cuts the simplex down to the part nearest the origin and stores the
 * weights of that point. The same weights applied to the stored a and b points give the closest
 * points.
 */
#include "engine/physics/gjk.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// The points a and b are kept beside their difference so the final weights can be applied to each
// shape separately.
struct Vertex {
  glm::vec3 w;  // a - b
  glm::vec3 a;
  glm::vec3 b;
};

// Only the first count slots are valid, and lambda[i] belongs to v[i], so a solver that moves
// vertices must rewrite the weights too.
struct Simplex {
  Vertex v[4];
  float lambda[4] = {1, 0, 0, 0};
  int count = 0;
};

// Closest point of segment v0 v1 to the origin; reduces the simplex to the feature.
glm::vec3 SolveSegment(Simplex& s) {
  const glm::vec3 a = s.v[0].w, b = s.v[1].w;
  const glm::vec3 ab = b - a;
  const float denom = glm::dot(ab, ab);
  // With a = (-1, 1, 0) and b = (3, 1, 0), t is 4 / 16 = 0.25, the weights are 0.75 and 0.25, and
  // the result is (0, 1, 0). Coinciding ends give t = 0 and keep v0.
  float t = denom > 0 ? -glm::dot(a, ab) / denom : 0;
  if (t <= 0) {
    s.count = 1;
    s.lambda[0] = 1;
    return a;
  }
  if (t >= 1) {
    s.v[0] = s.v[1];
    s.count = 1;
    s.lambda[0] = 1;
    return b;
  }
  s.lambda[0] = 1 - t;
  s.lambda[1] = t;
  return a + ab * t;
}

// Closest point of triangle v0 v1 v2 to the origin by Voronoi regions; reduces the simplex.
glm::vec3 SolveTriangle(Simplex& s) {
  // Copied first, since the branches below overwrite slots of s.
  const Vertex A = s.v[0], B = s.v[1], C = s.v[2];
  const glm::vec3 a = A.w, b = B.w, c = C.w;
  const glm::vec3 ab = b - a, ac = c - a, ap = -a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) {
    s.count = 1;
    s.lambda[0] = 1;
    return a;
  }
  const glm::vec3 bp = -b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) {
    s.v[0] = B;
    s.count = 1;
    s.lambda[0] = 1;
    return b;
  }
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    // d1 - d3 equals the squared length of ab, so d1 = 1 and d3 = -3 give t = 0.25.
    const float t = d1 / (d1 - d3);
    s.v[0] = A;
    s.v[1] = B;
    s.count = 2;
    s.lambda[0] = 1 - t;
    s.lambda[1] = t;
    return a + ab * t;
  }
  const glm::vec3 cp = -c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) {
    s.v[0] = C;
    s.count = 1;
    s.lambda[0] = 1;
    return c;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const float t = d2 / (d2 - d6);
    s.v[0] = A;
    s.v[1] = C;
    s.count = 2;
    s.lambda[0] = 1 - t;
    s.lambda[1] = t;
    return a + ac * t;
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const float t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    s.v[0] = B;
    s.v[1] = C;
    s.count = 2;
    s.lambda[0] = 1 - t;
    s.lambda[1] = t;
    return b + (c - b) * t;
  }
  const float sum = va + vb + vc;
  // Written as a negation so that a NaN sum also takes this branch.
  if (!(sum > 0)) {
    // Degenerate (collinear) triangle: the closest of its edges.
    Simplex e1 = s, e2 = s, e3 = s;
    e1.count = 2;
    e2.v[1] = C, e2.count = 2;
    e3.v[0] = B, e3.v[1] = C, e3.count = 2;
    Simplex* best = &e1;
    glm::vec3 p = SolveSegment(e1);
    float bestD = glm::dot(p, p);
    glm::vec3 q = SolveSegment(e2);
    if (glm::dot(q, q) < bestD) best = &e2, p = q, bestD = glm::dot(q, q);
    q = SolveSegment(e3);
    if (glm::dot(q, q) < bestD) best = &e3, p = q;
    s = *best;
    return p;
  }
  const float denom = 1 / sum;
  const float v = vb * denom, w = vc * denom;
  s.lambda[0] = 1 - v - w;
  s.lambda[1] = v;
  s.lambda[2] = w;
  return a + ab * v + ac * w;
}

// True when the origin and `d` lie on opposite sides of plane a b c (or the tetrahedron is
// flat there, so the face must be examined).
bool OriginOutside(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float signP = glm::dot(-a, n);
  const float signD = glm::dot(d - a, n);
  // Both sides are squared to avoid a root: d counts as in the plane when its height is at most
  // 1e-6 times the length of n.
  if (signD * signD <= 1e-12f * glm::dot(n, n) * glm::dot(n, n)) return true;
  return signP * signD < 0;
}

// Closest point of the tetrahedron to the origin; count 4 on return means the origin is
// inside.
glm::vec3 SolveTetrahedron(Simplex& s) {
  const Vertex V[4] = {s.v[0], s.v[1], s.v[2], s.v[3]};
  // Each row lists the three corners of a face, then the opposite corner that tells which side is
  // inside.
  static const int faces[4][4] = {{0, 1, 2, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {1, 3, 2, 0}};
  bool any = false;
  float bestD = 0;
  Simplex best;
  glm::vec3 bestP(0);
  for (const auto& f : faces) {
    if (!OriginOutside(V[f[0]].w, V[f[1]].w, V[f[2]].w, V[f[3]].w)) continue;
    Simplex t;
    t.v[0] = V[f[0]], t.v[1] = V[f[1]], t.v[2] = V[f[2]];
    t.count = 3;
    const glm::vec3 p = SolveTriangle(t);
    const float d = glm::dot(p, p);
    if (!any || d < bestD) {
      any = true;
      bestD = d;
      best = t;
      bestP = p;
    }
  }
  // No face has the origin beyond it, so it is enclosed. The weights stay unset, which is fine
  // because Distance returns at once on count 4.
  if (!any) {
    s.count = 4;
    return glm::vec3(0);
  }
  s = best;
  return bestP;
}

}  // namespace

Gjk::Result Gjk::Distance(const ConvexShape& a, const ConvexShape& b) {
  Result result;
  Simplex s;
  {
    const glm::vec3 pa = a.Centroid(), pb = b.Centroid();
    s.v[0] = {pa - pb, pa, pb};
    s.count = 1;
  }
  glm::vec3 v = s.v[0].w;
  const int maxIterations = 48;
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    const float vv = glm::dot(v, v);
    if (vv < 1e-14f) {
      result.intersect = true;
      return result;
    }
    // Opposite directions give the point of a - b that lies farthest along -v, towards the origin.
    const glm::vec3 sa = a.Support(-v), sb = b.Support(v);
    const glm::vec3 w = sa - sb;
    // No further progress towards the origin: v is the closest point (within tolerance).
    if (vv - glm::dot(v, w) <= 1e-6f * vv) break;
    bool duplicate = false;
    for (int i = 0; i < s.count; ++i)
      if (glm::dot(s.v[i].w - w, s.v[i].w - w) < 1e-14f) duplicate = true;
    // Adding a vertex again would flatten the simplex without bringing v closer.
    if (duplicate) break;
    // At most three vertices remain here, because a full tetrahedron returns below, so the index
    // stays within v.
    s.v[s.count++] = {w, sa, sb};
    switch (s.count) {
      case 2:
        v = SolveSegment(s);
        break;
      case 3:
        v = SolveTriangle(s);
        break;
      default:
        v = SolveTetrahedron(s);
        if (s.count == 4) {
          result.intersect = true;
          return result;
        }
        break;
    }
  }
  glm::vec3 pa(0), pb(0);
  if (s.count == 1) s.lambda[0] = 1;
  for (int i = 0; i < s.count; ++i) {
    pa += s.v[i].a * s.lambda[i];
    pb += s.v[i].b * s.lambda[i];
  }
  result.pointA = pa;
  result.pointB = pb;
  result.distance = std::sqrt(glm::dot(v, v));
  // Catches a v that became this short in the last permitted round, after the final check at the
  // loop's top; 1e-7 is the root of 1e-14.
  if (result.distance < 1e-7f) result.intersect = true;
  return result;
}

}  // namespace engine
