// Tween engine cost per frame, side by side with the peer library tweeny and with a plain loop
// that evaluates the same easing into an array (the limit). Cases carry the same name across
// BM_Tween_<Case>, BM_Tweeny_<Case> and BM_EaseLoop_<Case>, so one run with
// --benchmark_format=json compares them. Every case eases out-quad and keeps running for the
// whole run (1000-second tweens, 16 ms frames; ours loop without end in case a run is long).
//
// Counters: per_tween (time of one frame / tweens, in seconds), allocs_per_frame (operator new
// calls counted in the timed loop; this program replaces operator new to count them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>  // before tweeny: it uses the fixed-width types without including this
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/world.h"
#include "engine/tween/tween_functions.h"

namespace {

std::atomic<long> gNews{0};

void* CountedAllocate(std::size_t size) {
  gNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t align) {
  gNews.fetch_add(1, std::memory_order_relaxed);
  void* p = nullptr;
  if (posix_memalign(&p, std::max(sizeof(void*), static_cast<std::size_t>(align)), size ? size : 1) != 0)
    throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kCount = 100000;
constexpr float kFrame = 0.016f;
constexpr float kDuration = 1000.0f;
constexpr int32_t kFrameMs = 16;
constexpr uint32_t kDurationMs = 1000000;

// Measures allocations over the timed loop and reports the per-tween and per-frame figures.
class Figures {
 public:
  explicit Figures(benchmark::State& state) : state_(state) {}
  void Start() { news_ = gNews.load(); }
  void Finish(int tweens) {
    const long news = gNews.load() - news_;
    state_.counters["per_tween"] = benchmark::Counter(
        static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state_.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(news) / static_cast<double>(std::max<int64_t>(1, state_.iterations())));
    state_.SetItemsProcessed(state_.iterations() * tweens);
  }

 private:
  benchmark::State& state_;
  long news_ = 0;
};

float OutQuad(float t) { return t * (2.0f - t); }

// A component owning the floats that the float cases tween (one owner for all of them).
struct FloatBank : engine::Component {
  std::vector<float> values = std::vector<float>(kCount, 0.0f);
};

// ---------------------------------------------------------------------------------------
// Float: 100,000 float tweens, 0 -> 1.

// 100,000 float field tweens, the easing of each chosen by its index; with `churning`, one
// handle slot is taken and released before each frame, as when a scene object is destroyed
// (so every frame the tweens' owners are checked again).
void RunFieldTweens(benchmark::State& state, engine::Ease (*easeOf)(int), bool churning) {
  engine::World world;
  FloatBank& bank = world.CreateObject("bank").AddComponent<FloatBank>();
  engine::Tweens& tweens = engine::Tweens::Get();
  tweens.Reserve(kCount);
  for (int i = 0; i < kCount; ++i) engine::TweenValue(bank, bank.values[i], 1.0f, kDuration)
        .SetEase(easeOf(i))
        .SetLoops(-1, engine::LoopType::Yoyo);
  tweens.Advance(kFrame, kFrame);  // every tween past its start
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    if (churning) engine::Component passer;
    tweens.Advance(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
  benchmark::DoNotOptimize(bank.values.data());
}

void BM_Tween_Float100k(benchmark::State& state) {
  RunFieldTweens(state, [](int) { return engine::Ease::OutQuad; }, false);
}
BENCHMARK(BM_Tween_Float100k)->Unit(benchmark::kMillisecond);

// The same with the owners checked again every frame, and with easings mixed (no two
// neighbours share one).
void BM_Tween_FloatChurningWorld100k(benchmark::State& state) {
  RunFieldTweens(state, [](int) { return engine::Ease::OutQuad; }, true);
}
BENCHMARK(BM_Tween_FloatChurningWorld100k)->Unit(benchmark::kMillisecond);

void BM_Tween_FloatMixedEases100k(benchmark::State& state) {
  RunFieldTweens(state, [](int i) { return i % 2 ? engine::Ease::OutQuad : engine::Ease::InOutCubic; }, false);
}
BENCHMARK(BM_Tween_FloatMixedEases100k)->Unit(benchmark::kMillisecond);

void BM_Tweeny_Float100k(benchmark::State& state) {
  std::vector<tweeny::tween<float>> list;
  list.reserve(kCount);
  for (int i = 0; i < kCount; ++i)
    list.push_back(tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
  std::vector<float> values(kCount, 0.0f);
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) values[i] = list[i].step(kFrameMs);
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Tweeny_Float100k)->Unit(benchmark::kMillisecond);

void BM_EaseLoop_Float100k(benchmark::State& state) {
  std::vector<float> time(kCount, 0.0f), inv(kCount, 1.0f / kDuration), from(kCount, 0.0f), to(kCount, 1.0f),
      values(kCount, 0.0f);
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      time[i] += kFrame;
      const float e = OutQuad(std::min(time[i] * inv[i], 1.0f));
      values[i] = from[i] * (1.0f - e) + to[i] * e;
    }
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_EaseLoop_Float100k)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// FloatCallback: the same floats, written through a setter callback.

void BM_Tween_FloatCallback100k(benchmark::State& state) {
  engine::World world;
  FloatBank& bank = world.CreateObject("bank").AddComponent<FloatBank>();
  engine::Tweens& tweens = engine::Tweens::Get();
  tweens.Reserve(kCount);
  float* values = bank.values.data();
  for (int i = 0; i < kCount; ++i)
    engine::TweenValue(bank, [values, i] { return values[i]; }, [values, i](float v) { values[i] = v; }, 1.0f,
                       kDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  tweens.Advance(kFrame, kFrame);
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    tweens.Advance(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
}
BENCHMARK(BM_Tween_FloatCallback100k)->Unit(benchmark::kMillisecond);

void BM_Tweeny_FloatCallback100k(benchmark::State& state) {
  std::vector<float> values(kCount, 0.0f);
  float* out = values.data();
  std::vector<tweeny::tween<float>> list;
  list.reserve(kCount);
  for (int i = 0; i < kCount; ++i)
    list.push_back(tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut).onStep(
        [out, i](tweeny::tween<float>&, float v) {
          out[i] = v;
          return false;
        }));
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) list[i].step(kFrameMs);
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
}
BENCHMARK(BM_Tweeny_FloatCallback100k)->Unit(benchmark::kMillisecond);

void BM_EaseLoop_FloatCallback100k(benchmark::State& state) {
  std::vector<float> values(kCount, 0.0f);
  float* out = values.data();
  std::vector<float> time(kCount, 0.0f), inv(kCount, 1.0f / kDuration);
  std::vector<std::function<void(float)>> setters;
  setters.reserve(kCount);
  for (int i = 0; i < kCount; ++i) setters.emplace_back([out, i](float v) { out[i] = v; });
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      time[i] += kFrame;
      setters[i](OutQuad(std::min(time[i] * inv[i], 1.0f)));
    }
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
}
BENCHMARK(BM_EaseLoop_FloatCallback100k)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Position: 100,000 scene objects, each moved in world space. All three write through
// Transform::SetPosition; ours also checks every target through the handle registry.

std::vector<engine::Transform*> MakeObjects(engine::World& world) {
  std::vector<engine::Transform*> out;
  out.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    engine::Transform& t = world.CreateObject("o").GetTransform();
    t.SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    out.push_back(&t);
  }
  return out;
}

void BM_Tween_Position100k(benchmark::State& state) {
  engine::World world;
  const auto objects = MakeObjects(world);
  engine::Tweens& tweens = engine::Tweens::Get();
  tweens.Reserve(kCount);
  for (engine::Transform* t : objects)
    engine::TweenMove(*t, t->Position() + glm::vec3(0, 5, 0), kDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  tweens.Advance(kFrame, kFrame);
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    tweens.Advance(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
}
BENCHMARK(BM_Tween_Position100k)->Unit(benchmark::kMillisecond);

void BM_Tweeny_Position100k(benchmark::State& state) {
  engine::World world;
  const auto objects = MakeObjects(world);
  std::vector<tweeny::tween<float, float, float>> list;
  list.reserve(kCount);
  for (engine::Transform* t : objects) {
    const glm::vec3 p = t->Position();
    list.push_back(tweeny::from(p.x, p.y, p.z)
                       .to(p.x, p.y + 5, p.z)
                       .during(kDurationMs)
                       .via(tweeny::easing::quadraticOut, tweeny::easing::quadraticOut, tweeny::easing::quadraticOut));
  }
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      const auto& v = list[i].step(kFrameMs);
      objects[i]->SetPosition({std::get<0>(v), std::get<1>(v), std::get<2>(v)});
    }
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
}
BENCHMARK(BM_Tweeny_Position100k)->Unit(benchmark::kMillisecond);

void BM_EaseLoop_Position100k(benchmark::State& state) {
  engine::World world;
  const auto objects = MakeObjects(world);
  std::vector<float> time(kCount, 0.0f), inv(kCount, 1.0f / kDuration);
  std::vector<glm::vec3> from, to;
  for (engine::Transform* t : objects) {
    from.push_back(t->Position());
    to.push_back(t->Position() + glm::vec3(0, 5, 0));
  }
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      time[i] += kFrame;
      const float e = OutQuad(std::min(time[i] * inv[i], 1.0f));
      objects[i]->SetPosition(from[i] * (1.0f - e) + to[i] * e);
    }
    benchmark::ClobberMemory();
  }
  figures.Finish(kCount);
}
BENCHMARK(BM_EaseLoop_Position100k)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Churn (ours only): 10,000 short tweens that complete and are restarted from their
// completion callback, so storage is freed and reused every few frames.

struct Churner {
  engine::Transform* target;
  int restarts = 0;
  void Start() {
    ++restarts;
    engine::TweenLocalMoveY(*target, static_cast<float>(restarts % 4), 0.1f).OnComplete([this] { Start(); });
  }
};

void BM_Tween_Churn10k(benchmark::State& state) {
  constexpr int kChurn = 10000;
  engine::World world;
  std::vector<Churner> churners;
  churners.reserve(kChurn);
  for (int i = 0; i < kChurn; ++i) churners.push_back(Churner{&world.CreateObject("c").GetTransform()});
  engine::Tweens& tweens = engine::Tweens::Get();
  for (Churner& c : churners) c.Start();
  for (int i = 0; i < 30; ++i) tweens.Advance(kFrame, kFrame);  // warm up the storage
  Figures figures(state);
  figures.Start();
  for (auto _ : state) {
    tweens.Advance(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  figures.Finish(kChurn);
}
BENCHMARK(BM_Tween_Churn10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
