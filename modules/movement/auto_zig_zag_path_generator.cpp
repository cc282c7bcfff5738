/*
 * Builds a path of right-angled legs with rounded corners and can put a start and a finish object
 * on it. GeneratePoints lays out the sharp corners, PathPointsWithBewel replaces each inner one
 * with arc points from GenerateBewelPoints, and the result becomes the path component's curve. The
 * sharp corners are kept in lastCorners_. The mesh builder receives its settings after the path is
 * in place.
 */
#include "modules/movement/auto_zig_zag_path_generator.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/path/path_component.h"
#include "engine/path/road_mesh_builder.h"
#include "modules/movement/path_generator_base.h"
#include "modules/movement/start_finish_objects.h"

void AutoZigZagPathGenerator::OnCreate() { PathGeneratorBase::EnsureCompanions(Owner()); }

void AutoZigZagPathGenerator::GeneratePath() {
  // Repeated here so that the unchecked component uses below do not depend on OnCreate having run.
  PathGeneratorBase::EnsureCompanions(Owner());
  engine::RoadMeshBuilder& builder = *Owner().GetComponent<engine::RoadMeshBuilder>();
  InitializePath();
  builder.flattenSurface = true;
  builder.textureTiling = pathLenght;
  builder.roadWidth = roadWidth;
}

void AutoZigZagPathGenerator::InitializePath() {
  engine::PathComponent& path = *Owner().GetComponent<engine::PathComponent>();
  lastCorners_ = GeneratePoints();
  path.SetBezierPath(engine::BezierPath(PathPointsWithBewel(lastCorners_)));
  engine::BezierPath& bezier = path.GetBezierPath();
  bezier.SetGlobalNormalsAngle(90);
  bezier.SetControlSpacing(0.01f);
  path.SetMaxAngleError(45);
  // The old pair has to go before the handles are overwritten below, or nothing here could remove
  // it later.
  RemovePreviousStartAndFinish();
  if (useStartAndFinish) {
    engine::World& world = Owner().GetWorld();
    previousStartPrefab = &world.Instantiate(*startPrefab, &GetTransform());
    previousFinishPrefab = &world.Instantiate(*finishPrefab, &GetTransform());
    StartFinishObjects::PlaceOnPath(path, previousStartPrefab.Get(), previousFinishPrefab.Get());
    AdjustRotations();
  }
}

std::vector<glm::vec3> AutoZigZagPathGenerator::GeneratePoints() {
  const int n = amountOfPoints;
  std::vector<glm::vec3> points(static_cast<std::size_t>(n < 0 ? 0 : n), glm::vec3(0));
  // The length of one leg, forward or sideways, so without heights the legs add up to pathLenght.
  // With 20 and 5 points each leg is 5, and two forward legs reach only z 10.
  const float a = pathLenght / static_cast<float>(n - 1);
  for (int i = 1; i < n; ++i) {
    glm::vec3 offset;
    if (i % 2 == 1) {
      const float h = useY ? engine::Random::Range(-yRandomness, yRandomness) : 0.0f;
      offset = glm::vec3(0, h, a);
    } else {
      const int k = engine::Random::Range(0, 2);
      // Maps k 0 to -1 and k 1 to +1, the side along x.
      const float s = static_cast<float>(2 * k - 1);
      const float h = useY ? engine::Random::Range(-yRandomness, yRandomness) : 0.0f;
      offset = glm::vec3(a * s, h, 0);
    }
    // Offsets add up, so random heights accumulate from corner to corner.
    points[i] = points[i - 1] + offset;
  }
  return points;
}

// The returned reference is to a member buffer that the next call clears and refills; copy it to
// keep it. The first and last points stay unrounded.
std::vector<glm::vec3>& AutoZigZagPathGenerator::PathPointsWithBewel(const std::vector<glm::vec3>& points) {
  beweledPathPoints.clear();
  if (points.empty()) return beweledPathPoints;
  beweledPathPoints.push_back(points.front());
  const int N = cornerBewelResolution;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const std::vector<glm::vec3> arc = GenerateBewelPoints(points[i - 1], points[i], points[i + 1]);
    // The arc has N + 1 points and its last is left out: 5 corners with N = 4 give 1 + 3 * 4 + 1 =
    // 14 points.
    for (int k = 0; k < N; ++k) beweledPathPoints.push_back(arc[static_cast<std::size_t>(k)]);
  }
  if (points.size() > 1) beweledPathPoints.push_back(points.back());
  return beweledPathPoints;
}

std::vector<glm::vec3> AutoZigZagPathGenerator::GenerateBewelPoints(const glm::vec3& prev, const glm::vec3& c,
                                                                    const glm::vec3& next) const {
  const int N = cornerBewelResolution < 0 ? 0 : cornerBewelResolution;
  const float r = cornerBewelRadius;
  std::vector<glm::vec3> arc(static_cast<std::size_t>(N) + 1, glm::vec3(0));
  struct Turn {
    bool holds;
    float ox, oz, base, sign;
  };
  // Each row is one right-angled turn in x and z: the arc centre's offset from the corner, the
  // start angle and the sweep direction. A corner that matches no row, such as a straight one,
  // leaves its points at the origin, so callers must pass real turns.
  const Turn turns[] = {
      {prev.z > c.z && next.x > c.x, +r, +r, 180, +1}, {prev.x > c.x && next.z > c.z, +r, +r, 270, -1},
      {prev.x > c.x && next.z < c.z, +r, -r, 90, +1},  {prev.z < c.z && next.x > c.x, +r, -r, 180, -1},
      {prev.x < c.x && next.z < c.z, -r, -r, 90, -1},  {prev.z < c.z && next.x < c.x, -r, -r, 0, +1},
      {prev.z > c.z && next.x < c.x, -r, +r, 0, -1},   {prev.x < c.x && next.z > c.z, -r, +r, 270, +1},
  };
  constexpr float kPi = 3.1415927f;
  for (const Turn& turn : turns) {
    if (!turn.holds) continue;
    for (int k = 0; k <= N; ++k) {
      // With cornerAngle 90 and N = 3 the steps are 0, 30, 60 and 90 degrees; the test avoids
      // dividing by zero when N is 0.
      const float step = N > 0 ? static_cast<float>(k) * cornerAngle / static_cast<float>(N) : 0.0f;
      const float theta = (turn.base + turn.sign * step) * kPi / 180.0f;
      // For a corner at x 0, z 5 with radius 1, coming along +z and leaving along +x, the centre
      // is (1, 4): 180 degrees gives (0, 4) on the incoming leg and 90 gives (1, 5) on the
      // outgoing one. The arc stays at the corner's height.
      arc[static_cast<std::size_t>(k)] =
          glm::vec3(c.x + turn.ox + r * std::cos(theta), c.y, c.z + turn.oz + r * std::sin(theta));
    }
    break;
  }
  return arc;
}

void AutoZigZagPathGenerator::RemovePreviousStartAndFinish() {
  StartFinishObjects::RemovePair(previousStartPrefab, previousFinishPrefab);
}

void AutoZigZagPathGenerator::UpdateStartAndFinish() {
  const engine::PathComponent* path = Owner().GetComponent<engine::PathComponent>();
  // Nothing happens until a generation has spawned both objects.
  if (!previousStartPrefab || !previousFinishPrefab || !path) return;
  StartFinishObjects::PlaceOnPath(*path, previousStartPrefab.Get(), previousFinishPrefab.Get());
}

void AutoZigZagPathGenerator::AdjustRotations() {
  StartFinishObjects::Level(previousStartPrefab.Get(), previousFinishPrefab.Get());
}
