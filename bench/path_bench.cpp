// Path queries on a long course: the closest distance along a 1,000-segment Bezier path (the
// path follower asks it every frame) through the segment tree, against a linear scan of the
// same samples; and the point and rotation lookups by distance. Queries go through the path
// component, so they include placing the point in the object's coordinates.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/path/path_component.h"

namespace {

struct Course {
  engine::World world;
  engine::PathComponent* path = nullptr;
  std::vector<glm::vec3> queries;

  explicit Course(int segments) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> side(-8, 8), height(-1, 1);
    std::vector<glm::vec3> anchors;
    for (int i = 0; i <= segments; ++i) anchors.emplace_back(side(rng), height(rng), 10.0f * i);
    engine::GameObject& o = world.CreateObject("Course");
    o.GetTransform().SetPosition({3, 0, -20});
    path = &o.AddComponent<engine::PathComponent>();
    engine::BezierPath bezier(anchors);
    bezier.SetGlobalNormalsAngle(90);
    path->SetBezierPath(std::move(bezier));
    // Points near the course, as a runner beside the road would ask.
    std::uniform_real_distribution<float> along(0, path->Length()), off(-4, 4);
    for (int i = 0; i < 4096; ++i) queries.push_back(path->GetPointAtDistance(along(rng)) + glm::vec3(off(rng), off(rng) * 0.5f, off(rng)));
  }
};

Course& SharedCourse() {
  static Course course(1000);
  return course;
}

void BM_ClosestDistance1000Segments(benchmark::State& state) {
  Course& c = SharedCourse();
  state.counters["vertices"] = static_cast<double>(c.path->LocalPath().VertexCount());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.path->GetClosestDistanceAlongPath(c.queries[i++ & 4095]));
  }
}
BENCHMARK(BM_ClosestDistance1000Segments);

// The same answer by checking every sampled segment: what the tree saves.
void BM_ClosestDistanceLinearScan(benchmark::State& state) {
  Course& c = SharedCourse();
  const auto& pts = c.path->LocalPath().Points();
  std::size_t i = 0;
  for (auto _ : state) {
    const glm::vec3 p = c.path->GetTransform().InverseTransformPoint(c.queries[i++ & 4095]);
    float best = 3e38f;
    for (std::size_t s = 0; s + 1 < pts.size(); ++s) {
      const glm::vec3 ab = pts[s + 1] - pts[s];
      const float t = glm::clamp(glm::dot(p - pts[s], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      const glm::vec3 d = pts[s] + ab * t - p;
      best = std::min(best, glm::dot(d, d));
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_ClosestDistanceLinearScan);

void BM_PointAndRotationAtDistance(benchmark::State& state) {
  Course& c = SharedCourse();
  const float length = c.path->Length();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.path->GetPointAtDistance(d));
    benchmark::DoNotOptimize(c.path->GetRotationAtDistance(d));
    d += 7.3f;
    if (d > length) d -= length;
  }
}
BENCHMARK(BM_PointAndRotationAtDistance);

void BM_SampleThePath(benchmark::State& state) {
  Course& c = SharedCourse();
  const engine::BezierPath& bezier = c.path->GetBezierPath();
  for (auto _ : state) benchmark::DoNotOptimize(engine::SampledPath(bezier, 0.3f).Length());
}
BENCHMARK(BM_SampleThePath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
