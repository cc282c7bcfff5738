// Looks under the rider for the path it is about to run on: every frame, a ray straight down
// from one unit ahead of the object (unlimited length, the default pick layers); when it
// hits a collider that belongs to a path component (on the collider's object or an
// ancestor), the follower above is told to follow that path. A hit without a path changes
// nothing, and the path already followed is left alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "modules/movement/path_follower.h"

class PathDetector : public engine::Component {
 public:
  void OnCreate() override;
  void OnTick() override;

 private:
  engine::Handle<PathFollower> _path;
};
