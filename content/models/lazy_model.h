// A model made when it is first shown: the object exists (hidden, with its name, place and
// layer) from the start, and `build` gives it its parts (renderers, colliders, children) the
// first time it becomes active in the hierarchy, inside that SetActive call. A scene with many
// alternative models (an item's sixteen looks in every board cell) makes only those it shows
// before its first frame; a model shown later is whole before anything can draw or pick it.
// Build() makes it at once (tests, tools, a warm-up). Made once: a copy of a made model is
// made already.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace content {

class LazyModel : public engine::Component {
 public:
  using Builder = std::function<void(engine::GameObject&)>;

  explicit LazyModel(Builder build) : build_(std::move(build)) {}

  bool Built() const { return !build_; }
  // Makes the model now, if it was not made yet. An exception from the builder leaves it as
  // far as the builder got, and it is not tried again.
  void Build();

  // More to make with the model: `more` runs right after the builder (at once, when the model
  // is made already), e.g. a caller's pick box around the mesh the builder adds.
  void Then(Builder more);

  void OnCreate() override { Build(); }
  // Made in the warm-up after the first frame when not shown before; then the warm-up
  // gathers again for the model's own renderers and colliders.
  void OnWarmUp(engine::WarmUp& warmUp) override;

 private:
  Builder build_;
};

}  // namespace content
