// A steady state of running, completing and restarting tweens allocates nothing per frame:
// every operator new of this test program is counted.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tween/tween_fixture.h"

namespace {
// Replaces the global new and delete operators so that allocations raise one shared counter, then
// reads that counter around a busy tween scene. The scene mixes endless loops with short tweens
// that restart themselves, and is warmed up before the first reading. Two stretches are measured
// apart, bare tween advances and whole world frames, so a failure shows which of them allocates.
std::atomic<long> gNews{0};

void* Allocate(std::size_t size) {
  ++gNews;
  // malloc(0) may return null, which would pass for a failure, so an empty request asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++gNews;
  void* p = nullptr;
  // posix_memalign refuses alignments below the size of a pointer, so smaller ones are raised to
  // it.
  const std::size_t a = std::max(sizeof(void*), static_cast<std::size_t>(align));
  if (posix_memalign(&p, a, size ? size : 1) != 0) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program, so failure becomes null here.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Every form can use free, because malloc and posix_memalign memory are both released by it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace engine::test {
namespace {

// Restarts its tween from the completion callback, for ever: storage is freed and reused
// every few frames.
struct Churner {
  Transform* target;
  int restarts = 0;
  void Start() {
    ++restarts;
    // The end value cycles through 1, 2, 0. The callback keeps this, so a started Churner must not
    // move in memory.
    TweenLocalMoveX(*target, static_cast<float>(restarts % 3), 0.25f).OnComplete([this] { Start(); });
  }
};

TEST_F(TweenTest, SteadyStateAllocatesNothingPerFrame) {
  // Sized up front and never grown, which keeps the addresses held by the callbacks valid.
  std::vector<Churner> churners(50);
  float values[20] = {};
  for (int i = 0; i < 500; ++i) {
    Transform& t = NewTransform("n", {static_cast<float>(i), 0, 0});
    TweenMove(t, {0, 1, 2}, 0.75f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutBack);
    if (i % 10 == 0) TweenLocalRotate(t, {0, 90, 0}, 0.5f).SetLoops(-1, LoopType::Restart);
    if (i % 25 == 0) TweenShakePosition(t, 1, 0.2f).SetLoops(-1);
    if (i < 20) TweenValue(t, [&, i] { return values[i]; }, [&, i](float v) { values[i] = v; }, 1.0f, 0.3f)
                    .SetLoops(-1, LoopType::Yoyo)
                    .OnUpdate([&values] { values[0] += 0; });
    if (i < 50) churners[i] = Churner{&t.Owner().GetTransform()};
  }
  for (Churner& c : churners) c.Start();
  // 30 frames are 3.75 s, so even the longest loop, the 1 s shake, wraps three times.
  Frames(30);  // warm up: storage grows to its working size

  Tweens& tweens = Tweens::Get();
  const std::size_t active = tweens.ActiveCount();
  const long before = gNews.load();
  for (int i = 0; i < 200; ++i) tweens.Advance(kFrame, kFrame);
  const long afterAdvances = gNews.load();
  for (int i = 0; i < 200; ++i) world.Step(kFrame);
  // All readings are taken before the first EXPECT, so the checks' own allocations can't be
  // counted.
  const long afterFrames = gNews.load();

  EXPECT_EQ(afterAdvances - before, 0) << "allocations in 200 advances";
  EXPECT_EQ(afterFrames - afterAdvances, 0) << "allocations in 200 world frames";
  EXPECT_EQ(tweens.ActiveCount(), active);
  // 430 frames at two per 0.25 s tween allow about 215 restarts; even three frames each would pass
  // 100.
  EXPECT_GT(churners[0].restarts, 100);  // the churn really happened
}

}  // namespace
}  // namespace engine::test
