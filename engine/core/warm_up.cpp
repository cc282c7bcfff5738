#include "engine/core/warm_up.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void WarmUp::Add(Component& component, const void* key, Make make, void* context) {
  // A scene gives a few hundred keys (and a thousand uses of them): a plain search of what
  // is still to come is small and fast enough.
  if (!make || std::any_of(items_.begin() + std::ptrdiff_t(next_), items_.end(),
                           [&](const Item& i) { return key && i.key == key; }))
    return;
  items_.push_back(Item{component, key, make, context});
}

void WarmUp::Gather(World& world) {
  gathered_ = true;
  again_ = false;
  for (const auto& system : world.Systems()) system->OnWarmUp(*this);
  // By index: a hook that makes an object must not invalidate the walk.
  for (std::size_t i = 0; i < world.Objects().size(); ++i)
    if (const GameObject* object = world.Objects()[i].get())
      for (std::size_t c = 0; c < object->Components().size(); ++c) object->Components()[c]->OnWarmUp(*this);
}

void WarmUp::SetBudget(double milliseconds, std::size_t maxPieces) {
  budgetMs_ = milliseconds;
  maxPieces_ = maxPieces;
}

void WarmUp::OnRender() {
  const bool held = held_;
  held_ = false;
  if (++frames_ < 2 || (Done() && !again_) || (gathered_ && held)) return;
  // One barrier for the gathering and the slice: a fault logs one line and ends this frame's
  // turn; what comes after it is made in the next one.
  World::Guard(nullptr, "warm-up", [&] {
    // The first gathering, or one asked for by work done (what it added comes next).
    if (!gathered_ || (again_ && Done())) Gather(World::Get());
    if (!held && !Done()) Slice();
  });
  if (!Done() || again_ || items_.empty()) return;
  // Nothing is kept once done: the turn costs nothing from now on.
  items_.clear();
  items_.shrink_to_fit();
  next_ = 0;
  char line[80];
  std::snprintf(line, sizeof line, "warm-up: %llu made in %llu frames, %.1f ms", (unsigned long long)sceneMade_,
                (unsigned long long)sceneSlices_, sceneMs_);
  Log::Info(line);
}

void WarmUp::Slice() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto budget = std::chrono::duration<double, std::milli>(budgetMs_);
  std::size_t count = 0;
  ++slices_;
  ++sceneSlices_;
  do {
    // Counted before it is made: one that fails is not tried again.
    const Item& item = items_[next_++];
    ++count;
    ++made_;
    ++sceneMade_;
    // Copied out first: the work may give more (items_ may grow under it).
    const Make make = item.make;
    void* const context = item.context;
    if (Component* component = item.component.Get()) make(context, *component);
  } while (next_ < items_.size() && (maxPieces_ == 0 || count < maxPieces_) && Clock::now() - start < budget);
  sceneMs_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WarmUp::OnSceneUnload() {
  items_.clear();
  next_ = 0;
  frames_ = 0;
  gathered_ = held_ = again_ = false;
  sceneMade_ = sceneSlices_ = 0;
  sceneMs_ = 0;
}

}  // namespace engine
